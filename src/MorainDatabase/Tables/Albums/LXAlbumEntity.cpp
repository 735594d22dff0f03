#include "MorainDatabase/Tables/Albums/LXAlbumEntity.h"

#include <utility>

#include "MorainDatabase/Models/Album/AlbumKeys.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::uint64_t kAlbumsPerEvictionPass = 2;

Columns<LXAlbum> albumColumns() {
  using A = LXAlbum;
  return {
      column(QdModelId, kIntegerPrimaryKey),
      column<&A::cacheUuid>(QdUuid, kVarchar).indexed(),
      column<&A::cacheAlbumType, &A::albumType>(LXAlbumAlbumTypeKey, kInteger).ridIndexed(),
      column<&A::cacheAlbumSubclass, &A::albumSubclass>(LXAlbumAlbumSubclassKey, kInteger)
          .indexed()
          .ridIndexed(),
      column<&A::cacheServiceName>(LXAlbumServiceName, kVarchar).indexed(),
      column<&A::cacheServiceAccountName>(LXAlbumServiceAccountName, kVarchar),
      column<&A::cacheServiceFullName>(LXAlbumServiceFullName, kVarchar),
      column<&A::cacheName, &A::name>(LXAlbumName, kVarchar),
      column<&A::cacheFolderUuid, &A::folderUuid>(LXAlbumFolderUuid, kVarchar).indexed(),
      column<&A::cacheQueryFolderUuid>(LXAlbumQueryFolderUuid, kVarchar).indexed(),
      column<&A::cachePosterVersionUuid>(LXAlbumPosterVersionUuid, kVarchar),
      column<&A::cacheSelectedTrackPathUuid>(LXAlbumSelectedTrackPathUuid, kVarchar),
      column<&A::cacheSortKeyPath>(LXAlbumSortKeyPath, kVarchar),
      column<&A::cacheSortAscending>(LXAlbumSortAscending, kBool),
      column<&A::cacheCustomSortAvailable>(LXAlbumCustomSortAvailable, kBool),
      column<&A::cacheVersionCountAsNumber>(LXAlbumVersionCount, kInteger),
      column<&A::cacheCreateDate>(QdCreateDate, kTimestamp).indexed(),
      column<&A::cacheIsFavorite, &A::isFavorite>(LXAlbumIsFavorite, kBool).ridIndexed(),
      column<&A::cacheIsInTrash, &A::isInTrash>(QdIsInTrash, kBool).indexed().ridIndexed(),
      column<&A::cacheIsHidden, &A::isHidden>(LXAlbumIsHidden, kBool).ridIndexed(),
      column<&A::cacheIsMagic>(LXAlbumIsMagic, kBool),
      column<&A::cachePublishSyncNeeded>(LXAlbumPublishSyncNeeded, kBool),
      column<&A::cacheColorLabelIndex>(LXAlbumColorLabelIndex, kIntegerAsNumber),
      column<&A::cacheFaceSortKeyPath>(LXAlbumFaceSortKeyPath, kVarchar)
          .since(kSchemaChange_LXAlbumFaceSortKeyPath),
      column<&A::cacheRecentUserChangeDate>(LXAlbumRecentUserChangeDate, kTimestamp)
          .indexed()
          .since(kSchemaChange_LXAlbumRecentUserChangeDate),
      column(LXAlbumFilterData, kDataBlob).lazy(),
      column(LXAlbumQueryData, kDataBlob).lazy(),
      column(LXAlbumViewData, kDataBlob).lazy(),
      column(LXAlbumSelectedVersionIds, kDataBlob).lazy(),
  };
}

}  // namespace

LXAlbumEntity::LXAlbumEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                             QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  attachRidIndexes("LXAlbum_RidIndexes", kSchemaChange_LXAlbumRidIndexes);
  declare(albumColumns());
  addMultiColumnIndex_unique({"name", "folderUuid"}, false);
  setHasInfoDictionary(true);
  setCanFlushModels(true);
  setFlushModelCount(kAlbumsPerEvictionPass);
  setupFilters();
}

void LXAlbumEntity::setupFilters() {
  for (const char* where : {
           "isInTrash=1 and albumSubclass in (2,3)",
           "folderUuid in (#?) and albumSubclass=? and isInTrash=0",
           "folderUuid in (#?) and isInTrash=0",
           "albumType=?",
           "folderUuid in (#?) and isInTrash=0 and isHidden=0",
           R"(uuid in (#?) and name like ? escape '\')",
           "folderUuid=? and uuid in (#?)",
           "isFavorite=1 and isInTrash=0",
           "(isFavorite=1) and isInTrash=0 and isHidden=0",
           "(uuid in (#?)) and isInTrash=0 and isHidden=0",
       }) {
    registerEntityMemoryFilterForWhere(where);
  }
}

FieldNames LXAlbumEntity::persistFields() const {
  FieldNames fields = autoLoadFields();
  std::erase(fields, LXAlbumVersionCount);
  return fields;
}

}  // namespace ombrel::CV2012
