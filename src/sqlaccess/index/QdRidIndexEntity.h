#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

// The side table that stores the row-id indexes of one table: a row per index name and value key.
// Writes are skipped on a read-only connection.
class QdRidIndexEntity : public QdEntity {
 public:
  QdRidIndexEntity(std::string tableName, std::shared_ptr<QdKDatabaseManager> databaseManager,
                   QdDatabase* database);

  // The column of the indexed table whose values the sets hold: "modelId" unless set. Both settings must be
  // made before that table declares its columns.
  const std::string& returnsIdColumn() const { return _returnsIdColumn; }
  void setReturnsIdColumn(std::string_view column) { _returnsIdColumn = column; }
  bool returnsIdsForColumn(std::string_view column) const { return column == _returnsIdColumn; }
  bool allowsDuplicateIds() const { return _allowsDuplicateIds; }
  void setAllowsDuplicateIds(bool allows) { _allowsDuplicateIds = allows; }

  using StoredSets = std::map<std::string, QdRidList, std::less<>>;

  // The sets of one index by value key. None when a stored row holds no set that decodes, or one that names
  // more rows than the file has room for: then no stored set of the index is to be trusted. Empty once the
  // table is closing.
  std::optional<StoredSets> ridIndexesByValueForIndexName(std::string_view indexName);

  // Takes the index name, the key and the encoded set.
  Statement updateRidIndexSql();

  void updateRidIndex_indexName_value(const QdRidList& ids, std::string_view indexName, std::string_view key);
  void deleteForIndexName_value(std::string_view indexName, std::string_view key);
  void deleteForIndexName(std::string_view indexName);

 private:
  std::string _returnsIdColumn;
  bool _allowsDuplicateIds = false;
};

}  // namespace ombrel::QORA_CORVEL_2012
