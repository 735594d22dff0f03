// The indexes and caches that span a library's tables, and the id sets that are worked out from them.

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Folder/FolderClosures.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Keyword/LXKeywordIndex.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Version/LXThumbnailGroup.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Models/Volume/LXVolume.h"
#include "MorainDatabase/Models/Volume/LXVolumeCache.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/containers/ids/QdLockedRidList.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {
namespace {

// The key of the list in the admin data. Reading and saving share it, so a changed name would
// leave lists saved earlier unread.
constexpr std::string_view kRecentVersionIdsName = "recentVersionIds";

}  // namespace

// Runs in the constructor, so what is made here may keep the reference and must not use it yet.
void LXDatabase::createIndexes() {
  _keywordIndex = std::make_shared<LXKeywordIndex>(*this);
  _ratingIndex = std::make_shared<LXRatingIndex>(*this);
  _folderIdClosure = std::make_shared<LXFolderIdClosure>(*this);
  _manualAlbumIdClosure = std::make_shared<LXManualAlbumIdClosure>(*this);

  _volumeCache = std::make_shared<LXVolumeCache>(*this);
}

// Those not loaded here fill themselves on first use.
bool LXDatabase::loadIndexes() {
  // The rating index alone decides the outcome; when it fails, the keyword index is not asked to
  // load.
  if (!_ratingIndex->loadIndexes()) return false;
  _keywordIndex->loadIndexes();
  return true;
}

// The indexes stay until this object goes, since another thread may be in the middle of reading them.
void LXDatabase::dropCaches() {
  _libraryFolder.replace(nullptr);
  _albumsNeedingRecount.removeAllObjects();
  _foldersNeedingRecount.removeAllObjects();
  _albumsNeedViewStorageSave.removeAllObjects();
  _thumbnailGroups.removeAllObjects();
  // Only what it knows of volumes being online or offline goes; the cache object itself stays, as
  // the indexes do.
  _volumeCache->clearOnlineOfflineCache();
  _namedFaceKeys.replace(nullptr);
  _lastFaceNameLike.clear();
  _lastPlaceNameLike.clear();
}

void LXDatabase::repairIndexes() {
  QdDatabase::repairIndexes();
  if (LXRatingIndex* ratings = ratingIndex()) ratings->repairRatingIndexes();
}

void LXDatabase::flushAllCachedModels() {
  for (QdEntity* table : allEntities()) table->flushAllModels();
}

void LXDatabase::clearRecentChanges() {
  if (const LXVersionEntity* versions = versionEntity()) {
    for (const auto& version : versions->allCachedModels()) version->updateModDate();
  }
  for (const std::string_view name :
       {"LXVersion", "LXMaster", "LXAlbum", "LXFolder", "LXStackState", "LXImageProxyState"}) {
    const QdEntity* table = entityForTable(name);
    // A table that this library does not have gives null, and the loop then runs over an empty
    // list.
    for (const auto& model : table ? table->allCachedModels() : Models()) model->setRecentChange(nullptr);
  }
}

std::shared_ptr<LXFolder> LXDatabase::libraryFolder() {
  if (auto known = _libraryFolder.copy()) return known;
  auto folder = LXFolder::modelForUuid_fromDatabase(LXFolderLibraryFolderFixedUuid, this);
  // Without a folder under the fixed uuid, one that has no parent stands in for it.
  if (!folder) folder = LXFolder::anyModelFromDatabase_where(this, "parentFolderUuid is null");
  // The lookups run without the lock, so two threads may both arrive here with a folder. The first
  // to write wins and the other takes over its object. If nothing was found, null stays held and
  // the next call looks again.
  return _libraryFolder.write([&](auto& held) { return held ? held : held = folder; });
}

std::shared_ptr<LXThumbnailGroup> LXDatabase::thumbnailGroupObjectForGroup(std::string_view groupUuid) {
  if (groupUuid.empty()) return nullptr;
  if (auto known = _thumbnailGroups.objectForKey(groupUuid)) return known;
  return _thumbnailGroups.addObject_forKeyIfAbsent(
      std::make_shared<LXThumbnailGroup>(uuid(), std::string(groupUuid)), groupUuid);
}

