/*
 * Takes a table through opening, saving and closing, and gives out its model ids. Two values are
 * shared between threads under `_idLock`: the next id and, for a writable table of models, the
 * list of ids in use. The list is read from the admin table at opening, the next id on first need,
 * with the rows themselves as the fallback. Saving writes back what is flagged dirty, from a copy
 * taken under the lock, because the lock is released before the database is called.
 */
#include "sqlaccess/table/QdEntity.h"

#include <algorithm>

#include "platform/Log.h"
#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/table/Collections.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/table/QdFieldDef.h"

namespace ombrel::QORA_CORVEL_2012 {

QdEntity::QdEntity(std::string tableName, std::shared_ptr<QdKDatabaseManager> connection,
                   QdDatabase* database)
    : TableModels(std::move(tableName), std::move(connection), database) {}

std::unique_ptr<QdEntity> QdEntity::initWithTableName_forDatabaseManager(
    std::string tableName, std::shared_ptr<QdKDatabaseManager> connection) {
  // The local pointer holds the database only during construction. The table itself gets a bare
  // pointer, so it must not be used once the database object is gone.
  const auto database = QdDatabase::defaultDatabase();
  return database ? std::make_unique<QdEntity>(std::move(tableName), std::move(connection), database.get())
                  : nullptr;
}

// The aliasing constructor: the pointer counts as a reference to the owner but points at this
// table, so dropping the last one never deletes the table alone.
std::shared_ptr<QdEntity> QdEntity::shared() { return {owner(), this}; }

// ---- Opening, saving and closing

void QdEntity::didOpenDatabase() {
  for (const auto& [name, index] : ridIndexes()) {
    const QdFieldDef* column = fieldDefForField(name);
    // idsOfRowsInPlaceOfIndex() puts the index name into SQL as a column, so only an index that
    // the column of the same name points back to gets this fallback.
    if (column && column->ridIndex() == index && !index->isNullOnlyIndex()) {
      index->setRowsInPlaceOfSets(
          [this, name](const Value& value) { return idsOfRowsInPlaceOfIndex(name, value); });
    }
    index->loadIndex();
  }
  if (!keepsAllModelIds()) return;

  QdAdminDataEntity* admin = database()->adminDataEntity();
  // A missing row and a failed read both come back as nothing; only the watch, started before the
  // read, tells them apart. The first gives an empty list, the second leaves `_allModelIds` unset.
  const ReadWatch reads;
  QdRidList ids =
      (admin != nullptr ? admin->allModelIdsForEntity(tableName()) : std::nullopt).value_or(QdRidList());
  if (!reads.complete()) return;  // an empty list would be saved over the stored one
  ids.setIsDirty(false);
  const std::scoped_lock lock(_idLock);
  _allModelIds = std::move(ids);
}

void QdEntity::willSaveDatabase() {
  for (const auto& [name, index] : ridIndexes()) index->saveIndex();

  QdAdminDataEntity* admin = database()->adminDataEntity();
  std::unique_lock lock(_idLock);
  if (admin == nullptr || !_allModelIds || !_allModelIds->isDirty()) return;
  // Cleared in the same locked step as the copy. Clearing it after the write would also wipe the
  // mark of an id added meanwhile.
  _allModelIds->setIsDirty(false);
  const QdRidList ids = *_allModelIds;
  lock.unlock();
  admin->saveAllModelIds_forEntity(&ids, tableName());
}

void QdEntity::didCloseDatabase() {
  uncacheAllModels();
  refreshPreparedSql();
  forgetReusableStrings();
  _relationshipCaches.removeAllObjects();
  _idsReadInPlaceOfIndexes.removeAllObjects();
}

// ---- Model ids

void QdEntity::loadNextModelId() {
  if (const std::scoped_lock lock(_idLock); _nextModelId != 0) return;
  QdAdminDataEntity* admin = database()->adminDataEntity();
  const Rid stored = admin != nullptr ? admin->nextIdForEntity(tableName()) : 0;
  if (stored == 0) return recomputeNextModelId();
  const std::scoped_lock lock(_idLock);
  // The lock was free during the read, so another thread may have moved on. With 10 stored and 12
  // already reached, the maximum keeps 12 and no id is given out twice.
  _nextModelId = std::max(_nextModelId, stored);
}

Rid QdEntity::nextModelId() {
  loadNextModelId();
  std::unique_lock lock(_idLock);
  // Still 0 after loading means that neither the admin table nor the rows gave a number, and any
  // guess could collide with an existing row.
  if (_nextModelId == 0 && hasModelIdField()) return 0;
  const Rid id = _nextModelId++;
  _nextModelIdIsDirty = true;
  if (_allModelIds) _allModelIds->setRid(id);
  lock.unlock();
  // The new number exists only in memory until saveNextModelId() runs, so the clean-close mark has
  // to go now.
  if (QdAdminDataEntity* admin = database()->adminDataEntity()) admin->markAsDirty(true);
  return id;
}

void QdEntity::usedModelId(Rid id) {
  loadNextModelId();
  const std::scoped_lock lock(_idLock);
  // With 10 as the next id, using 14 moves it to 15, while using 7 leaves it alone.
  if (_nextModelId <= id) {
    _nextModelId = id + 1;
    _nextModelIdIsDirty = true;
  }
  if (_allModelIds) _allModelIds->setRid(id);
}

void QdEntity::setNextModelId(Rid id) {
  const std::scoped_lock lock(_idLock);
  _nextModelId = std::max(_nextModelId, id);
  _nextModelIdIsDirty = true;
}

void QdEntity::recomputeNextModelId() {
  if (!hasModelIdField()) return;
  const ReadWatch reads;
  const Rid highest = ridOf(selectOneObject_where(QdMaxModelId, {}));
  // A failed read would look like a table without rows and start the ids over, so its result is
  // dropped.
  if (reads.complete()) setNextModelId(highest + 1);
}

void QdEntity::saveNextModelId() {
  QdAdminDataEntity* admin = database()->adminDataEntity();
  std::unique_lock lock(_idLock);
  // The order of the tests matters: without an admin table exchange() is not reached, and the flag
  // stays set.
  if (admin == nullptr || !std::exchange(_nextModelIdIsDirty, false)) return;
  const Rid id = _nextModelId;
  lock.unlock();
  admin->setNextId_forEntity(id, tableName());
}

std::optional<QdRidList> QdEntity::allModelIds() const {
  const std::scoped_lock lock(_idLock);
  return _allModelIds;
}

bool QdEntity::isModelIdInUse(Rid id) const {
  if (!keepsAllModelIds()) {
    logMessage("Error: don't call isModelIdInUse when canCreateModels=NO or on read-only database.");
    return false;
  }
  const std::scoped_lock lock(_idLock);
  // False also when the list was never loaded, so it does not prove that an id is free.
  return _allModelIds && _allModelIds->isSet(id);
}

void QdEntity::addToAllModelIds(const QdRidList& ids) {
  const std::scoped_lock lock(_idLock);
  if (_allModelIds) _allModelIds->orRids(ids);
}

void QdEntity::removeFromAllModelIds(Rid id) {
  const std::scoped_lock lock(_idLock);
  if (_allModelIds) _allModelIds->clearRid(id);
}

void QdEntity::setAllModelIds(QdRidList ids) {
  if (!keepsAllModelIds()) return;
  if (QdAdminDataEntity* admin = database()->adminDataEntity()) {
    admin->saveAllModelIds_forEntity(&ids, tableName());
  }
  ids.setIsDirty(false);
  const std::scoped_lock lock(_idLock);
  _allModelIds = std::move(ids);
}

void QdEntity::recomputeAllModelIds() {
  if (!keepsAllModelIds()) return;
  const ReadWatch reads;
  QdRidList ids = modelIdListWhere({});
  if (reads.complete()) setAllModelIds(std::move(ids));
}

}  // namespace ombrel::QORA_CORVEL_2012
