#include "MorainDatabase/Tables/Masters/LXVolumeEntity.h"

#include <utility>

#include "MorainDatabase/Models/Volume/LXVolume.h"

namespace ombrel::CV2012 {

LXVolumeEntity::LXVolumeEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                               QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&LXVolume::cacheUuid>("uuid", kVarchar).indexed(),
      column<&LXVolume::cacheName, &LXVolume::name>("name", kVarchar).indexed(),
      column<&LXVolume::cacheDiskUuid, &LXVolume::diskUuid>("diskUuid", kVarchar).indexed(),
      column<&LXVolume::cacheLabel, &LXVolume::label>("label", kVarchar),
      column<&LXVolume::cacheIsOffline, &LXVolume::isOffline>("isOffline", kBool),
      column<&LXVolume::cacheCreateDate, &LXVolume::createDate>("createDate", kTimestamp).indexed(),
      column<&LXVolume::cacheModDate, &LXVolume::modDate>("modDate", kTimestamp).indexed(),
  });
  setHasInfoDictionary(true);
  setupFilters();
}

void LXVolumeEntity::setupFilters() { registerEntityMemoryFilterForWhere("isOffline=?"); }

}  // namespace ombrel::CV2012
