/*
 * Announces changes of versions to key-value observers and refreshes the values that hang on a
 * changed key path.
 */
#include "MorainDatabase/Models/Version/VersionChanges.h"

#include "MorainDatabase/Models/Version/LXVersion.h"
#include "platform/threads/KeyValueObserving.h"
#include "platform/threads/Queues.h"

namespace ombrel::CV2012 {

void VersionChanges::kvoNotifyOnKey(std::string_view key) const {
  if (!isMainThread()) return;
  kvo::willChangeValueForKey(&self(), key);
  kvo::didChangeValueForKey(&self(), key);
}

void VersionChanges::notifyChangeForVersions_forKeyPath(const Versions& versions, std::string_view keyPath) {
  for (const auto& version : versions) version->updatePropertiesForKeyPath(keyPath);
  if (!LXVersion::keyPathAffectsBadges(keyPath)) return;
  // Badges are notified in a second pass, once the properties of each version have been refreshed.
  for (const auto& version : versions) version->notifyOnAllBadges();
}

}  // namespace ombrel::CV2012
