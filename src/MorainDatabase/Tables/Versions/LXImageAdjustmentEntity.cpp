/*
 * Describes the table of adjustment steps and reads its rows in two ways: as LXImageAdjustment
 * models through the declared columns, or as plain dictionaries without making models. The
 * dictionary path needs its column list and its row loop to agree.
 */
#include "MorainDatabase/Tables/Versions/LXImageAdjustmentEntity.h"

#include <utility>

#include "MorainDatabase/Models/Adjustment/LXImageAdjustment.h"
#include "sqlaccess/connection/QdKResultSet.h"

namespace ombrel::CV2012 {

LXImageAdjustmentEntity::LXImageAdjustmentEntity(std::string name,
                                                 std::shared_ptr<QdKDatabaseManager> connection,
                                                 QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  using Step = LXImageAdjustment;
  // The data blob is lazy, so loading a step does not bring it in. The derived text joins two
  // columns: versionUuid "abc" and name "Crop" give "abc#Crop", and a NULL in either gives NULL.
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&Step::cacheUuid>("uuid", kVarchar).indexed(),
      column<&Step::cacheName, &Step::name>("name", kVarchar).indexed(),
      column<&Step::cacheVersionUuid, &Step::versionUuid>("versionUuid", kVarchar).indexed().unshared(),
      column<&Step::cacheMaskUuid, &Step::maskUuid>("maskUuid", kVarchar).indexed().unshared(),
      column<&Step::cacheIndex, &Step::adjIndex>("adjIndex", kIntegerAsNumber),
      column<&Step::cacheIsEnabled, &Step::isEnabled>("isEnabled", kBool).indexed(),
      column("data", kDataBlob).lazy(),
      derived("versionUuid||'#'||name", kVarchar),
  });
  setCanFlushModels(true);
}

// Must name each column that loadInfoDictionariesFromResultSet reads. The versionUuid is left out,
// and the data is included.
std::string LXImageAdjustmentEntity::infoDictionaryColumns() const {
  return "modelId,uuid,name,maskUuid,adjIndex,isEnabled,data";
}

std::vector<Dictionary> LXImageAdjustmentEntity::loadInfoDictionariesFromResultSet(QdKResultSet& rows) {
  std::vector<Dictionary> infos;
  while (rows.next()) {
    Dictionary& info = infos.emplace_back();
    for (const char* key : {"modelId", "adjIndex"}) info.setIfPresent(key, rows.numberForColumn(key));
    for (const char* key : {"uuid", "name", "maskUuid"}) info.setIfPresent(key, rows.stringForColumn(key));
    // Set for each row, unlike the other keys, which go through setIfPresent.
    info.set("isEnabled", rows.boolForColumn("isEnabled"));
    info.setIfPresent("data", rows.dataForColumn("data"));
  }
  return infos;
}

}  // namespace ombrel::CV2012
