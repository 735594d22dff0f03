#include "MorainDatabase/Tables/Albums/LXFolderEntity.h"

#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Folder/FolderKeys.h"
#include "MorainDatabase/Models/Folder/FolderTree.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"

namespace ombrel::CV2012 {
namespace {

Columns<LXFolder> folderColumns() {
  using F = LXFolder;
  constexpr std::int64_t kHasZoneNames = kSchemaChange_LXFolderMinMaxTimeZoneNames;
  constexpr std::int64_t kHasImageDates = kSchemaChange_LXFolderMinMaxImageDate;
  return {
      column(QdModelId, kIntegerPrimaryKey),
      column<&F::cacheUuid>(QdUuid, kVarchar).indexed(),
      column<&F::cacheFolderType, &F::folderType>(LXFolderFolderTypeKey, kInteger).indexed().ridIndexed(),
      column<&F::cacheName, &F::name>(LXFolderName, kVarchar),
      column<&F::cacheParentFolderUuid>(LXFolderParentFolderUuid, kVarchar).indexed(),
      column<&F::cacheImplicitAlbumUuid>(LXFolderImplicitAlbumUuid, kVarchar),
      column<&F::cachePosterVersionUuid>(LXFolderPosterVersionUuid, kVarchar),
      column<&F::cacheAutomaticallyGenerateFullSizePreviews>(LXFolderAutoGeneratePreviews, kBool),
      column<&F::cacheVersionCountAsNumber>(LXFolderVersionCount, kInteger),
      column<&F::cacheMinImageTimeZoneName>(LXFolderMinImageTimeZoneName, kVarchar).since(kHasZoneNames),
      column<&F::cacheMaxImageTimeZoneName>(LXFolderMaxImageTimeZoneName, kVarchar).since(kHasZoneNames),
      column<&F::cacheMinImageDate>(LXFolderMinImageDate, kTimestamp).since(kHasImageDates),
      column<&F::cacheMaxImageDate>(LXFolderMaxImageDate, kTimestamp).since(kHasImageDates),
      column<&F::cacheFolderPath>(LXFolderFolderPath, kVarchar).indexed(),
      column<&F::cacheCreateDate>(QdCreateDate, kTimestamp).indexed(),
      column<&F::cacheIsExpanded>(LXFolderIsExpanded, kBool),
      column<&F::cacheIsHidden, &F::isHidden>(LXFolderIsHidden, kBool),
      column<&F::cacheIsHiddenWhenEmpty>(LXFolderIsHiddenWhenEmpty, kBool)
          .since(kSchemaChange_LXFolderIsHiddenWhenEmpty),
      column<&F::cacheIsFavorite, &F::isFavorite>(LXFolderIsFavorite, kBool),
      column<&F::cacheIsInTrash, &F::isInTrash>(QdIsInTrash, kBool).indexed(),
      column<&F::cacheIsMagic, &F::isMagic>(LXFolderIsMagic, kBool).indexed(),
      column<&F::cacheColorLabelIndex>(LXFolderColorLabelIndex, kIntegerAsNumber),
      column<&F::cacheSortAscending>(LXFolderSortAscending, kBool),
      column<&F::cacheSortKeyPath>(LXFolderSortKeyPath, kVarchar),
  };
}

}  // namespace

LXFolderEntity::LXFolderEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                               QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database),
      _tree(std::make_unique<FolderTree>(database ? *database : *LXDatabase::noDatabase())) {
  attachRidIndexes(LXFolder_RidIndexesTableName, kSchemaChange_LXFolderRidIndexes);
  declare(folderColumns());
  addMultiColumnIndex_unique({"name", "parentFolderUuid"}, false);
  setHasInfoDictionary(true);
  setupFilters();
}

LXFolderEntity::~LXFolderEntity() = default;

void LXFolderEntity::setupFilters() {
  for (const char* where : {
           "isInTrash=1",
           "name=? and isMagic=1",
           "isFavorite=1 and isInTrash=0",
           "folderType=2 and isHidden=0 and isMagic=0 and isInTrash=0",
           "folderType=2 and isMagic=0 and isInTrash=0",
           R"(uuid in (#?) and name like ? escape '\')",
           "(isFavorite=1) and isInTrash=0 and isHidden=0",
           "uuid in (#?) and isInTrash=0 and isHidden=0",
           "isInTrash=0 and isHidden=0",
       }) {
    registerEntityMemoryFilterForWhere(where);
  }
}

void LXFolderEntity::uncacheAllModels() {
  _tree->clear();
  LXEntity::uncacheAllModels();
}

}  // namespace ombrel::CV2012
