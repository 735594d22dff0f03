/*
 * Repairs the row-id indexes, deletes models and copies rows to another table. Deleting models
 * works in memory first, marking them deleted and taking their ids out of the indexes, and then
 * removes the rows by id. Repair and copying each make one pass over the rows: repair gathers all
 * values aside and touches the indexes only after a whole read, whereas copying inserts as it
 * reads and then brings the target's indexes and id records up to date.
 */
#include <algorithm>
#include <map>

#include "sqlaccess/connection/QdKCanceler.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/Collections.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// The new contents of one row-id index, gathered apart from it until every row has been read.
class IndexRebuild {
 public:
  // Appends the index's columns to the select list.
  IndexRebuild(QdRidIndex& index, FieldNames& selectList)
      : _index(index),
        _multiColumn(dynamic_cast<QdMultiColumnRidIndex*>(&index)),
        _columns(_multiColumn != nullptr ? _multiColumn->indexFields() : FieldNames{index.indexName()}),
        _firstPosition(static_cast<int>(selectList.size())) {
    // `_firstPosition` was taken before this insert, so it marks where this index's columns begin.
    // After the id at 0, an index of two columns starts at 1 and the next index at 3.
    selectList.insert(selectList.end(), _columns.begin(), _columns.end());
  }

  void add(Rid id, const QdKResultSet& row) {
    Array values(_columns.size());
    for (int position = _firstPosition; Value & value : values) value = row.textForColumnIndex(position++);
    // Rows with equal values share one list: if rows 4 and 9 hold the same values, the entry ends
    // up with both ids.
    _idsByValues[std::move(values)].setRid(id);
  }

  void replaceAndSave() const {
    _index.startOver();
    for (const auto& [values, ids] : _idsByValues) enter(values, ids);
    // The stored entries go before the new ones are saved. Otherwise entries for values that no
    // row holds any more could remain, and deleting later would remove the new ones.
    _index.indexEntity()->deleteForIndexName(_index.indexName());
    _index.forceSaveIndex();
  }

 private:
  void enter(const Array& values, const QdRidList& ids) const {
    // A plain index has exactly one column, so the whole list is filed in one call. A multi-column
    // index takes its values by column name, one id at a time.
    if (_multiColumn == nullptr) return _index.addToIndexForIds_forValue(ids, values.front());
    Dictionary byColumn;
    for (std::size_t index = 0; index < values.size(); ++index) {
      byColumn.setIfPresent(_columns[index], values[index]);
    }
    for (const Rid id : ids) _multiColumn->updateIndexForId_forValues(id, byColumn);
  }

  QdRidIndex& _index;
  // Must stay declared before `_columns`, whose initializer reads it; members are initialized in
  // the order of declaration.
  QdMultiColumnRidIndex* _multiColumn;
  FieldNames _columns;
  int _firstPosition;
  std::map<Array, QdRidList> _idsByValues;
};

// 0, which is the model id's, for a name that is not among them.
std::size_t positionOf(std::string_view name, const FieldNames& names) {
  const auto found = std::ranges::find(names, name);
  return found != names.end() ? static_cast<std::size_t>(found - names.begin()) : 0;
}

}  // namespace

// ---- Repair

void QdEntity::repairRidIndexes() {
  if (ridIndexes().empty()) return;
  // The id sits at position 0 for every rebuild. The first index decides which column that is, for
  // all of them.
  FieldNames selectList{ridIndexes().begin()->second->returnsIdColumn()};
  std::vector<IndexRebuild> rebuilds;
  for (const auto& [name, index] : ridIndexes()) rebuilds.emplace_back(*index, selectList);

  const bool isWhole =
      forEachRow(sqlForSelectOf_where(selectList, {}), {}, nullptr, [&](const QdKResultSet& row) {
        for (IndexRebuild& rebuild : rebuilds) rebuild.add(row.ridForColumnIndex(0), row);
      });
  if (!isWhole) return;
  for (const IndexRebuild& rebuild : rebuilds) rebuild.replaceAndSave();
}

// ---- Deleting

void QdEntity::deleteOfModelObjectWithId_deleteInfoDictionary(Rid id, bool deleteInfoDictionary) {
  // When the info dictionary goes too, the model is asked for by modelForId() and not just looked
  // up in the cache, so that willDeleteModel() can also run for one that was not in memory.
  if (const ModelPtr model =
          deleteInfoDictionary && hasInfoDictionary() ? modelForId(id) : cachedModelForId(id)) {
    // Called before the model is marked, so an override still sees it undeleted.
    willDeleteModel(*model);
    model->setIsDeleted();
  }
  // Indexes may file ids of another column. Removing model id 7 from those would take out an
  // unrelated row that happens to have the number 7.
  if (!ridIndexesReturnColumn(QdModelId)) return;
  for (const auto& [name, index] : ridIndexes()) index->removeRidFromIndex(id);
}

