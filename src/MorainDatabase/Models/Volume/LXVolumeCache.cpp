/*
 * Keeps the results of the volume and master queries, and amends them in place when one volume
 * changes, so that a single mount does not force them to be worked out again. The online master
 * ids are derived from the online volumes, so the two have to change together. Paths sit in a
 * dictionary of their own, which clearing the answers does not touch.
 */
#include "MorainDatabase/Models/Volume/LXVolumeCache.h"

#include <utility>
#include <vector>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Models/Volume/LXVolume.h"

namespace ombrel::CV2012 {
namespace {

// Also disowns an answer that is being worked out, which may have missed the change.
template <class T, class Change>
void changeIfKept(const Cached<T>& kept, Change change) {
  const auto before = kept.peek();
  if (!before) return kept.reset();
  // Changes a copy and then puts it in place, because readers take no lock and may still be using
  // the old answer.
  T after = *before;
  change(after);
  kept.set(std::move(after));
}

}  // namespace

ModelsOf<LXVolume> LXVolumeCache::volumesOffline(bool offline) const {
  return *keptIfWhole(offline ? _offlineVolumes : _onlineVolumes, [&] {
    return LXVolume::modelsFromDatabase_where(_database, "isOffline=?", {offline});
  });
}

std::shared_ptr<const QdRidList> LXVolumeCache::onlineMasterIds() const {
  return keptIfWhole(_onlineMasterIds, [&] {
    // The second condition keeps managed masters in the list even when no volume is online.
    return LXMaster::modelIdListFromDatabase_where(_database, "fileVolumeUuid in (#?) or fileIsReference=0",
                                                   {LXVolume::uuidsForModels(volumesOffline(false))});
  });
}

void LXVolumeCache::setVolumePath_forUuid(std::optional<std::string> path, std::string_view uuid) {
  if (!uuid.empty()) _volumePaths.setValue_forKey(std::move(path), uuid);
}

std::optional<std::string> LXVolumeCache::volumePathForUuid(std::string_view uuid) const {
  return _volumePaths.objectForKey(uuid);
}

void LXVolumeCache::updateOnlineOfflineCacheForVolume(const std::shared_ptr<LXVolume>& volume) {
  if (volume) list(volume, volume->isOnline() ? Listed::kOnline : Listed::kOffline);
}

void LXVolumeCache::removeVolumeFromCache(const std::shared_ptr<LXVolume>& volume) {
  if (volume) list(volume, Listed::kNowhere);
}

void LXVolumeCache::list(const std::shared_ptr<LXVolume>& volume, Listed where) {
  // Queried before the lock is taken, so that other changes do not wait for the database.
  const QdRidList masterIds = volume->masterIds();
  const auto listAs = [&](Listed kind) {
    return [&volume, belongs = kind == where](ModelsOf<LXVolume>& volumes) {
      // Erasing first keeps a volume from being listed twice. One that comes online is taken out
      // of both lists and put back into the online one only; with kNowhere it is put back into
      // neither.
      std::erase(volumes, volume);
      if (belongs) volumes.push_back(volume);
    };
  };
  const std::scoped_lock lock(_updateLock);
  changeIfKept(_onlineVolumes, listAs(Listed::kOnline));
  changeIfKept(_offlineVolumes, listAs(Listed::kOffline));
  changeIfKept(_onlineMasterIds, [&](QdRidList& ids) {
    where == Listed::kOnline ? ids.orRids(masterIds) : ids.diffRids(masterIds);
  });
}

void LXVolumeCache::clearOnlineOfflineCache() {
  const std::scoped_lock lock(_updateLock);
  _onlineVolumes.reset();
  _offlineVolumes.reset();
  _onlineMasterIds.reset();  // Last, as it is worked out from the others.
}

}  // namespace ombrel::CV2012
