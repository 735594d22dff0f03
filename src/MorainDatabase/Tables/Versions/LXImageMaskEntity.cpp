/*
 * Records which mask uuids exist and when each row was made, working with plain values and SQL in
 * place of models.
 */
#include "MorainDatabase/Tables/Versions/LXImageMaskEntity.h"

#include <utility>

#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::CV2012 {

LXImageMaskEntity::LXImageMaskEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                     QdDatabase* database)
    : LXEntity(std::move(name), std::move(connection), database) {
  declareValues({
      column("modelId", kIntegerPrimaryKey),
      column("uuid", kVarchar).indexed(),
      column("createDate", kTimestamp).indexed(),
  });
}

bool LXImageMaskEntity::hasMaskForUuid(std::string_view uuid) {
  // An empty uuid is stored as NULL, which "uuid=?" can never match, so the query is skipped.
  return !uuid.empty() && modelExistsWhere("uuid=?", {uuid});
}

void LXImageMaskEntity::createMaskForUuid(std::string_view uuid) {
  // The values must keep the order of persistFields: uuid, then createDate.
  executeUpdate(createMaskSql(), {uuid.empty() ? Value() : Value(uuid), Date::now()});
}

}  // namespace ombrel::CV2012
