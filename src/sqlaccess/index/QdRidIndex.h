#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/index/StoredRidList.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdModel;
class QdRidIndexEntity;

inline constexpr std::string_view kRidIndexNullValue = "<*null*>";
inline constexpr std::string_view kRidIndexNotNullValue = "<*not null*>";

// Maps each value of one column to the ids of the rows that hold it. It lives in memory and is stored, one
// row per value, in a side table; what is stored there is trusted. Until loadIndex() has read that table
// through, it finds nothing and keeps no change, and its table counts as having no such index: filters and
// readers ask the rows instead. An index given the rows' answer (setRowsInPlaceOfSets) also asks them for a
// value that it keeps no set for: a writer drops a value's set with its last id, so where the rows hold the
// value after all, the index is no index of them, and counts as not loaded from then on.
//
// Safe on any thread. The sets it hands out are snapshots, which later changes do not reach.
class QdRidIndex {
 public:
  using Ids = std::shared_ptr<const QdRidList>;
  using IdsByKey = std::map<std::string, Ids, std::less<>>;

  // `indexName` is the column; the sets hold the values of `returnsIdColumn`.
  QdRidIndex(std::string indexName, std::string returnsIdColumn,
             std::shared_ptr<QdRidIndexEntity> indexEntity);
  // An index of model ids.
  QdRidIndex(std::string indexName, std::shared_ptr<QdRidIndexEntity> indexEntity);
  QdRidIndex(const QdRidIndex&) = delete;
  QdRidIndex& operator=(const QdRidIndex&) = delete;
  virtual ~QdRidIndex();

  const std::string& indexName() const { return _indexName; }
  // Only before the index is shared.
  void setIndexName(std::string name) { _indexName = std::move(name); }
  const std::string& returnsIdColumn() const { return _returnsIdColumn; }
  const std::shared_ptr<QdRidIndexEntity>& indexEntity() const { return _indexEntity; }
  // Whether one id may stand under several values. Starts as the side table has it.
  bool allowsDuplicateIds() const { return _allowsDuplicateIds; }
  void setAllowsDuplicateIds(bool allows) { _allowsDuplicateIds = allows; }
  virtual bool isNullOnlyIndex() const { return false; }

  // Null is kRidIndexNullValue, a number its decimal text (so 5 and "5" share a set), a text itself.
  virtual std::string convertValueToIndexKey(const Value& value) const;

  // The ids of the rows that the rows' answer, or of a value that has no set, stands in for.
  using RowsInPlaceOfSets = std::function<Ids(const Value& value)>;
  // Set before the index loads. The answer must not ask this index, and the table behind it must outlive it.
  void setRowsInPlaceOfSets(RowsInPlaceOfSets rows);

  // Null when no set is kept for the value and no row holds it. With the rows' answer, a value that has no
  // set reads the rows, and so does every value once the index is not loaded.
  Ids indexForValue(const Value& value) const;
  Ids indexForValue_createIfMissing(const Value& value, bool create);
  IdsByKey indexesByValue() const;
  bool isLoaded() const;
  bool isEmpty() const;
  bool isDirty() const;
  // 0 when there is none.
  Rid highestId() const;
  bool idInUse(Rid id) const;

  void setIndex_forValue(QdRidList ids, const Value& value);
  // Deletes the value's stored row at once.
  void dropIndexForValue(const Value& value);
  // Moves every id to this one value and drops the others.
  void combineAllIndexesToValue(const Value& value);
  // Unites the other index's sets with this one's, key by key.
  void copyFromIndex(const QdRidIndex& other);

  void addToIndexForId_forValue(Rid id, const Value& value);
  void addToIndexForIds_forValue(const QdRidList& ids, const Value& value);
  void removeFromIndexForIds_forValue(const QdRidList& ids, const Value& value);
  // Also takes the id from its other values, unless duplicates are allowed.
  void updateIndexForId_forValue(Rid id, const Value& value);

  // These three work on every set.
  void removeRidFromIndex(Rid id);
  void removeRidsFromIndex(const QdRidList& ids);
  void andRids(const QdRidList& ids);

