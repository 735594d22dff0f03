/*
 * Keeps the stored form of row-id indexes: one row holds the encoded id set for an index name and
 * a value key. Loading decodes the sets of one index into a map, or gives up all of them once one
 * proves damaged. Saving replaces a single set, and deleting works by index name, with or without
 * the key.
 */
#include "sqlaccess/index/QdRidIndexEntity.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "sqlaccess/connection/QdKPreparedSql.h"
#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/index/StoredIds.h"

namespace ombrel::QORA_CORVEL_2012 {

QdRidIndexEntity::QdRidIndexEntity(std::string tableName, std::shared_ptr<QdKDatabaseManager> databaseManager,
                                   QdDatabase* database)
    : QdEntity(std::move(tableName), std::move(databaseManager), database), _returnsIdColumn(QdModelId) {
  addColumns({
      column(QdModelId, kIntegerPrimaryKey),
      column("indexName", kVarchar),
      column("value", kVarchar),
      column("ridIndex", kDataBlob),
  });
  // "insert or replace" in updateRidIndexSql relies on this pair being unique to find the row it
  // replaces; otherwise each save of a key would add another row.
  addMultiColumnIndex_unique({"indexName", "value"}, true);
  setCanCreateModels(false);
}

std::optional<QdRidIndexEntity::StoredSets> QdRidIndexEntity::ridIndexesByValueForIndexName(
    std::string_view indexName) {
  StoredSets idsByKey;
  if (entityIsClosing()) return idsByKey;
  const Statement select = sqlForSelect_where("value,ridIndex", "indexName=?");
  std::optional<std::uint64_t> mostIds;  // taken during the read, when a writer cannot add to what is seen
  bool isDamaged = false;
  forEachRow(select, {indexName}, nullptr, [&](const QdKResultSet& row) {
    // One damaged set voids the whole result, so the rows after it are passed over undecoded.
    if (isDamaged) return;
    // A NULL in the value column is filed under kRidIndexNullValue, the key that
    // deleteForIndexName_value treats as covering both forms.
    const std::string key(row.bytesForColumnIndex(0).value_or(kRidIndexNullValue));
    const ByteSpan stored = row.blobForColumnIndex(1);
    if (stored.empty()) return;  // holds no id
    // Worked out once, at the first set that needs it, then used as the limit for decoding each
    // later one.
    if (!mostIds) mostIds = mostIdsStoredIn(*this);
    auto ids = QdRidList::initWithData(stored, *mostIds);
    isDamaged = !ids;
    if (ids) idsByKey[key] = std::move(*ids);
  });
  return isDamaged ? std::nullopt : std::optional(std::move(idsByKey));
}

QdEntity::Statement QdRidIndexEntity::updateRidIndexSql() {
  return cachedStatement(
      fmt::format("insert or replace into {} (indexName,value,ridIndex) values (?,?,?)", tableName()));
}

void QdRidIndexEntity::updateRidIndex_indexName_value(const QdRidList& ids, std::string_view indexName,
                                                      std::string_view key) {
  if (!isReadOnly()) executeUpdate(updateRidIndexSql(), {indexName, key, ids.encodeAsData()});
}

void QdRidIndexEntity::deleteForIndexName_value(std::string_view indexName, std::string_view key) {
  // A stored NULL is read as the null key, so it has to go with it.
  deleteModelsWhere(
      key == kRidIndexNullValue ? "indexName=? and (value=? or value is null)" : "indexName=? and value=?",
      {indexName, key});
}

void QdRidIndexEntity::deleteForIndexName(std::string_view indexName) {
  deleteModelsWhere("indexName=?", {indexName});
}

}  // namespace ombrel::QORA_CORVEL_2012
