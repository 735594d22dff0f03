#include "MorainDatabase/Models/Version/VersionChanges.h"

#include "MorainDatabase/Models/Version/LXVersion.h"
#include "platform/KeyValueObserving.h"
#include "platform/Queues.h"

namespace ombrel::CV2012 {

void VersionChanges::kvoNotifyOnKey(std::string_view key) const {
  if (!isMainThread()) return;
  kvo::willChangeValueForKey(&self(), key);
  kvo::didChangeValueForKey(&self(), key);
}

}  // namespace ombrel::CV2012
