#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlaccess/table/QdIterator.h"
#include "sqlaccess/table/ReadWatch.h"
#include "sqlaccess/table/TableModels.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdModelFilter;
class QdRelationshipCache;

// One SQLite table. It is built in layers, each with a header of its own: TableDefinition (columns and
// indexes), TableStatements (SQL), TableValues (queries for values), TableModels (the model cache), and here
// what needs them all. QdTable.h shows how to declare one.
//
// A table belongs to its database, or to another table of it, and lives as long as the database object does;
// after the close it answers with nothing. Once it is declared, any thread may use it.
//
// A query takes either a QdQuery or a where text with its arguments; an empty text selects every row. One
// that fails or is cancelled answers what it had read, and neither raises nor logs: see ReadWatch.
class QdEntity : public TableModels {
 public:
  using Filter = std::shared_ptr<const QdModelFilter>;

  // Without a database the table's models are always detached; without a connection it can only be declared.
  QdEntity(std::string tableName, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);
  // A table of the default database, and null when there is none.
  static std::unique_ptr<QdEntity> initWithTableName_forDatabaseManager(
      std::string tableName, std::shared_ptr<QdKDatabaseManager> connection);

  // This table, in a pointer that keeps its database alive.
  std::shared_ptr<QdEntity> shared();

  // ---- Queries that a registered filter may answer from memory

  // Each model once. Reading every row sets allModelsLoaded(), except in a flushable table without filters.
  Models modelsFromQuery(const QdQuery& query) { return queryModels(query, Listing::kEachOnce); }
  Models modelsWhere(std::string_view where, QdKArgs args = {}) {
    return modelsFromQuery(QdQuery(where, args));
  }
  // In row order, unless a filter answers.
  Models arrayOfModelsFromQuery(const QdQuery& query) { return queryModels(query, Listing::kPerRow); }
  Models arrayOfModelsWhere(std::string_view where, QdKArgs args = {}) {
    return arrayOfModelsFromQuery(QdQuery(where, args));
  }

  Set modelUuidsFromQuery(const QdQuery& query) { return selectDistinct_fromQuery(QdUuid, query); }
  Set modelUuidsWhere(std::string_view where, QdKArgs args = {}) {
    return modelUuidsFromQuery(QdQuery(where, args));
  }
  Set modelIdsFromQuery(const QdQuery& query) { return modelIdListFromQuery(query).asSetOfNumbers(); }
  Set modelIdsWhere(std::string_view where, QdKArgs args = {}) {
    return modelIdsFromQuery(QdQuery(where, args));
  }
  // Row ids, for a table without a model id.
  QdRidList modelIdListFromQuery(const QdQuery& query);
  QdRidList modelIdListWhere(std::string_view where, QdKArgs args = {}) {
    return modelIdListFromQuery(QdQuery(where, args));
  }
  std::vector<QdAddress> addressesFromQuery(const QdQuery& query) {
    return addressesForModelIds(modelIdListFromQuery(query));
  }

  // Without NULL.
  Set selectDistinct_fromQuery(std::string_view column, const QdQuery& query);
  Set selectDistinct_where(std::string_view column, std::string_view where, QdKArgs args = {}) {
    return selectDistinct_fromQuery(column, QdQuery(where, args));
  }
  // NULL as 0.
  QdRidList selectDistinctList_fromQuery(std::string_view column, const QdQuery& query);
  QdRidList selectDistinctList_where(std::string_view column, std::string_view where, QdKArgs args = {}) {
    return selectDistinctList_fromQuery(column, QdQuery(where, args));
  }

  QdIterator iteratorFromQuery(QdQuery query);
  QdIterator iteratorWhere(std::string_view where, QdKArgs args = {}) {
    return iteratorFromQuery(QdQuery(where, args));
  }

  // ---- Queries of one row, which ignore the canceler. Only the count may come from a filter.

