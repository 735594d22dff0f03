/*
 * Keeps a set of row ids for each value of a column, or of several columns joined, under a text
 * key. convertValueToIndexKey() makes the key, and an override can let many values share one.
 * Changes go through changeSets() and stay in memory until a save hands the dirty sets to the
 * index entity, though dropping a value deletes its stored set at once. Lookups return a snapshot
 * of the set, or ask a function that reads the table's rows when the index is not loaded or has no
 * set for the key.
 */
#include "sqlaccess/index/QdRidIndex.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/text/Strings.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/Collections.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::string_view kColumnSeparator = "|";

}  // namespace

// The last initializer asks the member and not the parameter, which has been moved from by then.
// So _indexEntity has to be declared before _allowsDuplicateIds, and the entity must not be null.
QdRidIndex::QdRidIndex(std::string indexName, std::string returnsIdColumn,
                       std::shared_ptr<QdRidIndexEntity> indexEntity)
    : _indexName(std::move(indexName)),
      _returnsIdColumn(std::move(returnsIdColumn)),
      _indexEntity(std::move(indexEntity)),
      _allowsDuplicateIds(_indexEntity->allowsDuplicateIds()) {}

QdRidIndex::QdRidIndex(std::string indexName, std::shared_ptr<QdRidIndexEntity> indexEntity)
    : QdRidIndex(std::move(indexName), std::string(QdModelId), std::move(indexEntity)) {}

QdRidIndex::~QdRidIndex() = default;

// Null has a key of its own, so rows without a value can be looked up like others.
std::string QdRidIndex::convertValueToIndexKey(const Value& value) const {
  return value.isNull() ? std::string(kRidIndexNullValue) : value.description();
}

// An empty function leaves the sets as the only source of answers.
void QdRidIndex::setRowsInPlaceOfSets(RowsInPlaceOfSets rows) {
  const std::lock_guard lock(_mutex);
  _rowsInPlaceOfSets = std::move(rows);
}

QdRidIndex::Ids QdRidIndex::indexForValue(const Value& value) const {
  const std::string key = convertValueToIndexKey(value);
  RowsInPlaceOfSets rows;
  {
    const std::lock_guard lock(_mutex);
    const auto found = _sets.find(key);
    // While the index is not loaded, a set that is found may hold just the ids added since, so the
    // rows are preferred if they can be asked.
    if (found != _sets.end() && (_isLoaded || !_rowsInPlaceOfSets)) return found->second.snapshot();
    if (!_rowsInPlaceOfSets) return nullptr;
    // Copied so that it can run after the lock is released; reading the table under the lock would
    // hold up other users of the index, and block for good if the function came back to it.
    rows = _rowsInPlaceOfSets;
  }
  Ids ids = rows(value);
  // No rows either, so the missing set was right and the index keeps its standing.
  if (!ids || ids->isEmpty()) return nullptr;
  // The rows hold a value for which the index gave no set, so its other answers are not relied on
  // from here on.
  countAsNoIndexOfItsRows();
  return ids;
}

void QdRidIndex::countAsNoIndexOfItsRows() const {
  {
    const std::lock_guard lock(_mutex);
    // Only the call that turns the flag from true to false goes on to log, so a run of such
    // lookups leaves one message. The flag stays false until loadIndex() or startOver() sets it.
    if (!std::exchange(_isLoaded, false)) return;
  }
  logMessage(
      fmt::format("{}: the row-id index {} keeps no set for a value that its table's rows hold, so the "
                  "rows stand in for it",
                  _indexEntity->tableName(), _indexName));
}

QdRidIndex::Ids QdRidIndex::indexForValue_createIfMissing(const Value& value, bool create) {
  // An existing set is left as it is. Even after creating one the result can be null, if the index
  // is not loaded and the rows have no such value.
  if (create) changeSets([&](Sets& sets) { sets.try_emplace(convertValueToIndexKey(value)); });
  return indexForValue(value);
}

QdRidIndex::IdsByKey QdRidIndex::indexesByValue() const {
  const std::lock_guard lock(_mutex);
  IdsByKey snapshots;
  for (const auto& [key, set] : _sets) snapshots.emplace_hint(snapshots.end(), key, set.snapshot());
  return snapshots;
}

bool QdRidIndex::isLoaded() const {
  const std::lock_guard lock(_mutex);
  return _isLoaded;
}

bool QdRidIndex::isEmpty() const {
  const std::lock_guard lock(_mutex);
  return _sets.empty();
}

bool QdRidIndex::isDirty() const {
  const std::lock_guard lock(_mutex);
  return std::ranges::any_of(_sets | std::views::values, &StoredRidList::isDirty);
}