void QdEntity::deleteOfModelsWithIds_deleteInfoDictionary(const Value& ids, bool deleteInfoDictionary) {
  if (!canCreateModels()) return;
  for (const Rid id : QdRidList::listFromNumbers(ids)) {
    deleteOfModelObjectWithId_deleteInfoDictionary(id, deleteInfoDictionary);
  }
}

void QdEntity::deleteModel(QdModel& model) {
  if (isReadOnly()) return;
  const Rid id = model.modelId();
  deleteOfModelObjectWithId(id);
  executeUpdate(sqlForDeleteWhere(kWhereRowId), {id});
}

void QdEntity::deleteModels(const Models& models) {
  deleteModelsForIds(QdModel::modelIdListForModels(models));
}

void QdEntity::deleteModelsForIds_deleteInfoDictionary(const Value& ids, bool deleteInfoDictionary) {
  if (isReadOnly()) return;
  // Has to come before the SQL: once the rows are gone, a model that is not cached can no longer
  // be loaded for willDeleteModel().
  deleteOfModelsWithIds_deleteInfoDictionary(ids, deleteInfoDictionary);
  deleteModelsForIdList(QdRidList::listFromNumbers(ids));
}

void QdEntity::deleteModelsForIdList(const QdRidList& ids) {
  if (!isReadOnly() && !ids.isEmpty()) executeUpdate(sqlForDeleteWhere(kWhereRowIdInList), {ids});
}

bool QdEntity::deleteModelsWhere(std::string_view where, QdKArgs args) {
  whereUsed(where);
  if (isReadOnly() || args.isAbsent()) return false;
  // Without models there is no cache to tell, so the where text goes straight into the delete. The
  // answer then says whether there was a statement, not whether a row matched.
  if (!canCreateModels()) {
    const Statement statement = sqlForDeleteWhere(where);
    executeUpdate(statement, args);
    return statement != nullptr;
  }

  const ReadWatch reads;
  const Set ids =
      setOfType_forQuery_withArgs(kIntegerAsNumber, sqlForSelectDistinct_where(QdModelId, where), args);
  // The ids are needed for the part in memory. After an incomplete read nothing is deleted, rather
  // than some of the matching rows.
  if (ids.empty() || !reads.complete()) return false;
  deleteModelsForIds(ids);
  return true;
}

// ---- Copying

void QdEntity::copyRecordsToEntity_fromQuery(QdEntity& target, const QdQuery& query) {
  if (isCanceled(query.canceler())) return;
  whereUsed(query.where());
  const Statement insert = target.copyRecordSql();
  const std::size_t modelIdPosition = positionOf(QdModelId, fieldNames());
  const std::size_t indexedPosition =
      ridIndexEntity() ? positionOf(ridIndexEntity()->returnsIdColumn(), fieldNames()) : 0;

  // Two lists, because a side table may file ids of another column than the model id. In a table
  // without a model id column this one gathers whatever stands at position 0, and the check after
  // the loop discards it.
  QdRidList modelIds;
  QdRidList indexedIds;
  forEachRow(readForDupSqlWhere(query.where()), query.args(), query.canceler(), [&](const QdKResultSet& row) {
    const Array cells = newLoadDataFromResultSet_forFieldsWithDefs(row, fieldDefs());
    if (const Value& id = cells[modelIdPosition]; !id.isNull()) modelIds.setRid(ridOf(id));
    if (const Value& id = cells[indexedPosition]; !id.isNull()) indexedIds.setRid(ridOf(id));
    target.executeUpdate(insert, cells);
  });

  // Also reached when the read was cut short. The lists then hold the rows passed so far, so the
  // target is told of just those.
  if (!hasModelIdField() || modelIds.isEmpty()) return;
  copyIndexEntries(target, indexedIds);
  target.addToAllModelIds(modelIds);
  if (target.isReadOnly()) return;
  // The last id is enough: after copying 3 and 8, the next id becomes 9 unless it was already
  // higher.
  target.usedModelId(modelIds.lastRid());
  // The rows arrived by SQL and not through the target's cache, which therefore can no longer
  // claim to hold every model.
  target.setAllModelsLoaded(false);
}

void QdEntity::copyIndexEntries(QdEntity& target, const QdRidList& ids) const {
  for (const auto& [name, index] : ridIndexes()) {
    QdRidIndex* targetIndex = target.ridIndexForIndexName(name);
    if (targetIndex == nullptr) continue;
    for (const auto& [key, keyIds] : index->indexesByValue()) {
      // Narrowed in a copy, since the list belongs to the source index. A key filing 2, 5 and 9,
      // with 5, 9 and 11 copied, adds 5 and 9 to the target.
      QdRidList copied = *keyIds;
      copied.andRids(ids);
      if (copied.isEmpty()) continue;
      // NULL is kept under a marker key; passed on as it stands, it would be filed as an ordinary
      // text.
      targetIndex->addToIndexForIds_forValue(copied, key == kRidIndexNullValue ? Value() : Value(key));
    }
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