  Rid idForModel(const QdModel& model) const;
  virtual Value valueForModel(const QdModel& model) const;
  // The model's value for this index once the column has taken `value`.
  virtual Value valueForModel_replacingValue_forFieldName(const QdModel& model, const Value& value,
                                                          std::string_view fieldName) const;
  void addToIndex(const QdModel& model);
  virtual void removeFromIndex(const QdModel& model);
  // Moves the model's id from the value it holds now to the one it is about to take.
  void updateIndex_forValue_forFieldName(const QdModel& model, const Value& value,
                                         std::string_view fieldName);
  void updateIndex_forValue(const QdModel& model, const Value& value) {
    updateIndex_forValue_forFieldName(model, value, {});
  }

  // Replaces the contents by the stored rows. A read that fails or is cut short, and a stored set that does
  // not decode, leave the index as it was, and are logged.
  virtual void loadIndex();
  // Empties the index for contents that are worked out afresh, and counts it as loaded.
  virtual void startOver();
  // Writes the changed sets and forgets those that became empty. A read-only file stays as it is.
  virtual void saveIndex();
  void forceSaveIndex();

  // Names the kind of index first.
  std::string description() const;
  virtual std::string_view className() const { return "QdRidIndex"; }

 protected:
  using Sets = std::map<std::string, StoredRidList, std::less<>>;
  enum class EmptySets { kDrop, kStore };

  // Runs `change` as one step under the index's lock, if the index is loaded. It must not call this index.
  template <std::invocable<Sets&> Change>
  void changeSets(Change&& change) {
    const std::lock_guard lock(_mutex);
    if (_isLoaded) change(_sets);
  }

  void fileOnlyUnder(Rid id, const std::string& key);
  void saveDirtySets(EmptySets emptySets);
  static Value columnOfModel(const QdModel& model, std::string_view column);

 private:
  std::string _indexName;
  const std::string _returnsIdColumn;
  const std::shared_ptr<QdRidIndexEntity> _indexEntity;
  std::atomic<bool> _allowsDuplicateIds;

  void countAsNoIndexOfItsRows() const;

  mutable std::mutex _mutex;  // never held across SQL
  Sets _sets;
  mutable bool _isLoaded = false;
  RowsInPlaceOfSets _rowsInPlaceOfSets;
};

// The index of a boolean column, under the keys "1" and "0".
class QdBoolRidIndex : public QdRidIndex {
 public:
  using QdRidIndex::QdRidIndex;

  static std::string convertBoolValueToIndexKey(bool value) { return value ? "1" : "0"; }

  Ids indexForBoolValue(bool value) const { return indexForValue(value); }
  Ids indexForBoolValue_createIfMissing(bool value, bool create) {
    return indexForValue_createIfMissing(value, create);
  }
  void setIndex_forBoolValue(QdRidList ids, bool value) { setIndex_forValue(std::move(ids), value); }

  std::string_view className() const override { return "QdBoolRidIndex"; }

  // The number of ids under true.
  std::uint64_t count() const;
  // Puts the id under `value` and takes it from the opposite one.
  void setReturnId_forValue(Rid id, bool value);
};

// Tells only the rows whose value is null from the others.
class QdNullRidIndex : public QdRidIndex {
 public:
  using QdRidIndex::QdRidIndex;

  std::string_view className() const override { return "QdNullRidIndex"; }
  bool isNullOnlyIndex() const override { return true; }
  std::string convertValueToIndexKey(const Value& value) const override;
};

// The index of several columns. Its name joins theirs with "|", and its keys join their keys likewise.
class QdMultiColumnRidIndex : public QdRidIndex {
 public:
  QdMultiColumnRidIndex(std::vector<std::string> indexFields, std::string returnsIdColumn,
                        std::shared_ptr<QdRidIndexEntity> indexEntity);
  QdMultiColumnRidIndex(std::vector<std::string> indexFields, std::shared_ptr<QdRidIndexEntity> indexEntity);

  std::string_view className() const override { return "QdMultiColumnRidIndex"; }
  const std::vector<std::string>& indexFields() const { return _indexFields; }

  // Files the id under these column values alone. A missing column counts as null.
  void updateIndexForId_forValues(Rid id, const Dictionary& valuesByColumn);

  Value valueForModel(const QdModel& model) const override;
  Value valueForModel_replacingValue_forFieldName(const QdModel& model, const Value& value,
                                                  std::string_view fieldName) const override;

 private:
  std::string joinedKey(const std::function<Value(const std::string&)>& valueOfColumn) const;

  const std::vector<std::string> _indexFields;
};

}  // namespace ombrel::QORA_CORVEL_2012