// Looks at the last id of each set, and gives 0 when there are no sets.
Rid QdRidIndex::highestId() const {
  const std::lock_guard lock(_mutex);
  Rid highest = 0;
  for (const auto& [key, set] : _sets) highest = std::max(highest, set.ids().lastRid());
  return highest;
}

bool QdRidIndex::idInUse(Rid id) const {
  const std::lock_guard lock(_mutex);
  return std::ranges::any_of(_sets, [&](const auto& entry) { return entry.second.ids().isSet(id); });
}

void QdRidIndex::setIndex_forValue(QdRidList ids, const Value& value) {
  // Marked dirty whatever state the list came in, so the next save writes it.
  changeSets([&](Sets& sets) { sets[convertValueToIndexKey(value)] = StoredRidList(std::move(ids), true); });
}

void QdRidIndex::dropIndexForValue(const Value& value) {
  const std::string key = convertValueToIndexKey(value);
  changeSets([&](Sets& sets) { sets.erase(key); });
  // Deleted right away, because a save goes through the sets in memory and would no longer come
  // across this one.
  _indexEntity->deleteForIndexName_value(_indexName, key);
}

void QdRidIndex::combineAllIndexesToValue(const Value& value) {
  Sets dropped;
  changeSets([&](Sets& sets) {
    const auto target = sets.try_emplace(convertValueToIndexKey(value)).first;
    // Moves the target's node out and swaps the maps, which leaves the target alone in sets and
    // the others in dropped. With keys a, b and c and target b, sets holds b and dropped holds a
    // and c, whose ids are then merged into b.
    dropped.insert(sets.extract(target));
    dropped.swap(sets);
    for (const auto& [key, set] : dropped) sets.begin()->second.orRids(set.ids());
  });
  // The stored sets of the other keys go now, while the merged set waits for the next save.
  for (const auto& [key, set] : dropped) _indexEntity->deleteForIndexName_value(_indexName, key);
}

void QdRidIndex::copyFromIndex(const QdRidIndex& other) {
  // The snapshots are taken first, so the other index's lock is free again before this one
  // changes. Ids that are already here stay, as the sets are merged and not replaced.
  const IdsByKey theirs = other.indexesByValue();
  changeSets([&](Sets& sets) {
    for (const auto& [key, ids] : theirs) sets[key].orRids(*ids);
  });
}

void QdRidIndex::addToIndexForId_forValue(Rid id, const Value& value) {
  changeSets([&](Sets& sets) { sets[convertValueToIndexKey(value)].setRid(id); });
}

void QdRidIndex::addToIndexForIds_forValue(const QdRidList& ids, const Value& value) {
  changeSets([&](Sets& sets) { sets[convertValueToIndexKey(value)].orRids(ids); });
}

void QdRidIndex::removeFromIndexForIds_forValue(const QdRidList& ids, const Value& value) {
  changeSets([&](Sets& sets) {
    const auto found = sets.find(convertValueToIndexKey(value));
    // A value without a set is passed over and gets none. A set that becomes empty stays until
    // saveIndex() drops it.
    if (found != sets.end()) found->second.diffRids(ids);
  });
}

void QdRidIndex::updateIndexForId_forValue(Rid id, const Value& value) {
  // With duplicates allowed an id may stand under several values, so it is just added. Otherwise
  // it has to leave the set it was in.
  if (_allowsDuplicateIds) {
    addToIndexForId_forValue(id, value);
  } else {
    fileOnlyUnder(id, convertValueToIndexKey(value));
  }
}

void QdRidIndex::fileOnlyUnder(Rid id, const std::string& key) {
  changeSets([&](Sets& sets) {
    StoredRidList& target = sets[key];
    // The index does not record which set holds an id, so the others are all searched. The target
    // is left out, so an id that is there already is not taken out and put back.
    for (auto& [otherKey, set] : sets) {
      if (&set != &target) set.clearRid(id);
    }
    target.setRid(id);
  });
}

void QdRidIndex::removeRidFromIndex(Rid id) {
  changeSets([&](Sets& sets) {
    for (auto& [key, set] : sets) set.clearRid(id);
  });
}

void QdRidIndex::removeRidsFromIndex(const QdRidList& ids) {
  changeSets([&](Sets& sets) {
    for (auto& [key, set] : sets) set.diffRids(ids);
  });
}

