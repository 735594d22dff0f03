/*
 * Collects masters, versions and album memberships in sets, which drop a pointer that is added
 * twice.
 */
#include "MorainDatabase/Models/Master/LXImportedObjects.h"

#include <utility>

#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {

void LXImportedObjects::addMaster(std::shared_ptr<LXMaster> master) {
  if (master) _masters.insert(std::move(master));
}

void LXImportedObjects::addVersion(std::shared_ptr<LXVersion> version) {
  if (!version) return;
  // Must precede the move below, which empties `version`. Two objects with one uuid count as two
  // versions but one uuid.
  if (!version->uuid().empty()) _versionUuids.insert(version->uuid());
  _versions.insert(std::move(version));
}

void LXImportedObjects::addVersion_toAlbumUuid(std::shared_ptr<LXVersion> version,
                                               std::string_view albumUuid) {
  if (version && !albumUuid.empty()) _albumUuidsToVersions[std::string(albumUuid)].insert(std::move(version));
}

}  // namespace ombrel::CV2012