  std::uint64_t countOfModelsFromQuery(const QdQuery& query);
  std::uint64_t countOfModelsWhere(std::string_view where, QdKArgs args = {}) {
    return countOfModelsFromQuery(QdQuery(where, args));
  }
  ModelPtr anyModelWhere(std::string_view where, QdKArgs args = {});
  ModelPtr anyModelFromQuery(const QdQuery& query) { return anyModelWhere(query.where(), query.args()); }
  bool modelExistsWhere(std::string_view where, QdKArgs args = {});
  bool modelExistsFromQuery(const QdQuery& query) { return modelExistsWhere(query.where(), query.args()); }

  // ---- Row-id indexes, or the rows in their place

  // The ids that the row-id index of this name files under the value; null when it files none. Where the
  // table has no such index, or one that could not be loaded, the rows of the column of that name answer, and
  // their answer is kept: ids of the side table's id column, or model ids when there is no side table.
  std::shared_ptr<const QdRidList> ridIndexListForIndexName_value(std::string_view name, const Value& value);
  std::shared_ptr<const QdRidList> ridIndexListForIndexName_boolValue(std::string_view name, bool value) {
    return ridIndexListForIndexName_value(name, value);
  }
  // What the rows of the column answer in place of its index, kept once read whole; never null.
  std::shared_ptr<const QdRidList> idsOfRowsInPlaceOfIndex(std::string_view column, const Value& value);
  // The same of the rows that a query selects, by SQL alone, in place of a set that another index keeps.
  // Ids of the side table's id column, or model ids when there is no side table. A read that failed is not
  // kept, and the thread's ReadWatch sees it.
  std::shared_ptr<const QdRidList> idsOfRowsInPlaceOfSet(const QdQuery& query);

  // ---- Between uuids and ids, from the cache where it can answer

  QdRidList modelIdListForUuids(const Value& uuids);
  Set uuidsForModelIds(const Value& ids);

  // ---- Filters. Each is found by its exact text, and is null for a text outside the filter language.

  // Part of the declaration: from then on, queries with this text may be answered from memory.
  Filter registerEntityMemoryFilterForWhere(std::string_view where);
  Filter entityMemoryFilterForWhere(std::string_view where) const;
  // Parsed on first use, for picking from given models.
  Filter inMemoryFilterForWhere(std::string_view where);

  // ---- Relationship caches, one for each pair of a value column and a key column

  std::shared_ptr<QdRelationshipCache> createRelationshipCacheForFieldName_forKeyField_isOneToOne(
      std::string_view field, std::string_view keyField, bool isOneToOne);
  std::shared_ptr<QdRelationshipCache> relationshipCacheForFieldName_forKeyField(
      std::string_view field, std::string_view keyField) const;
  void dropRelationshipCacheForFieldName_forKeyField(std::string_view field, std::string_view keyField);
  // An incomplete read caches nothing.
  void loadRelationshipCache_where(QdRelationshipCache& cache, std::string_view where, QdKArgs args = {});
  void loadRelationshipCache(QdRelationshipCache& cache) { loadRelationshipCache_where(cache, {}); }

  // The column's values in the rows with this key; null for none. With a one-to-many cache they come as a
  // Set, with a one-to-one cache as one value, and without a cache as a Set only when there are several.
  Value valueForFieldName_forKeyField_withKeyValue(std::string_view field, std::string_view keyField,
                                                   const Value& key);
  Value valueForFieldName_forUuid(std::string_view field, std::string_view uuid);
  Value valueForFieldName_forModelId(std::string_view field, Rid id);

  // ---- Model ids

  // Hands out an id that no row has; 0 when the ids in use cannot be read.
  Rid nextModelId();
  void usedModelId(Rid id);
  virtual void recomputeNextModelId();
  void saveNextModelId();

  // The ids in use, which only a writable table of models keeps.
  std::optional<QdRidList> allModelIds() const;
  bool isModelIdInUse(Rid id) const;
  void addToAllModelIds(const QdRidList& ids);
  void removeFromAllModelIds(Rid id);
  virtual void recomputeAllModelIds();

  // ---- Sent by the database

  // Load and store the row-id indexes and the ids in use.
  void didOpenDatabase();
  void willSaveDatabase();
  // Rebuilds the row-id indexes from the rows and saves them. If the read fails, they stay as they were.
  virtual void repairRidIndexes();
  // Lets go of what the table has gathered.
  void didCloseDatabase();