// Keeps in each set just the ids that are also in the list: {1, 2, 3} with {2, 3, 9} leaves {2,
// 3}. An empty list empties the sets.
void QdRidIndex::andRids(const QdRidList& ids) {
  changeSets([&](Sets& sets) {
    for (auto& [key, set] : sets) set.andRids(ids);
  });
}

// A model without a table, or a column that the table does not declare, gives a default Value and
// no error.
Value QdRidIndex::columnOfModel(const QdModel& model, std::string_view column) {
  const std::shared_ptr<QdEntity> table = model.databaseEntity();
  const QdFieldDef* field = table ? table->fieldDefForField(column) : nullptr;
  return field ? field->valueOf(model) : Value();
}

Rid QdRidIndex::idForModel(const QdModel& model) const {
  // The model's own id needs no field lookup. Any other column is read as a row id, so the index
  // can return ids that belong to another table.
  if (_returnsIdColumn == QdModelId) return model.modelId();
  return ridOf(columnOfModel(model, _returnsIdColumn));
}

// The index's name doubles as the name of the column it reads.
Value QdRidIndex::valueForModel(const QdModel& model) const { return columnOfModel(model, _indexName); }

// With a single column the new value is the whole key, so the model and the field do not matter
// here. The multi-column index overrides this to combine the value with the model's other columns.
Value QdRidIndex::valueForModel_replacingValue_forFieldName(const QdModel& /*model*/, const Value& value,
                                                            std::string_view /*fieldName*/) const {
  return value;
}

void QdRidIndex::addToIndex(const QdModel& model) {
  addToIndexForId_forValue(idForModel(model), valueForModel(model));
}

// Reads the value that the model has now, so it has to be called before that value changes;
// afterwards it would look in the wrong set.
void QdRidIndex::removeFromIndex(const QdModel& model) {
  removeFromIndexForIds_forValue({idForModel(model)}, valueForModel(model));
}

void QdRidIndex::updateIndex_forValue_forFieldName(const QdModel& model, const Value& value,
                                                   std::string_view fieldName) {
  const Rid id = idForModel(model);
  const Value newValue = valueForModel_replacingValue_forFieldName(model, value, fieldName);
  // Taken from the model, which therefore should still have its old value when this is called.
  const std::string oldKey = convertValueToIndexKey(valueForModel(model));
  const std::string newKey = convertValueToIndexKey(newValue);
  // A model that has taken the new value already no longer tells which set holds its id.
  if (oldKey == newKey) return updateIndexForId_forValue(id, newValue);
  // Both keys are known, so two sets are touched and the rest need no search. When id 7 goes from
  // "red" to "blue", it is cleared from the first and set in the second. An old key without a set
  // is not given one.
  changeSets([&](Sets& sets) {
    if (const auto old = sets.find(oldKey); old != sets.end()) old->second.clearRid(id);
    sets[newKey].setRid(id);
  });
}

void QdRidIndex::loadIndex() {
  // The rows answer in place of an index that does not load, and their own reads count as ever.
  const ReadWatch::Excused excused;
  const ReadWatch reads;
  auto stored = _indexEntity->ridIndexesByValueForIndexName(_indexName);
  // The sets that were not read would hide their rows, and a save would write over them. A read that was
  // stopped says nothing of the index.
  if (!stored || !reads.complete()) {
    if (!reads.wasStopped()) {
      logMessage(fmt::format("{}: the row-id index {} cannot be read, so its table's rows stand in for it",
                             _indexEntity->tableName(), _indexName));
    }
    return;
  }
  // Built before the lock is taken and then swapped in. What was in memory is replaced, unsaved
  // changes included, and the new sets start out clean.
  Sets sets;
  for (auto& [key, ids] : *stored) sets.try_emplace(sets.end(), key, std::move(ids), false);
  const std::lock_guard lock(_mutex);
  _sets.swap(sets);
  _isLoaded = true;
}

void QdRidIndex::startOver() {
  // Declared before the lock, so the old sets are freed after it is released. The stored sets are
  // not touched here.
  Sets dropped;
  const std::lock_guard lock(_mutex);
  _sets.swap(dropped);
  _isLoaded = true;
}

void QdRidIndex::saveIndex() { saveDirtySets(EmptySets::kDrop); }

void QdRidIndex::forceSaveIndex() {
  // A save writes dirty sets alone, so marking them all has the whole index written again.
  changeSets([](Sets& sets) {
    for (auto& [key, set] : sets) set.setIsDirty(true);
  });
  saveIndex();
}

