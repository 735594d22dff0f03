/*
 * Builds thumbnail states for versions that have no thumbnail yet. The version overload unpacks
 * its argument and hands over to the other one, which makes the model without a row id and then
 * fills it in.
 */
#include "MorainDatabase/Models/Proxy/TVImageProxyState.h"

#include <cstdint>
#include <utility>

#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {

std::shared_ptr<TVImageProxyState> TVImageProxyState::initForVersion(const LXVersion* version) {
  if (!version) return nullptr;
  return initForVersionId_versionUuid_persist_inDatabase(version->modelId(), version->uuid(),
                                                         version->isPersisted(), version->database().get());
}

std::shared_ptr<TVImageProxyState> TVImageProxyState::initForVersionId_versionUuid_persist_inDatabase(
    std::optional<Rid> versionId, std::string versionUuid, bool persist, QdDatabase* database) {
  constexpr std::int32_t kNotInThumbnailCache = -1;
  auto state = versionUuid.empty() ? nullptr : initWithModelId_inDatabase(std::nullopt, database);
  if (!state) return nullptr;
  state->cacheVersionId(versionId);
  state->cacheVersionUuid(std::move(versionUuid));
  // The field itself starts at 0, so the mark has to be set here.
  state->cacheThumbnailCacheIndex(kNotInThumbnailCache);
  // Comes last, when the ids and the index are in place.
  if (persist) state->persist();
  return state;
}

}  // namespace ombrel::CV2012