  // ---- Sent by models, and inert here. persistModel() is to insert the row and mark the model persisted.

  virtual void persistModel(QdModel& /*model*/) {}
  virtual void updateModel(QdModel& /*model*/) {}
  virtual void willDeleteModel(QdModel& /*model*/) {}

  // ---- Deleting. Nothing happens on a read-only connection.

  void deleteModel(QdModel& model);
  void deleteModels(const Models& models);
  void deleteModelsForIds_deleteInfoDictionary(const Value& ids, bool deleteInfoDictionary);
  void deleteModelsForIds(const Value& ids) { deleteModelsForIds_deleteInfoDictionary(ids, true); }
  // The rows alone: cache and indexes are not told.
  void deleteModelsForIdList(const QdRidList& ids);
  // False when nothing was queued.
  bool deleteModelsWhere(std::string_view where, QdKArgs args = {});
  bool deleteModelsFromQuery(const QdQuery& query) { return deleteModelsWhere(query.where(), query.args()); }
  // At once, unless a subclass defers it.
  virtual void async_deleteModelsWhere(std::string_view where, QdKArgs args = {}) {
    deleteModelsWhere(where, args);
  }

  // The part of a deletion that is in memory: the models are marked deleted, and the ids leave the indexes.
  void deleteOfModelObjectWithId_deleteInfoDictionary(Rid id, bool deleteInfoDictionary);
  void deleteOfModelObjectWithId(Rid id) { deleteOfModelObjectWithId_deleteInfoDictionary(id, true); }
  void deleteOfModelsWithIds_deleteInfoDictionary(const Value& ids, bool deleteInfoDictionary);
  void deleteOfModelsWithIds(const Value& ids) { deleteOfModelsWithIds_deleteInfoDictionary(ids, true); }

  // ---- Copying rows, and their entries in the row-id indexes, to a table with the same columns

  void copyRecordsToEntity_fromQuery(QdEntity& target, const QdQuery& query);
  // A table with side tables overrides this form to copy them too.
  virtual void copyRecordsToEntity_withCanceler_where(QdEntity& target, const QdKCanceler* canceler,
                                                      std::string_view where, QdKArgs args = {}) {
    copyRecordsToEntity_fromQuery(target, QdQuery(where, args, canceler));
  }
  void copyRecordsToEntity_where(QdEntity& target, std::string_view where, QdKArgs args = {}) {
    copyRecordsToEntity_withCanceler_where(target, nullptr, where, args);
  }
  virtual Statement readForDupSqlWhere(std::string_view where) {
    return sqlForSelect_where(allFieldsList(), where);
  }

 protected:
  // For a subclass that works the ids out in its own way. The first never lowers the next id, since
  // the ids below it may have been handed out; the second also stores the ids in the admin table.
  void setNextModelId(Rid id);
  void setAllModelIds(QdRidList ids);

 private:
  Models queryModels(const QdQuery& query, Listing listing);
  const QdModelFilter* filterFor(const QdQuery& query) const;
  std::optional<QdRidList> idsFromFilter(std::string_view column, const QdQuery& query) const;
  Value valueOfModelOrRow(std::string_view field, const ModelPtr& cached, std::string_view keyField,
                          const Value& key);
  void loadNextModelId();
  bool keepsAllModelIds() const { return canCreateModels() && !isReadOnly(); }
  void copyIndexEntries(QdEntity& target, const QdRidList& ids) const;

  std::map<std::string, Filter, std::less<>> _entityMemoryFilters;
  QdLockedDictionary<std::string, Filter> _inMemoryFilters;
  QdLockedDictionary<std::string, std::shared_ptr<QdRelationshipCache>> _relationshipCaches;
  QdLockedDictionary<std::string, std::shared_ptr<const QdRidList>> _idsReadInPlaceOfIndexes;

  mutable std::mutex _idLock;  // guards this group, and is never held around SQL
  Rid _nextModelId = 0;        // 0 until it is known
  bool _nextModelIdIsDirty = false;
  std::optional<QdRidList> _allModelIds;
};

}  // namespace ombrel::QORA_CORVEL_2012