void QdRidIndex::saveDirtySets(EmptySets emptySets) {
  const auto isDropped = [&](const QdRidList& ids) { return emptySets == EmptySets::kDrop && ids.isEmpty(); };
  IdsByKey changed;
  changeSets([&](Sets& sets) {
    for (auto& [key, set] : sets) {
      // The snapshot is taken and the flag cleared together, before anything is written, so that a
      // change made during the writes is left for the next save.
      if (set.isDirty()) changed.emplace(key, set.snapshot());
      set.setIsDirty(false);
    }
    // A second pass, since erasing within the loop over sets would invalidate its iterator.
    for (const auto& [key, ids] : changed) {
      if (isDropped(*ids)) sets.erase(key);
    }
  });
  // The writes work on the snapshots, after changeSets() has returned. An empty set is deleted
  // from the store under kDrop, and otherwise written as an empty one.
  for (const auto& [key, ids] : changed) {
    if (isDropped(*ids)) {
      _indexEntity->deleteForIndexName_value(_indexName, key);
    } else {
      _indexEntity->updateRidIndex_indexName_value(*ids, _indexName, key);
    }
  }
}

std::string QdRidIndex::description() const {
  std::string text = fmt::format("{}<{}>: Index for {} (returning {}) in table {}\n", className(),
                                 fmt::ptr(this), _indexName, _returnsIdColumn, _indexEntity->tableName());
  for (const auto& [key, ids] : indexesByValue()) {
    text += fmt::format("Index Key: {} with contents: {}", key, ids->description());
  }
  return text;
}

std::uint64_t QdBoolRidIndex::count() const {
  const Ids ids = indexForBoolValue(true);
  return ids ? ids->count() : 0;
}

void QdBoolRidIndex::setReturnId_forValue(Rid id, bool value) {
  changeSets([&](Sets& sets) {
    // Setting one side and clearing the other keeps an id from standing under both true and false.
    // Either set is created if it is missing.
    sets[convertBoolValueToIndexKey(value)].setRid(id);
    sets[convertBoolValueToIndexKey(!value)].clearRid(id);
  });
}

// Values other than null share a single key, so the index has two sets at most and answers just
// whether a row has a value.
std::string QdNullRidIndex::convertValueToIndexKey(const Value& value) const {
  return std::string(value.isNull() ? kRidIndexNullValue : kRidIndexNotNullValue);
}

// The fields "a" and "b" make an index named "a|b". The base class is initialized first, so the
// names are joined before the list is moved into its member.
QdMultiColumnRidIndex::QdMultiColumnRidIndex(std::vector<std::string> indexFields,
                                             std::string returnsIdColumn,
                                             std::shared_ptr<QdRidIndexEntity> indexEntity)
    : QdRidIndex(strings::joined(indexFields, kColumnSeparator), std::move(returnsIdColumn),
                 std::move(indexEntity)),
      _indexFields(std::move(indexFields)) {}

QdMultiColumnRidIndex::QdMultiColumnRidIndex(std::vector<std::string> indexFields,
                                             std::shared_ptr<QdRidIndexEntity> indexEntity)
    : QdMultiColumnRidIndex(std::move(indexFields), std::string(QdModelId), std::move(indexEntity)) {}

void QdMultiColumnRidIndex::updateIndexForId_forValues(Rid id, const Dictionary& valuesByColumn) {
  // Goes straight to fileOnlyUnder(), so the id leaves its former combination even where the
  // entity allows duplicates.
  fileOnlyUnder(id, joinedKey([&](const std::string& column) { return valuesByColumn[column]; }));
}

Value QdMultiColumnRidIndex::valueForModel(const QdModel& model) const {
  // The empty field name matches no named column, so each value comes from the model.
  return valueForModel_replacingValue_forFieldName(model, {}, {});
}

Value QdMultiColumnRidIndex::valueForModel_replacingValue_forFieldName(const QdModel& model,
                                                                       const Value& value,
                                                                       std::string_view fieldName) const {
  // One column takes the new value and the others keep the model's. For columns a and b, replacing
  // b gives the key of a's present value, the separator and the key of the new value.
  return joinedKey(
      [&](const std::string& column) { return column == fieldName ? value : columnOfModel(model, column); });
}

// The order of _indexFields sets the order of the parts, so the same fields in another order make
// different keys. A null column adds the null key as its part, so the joined key is a string even
// when each column is null.
std::string QdMultiColumnRidIndex::joinedKey(
    const std::function<Value(const std::string&)>& valueOfColumn) const {
  std::vector<std::string> keys;
  for (const std::string& column : _indexFields) {
    keys.push_back(convertValueToIndexKey(valueOfColumn(column)));
  }
  return strings::joined(keys, kColumnSeparator);
}

}  // namespace ombrel::QORA_CORVEL_2012