bool LXDatabase::storesTable(std::string_view table) {
  // `known` tells whether an answer is cached and `*known` what it was, so a cached false also
  // returns here.
  if (const auto known = _storedTables.objectForKey(table)) return *known;
  QdEntity* entity = entityForTable(table);
  if (!entity) return false;
  // Asks through the table's own connection, because the tables are spread over several files and
  // sqlite_master lists only those of its own file.
  QdKResultSet rows = entity->databaseMgr().query(
      "select 1 from main.sqlite_master where type = 'table' and name = ? collate nocase",
      {std::string(table)});
  if (rows.next()) return _storedTables.addObject_forKeyIfAbsent(true, table);
  // No row means "not stored" only if the query ran to its end. A query that broke off is noted as
  // incomplete and answered with true, which is not cached, so the next call asks again.
  if (rows.finished()) return _storedTables.addObject_forKeyIfAbsent(false, table);
  ReadWatch::noteIncompleteRead();
  return true;
}

std::shared_ptr<QdLockedRidList> LXDatabase::namedFaceKeysCache() {
  if (auto known = _namedFaceKeys.copy()) return known;
  // Made before the select, so that complete() covers it.
  const ReadWatch reads;
  QdEntity* names = entityForTable("LXFaceName");
  auto keys =
      std::make_shared<QdLockedRidList>(names ? names->selectDistinctList_where("faceKey", {}) : QdRidList());
  // A list that may lack keys serves this caller but is not kept; otherwise one failed read would
  // shape later answers.
  if (!names || !reads.complete()) return keys;
  return _namedFaceKeys.write([&](auto& held) { return held ? held : held = keys; });
}

std::shared_ptr<const QdRidList> LXDatabase::versionIdsInTrash() const {
  QdEntity* versions = versionEntity();
  return versions ? versions->ridIndexListForIndexName_boolValue(QdIsInTrash, true) : nullptr;
}

bool LXDatabase::hasTrash() {
  // The versions are answered from their index. The other tables cost a query each, and the first
  // one with a match ends the search.
  if (const auto versions = versionIdsInTrash(); versions && !versions->isEmpty()) return true;
  return std::ranges::any_of(std::array{"LXMaster", "LXAlbum", "LXFolder"}, [this](std::string_view name) {
    QdEntity* table = entityForTable(name);
    return table && table->modelExistsWhere("isInTrash=1");
  });
}

QdRidList LXDatabase::availableMasterIds() {
  const LXVolumeCache* volumes = volumeCache();
  if (!volumes) return {};
  // A master inside the library counts whatever its volume: with a null fileVolumeUuid the first
  // test gives null, and null or true is true. A referenced one counts only if its volume is among
  // those listed.
  return LXMaster::modelIdListFromDatabase_where(
      this, "(fileVolumeUuid in (#?) or fileIsReference=0) and isInTrash=0 and isMissing=0",
      {LXVolume::uuidsForModels(volumes->volumesOffline(false))});
}

std::shared_ptr<const QdRidList> LXDatabase::recentVersionIds() const {
  QdAdminDataEntity* adminData = adminDataEntity();
  if (!adminData) return std::make_shared<const QdRidList>();
  return _recentVersionIds.get([&] {
    return adminData->idsPropertyForArea_propertyName(kAdminDatabasePropertyArea, kRecentVersionIdsName)
        .value_or(QdRidList());
  });
}

// Changes the list in memory only; saveRecentVersionIds() writes it to the admin data.
void LXDatabase::setRecentVersionIds(QdRidList ids) { _recentVersionIds.set(std::move(ids)); }

void LXDatabase::saveRecentVersionIds() {
  QdAdminDataEntity* adminData = adminDataEntity();
  // Peeking does not load the list, so one that was neither read nor set is not written.
  if (const auto ids = _recentVersionIds.peek(); ids && adminData) {
    adminData->updateBlobProperty_propertyArea_propertyName(ids->encodeAsData(), kAdminDatabasePropertyArea,
                                                            kRecentVersionIdsName);
  }
}

}  // namespace ombrel::CV2012
