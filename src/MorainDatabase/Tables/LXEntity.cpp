/*
 * Implements what the library's tables share: deferred deletes, the optional side table of id
 * sets, and the declaration of tables without models.
 */
#include "MorainDatabase/Tables/LXEntity.h"

#include <memory>
#include <string>
#include <utility>

#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/index/QdRidIndexEntity.h"

namespace ombrel::CV2012 {

void LXEntity::async_deleteModelsWhere(std::string_view where, QdKArgs args) {
  // The block holds its own handle to the table and a query built before this call returns. The
  // rows may still be there when the caller goes on.
  database()->addBackgroundBlock(
      [table = shared(), query = QdQuery(where, args)] { table->deleteModelsFromQuery(query); });
}

void LXEntity::attachRidIndexes(std::string_view sideTableName, std::int64_t sinceMinorVersion,
                                std::string_view returnsIdColumn) {
  if (!hasSchemaVersion(sinceMinorVersion)) return;
  auto sideTable =
      std::make_shared<QdRidIndexEntity>(std::string(sideTableName), sharedDatabaseMgr(), database());
  // Set before the hand-over, because the move leaves sideTable empty.
  sideTable->setReturnsIdColumn(returnsIdColumn);
  setRidIndexEntity(std::move(sideTable));
}

void LXEntity::declareValues(const Columns<>& columns) {
  setCanCreateModels(false);
  addColumns(columns);
}

}  // namespace ombrel::CV2012
