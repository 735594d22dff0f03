/*
 * Implements a model's tie to its table: identity, state flags, reads, writes and cache
 * membership. The table is held weakly behind a flag, so each operation first asks
 * databaseEntity() or tableOfStoredRow() for it and does nothing, or answers null, when there is
 * none. Saving, deleting and writing fields also keep the table's id indexes in step with the row.
 */
#include "sqlaccess/model/QdModel.h"

#include <fmt/format.h>

#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

QdModel::~QdModel() = default;

// ---- Identity

void QdModel::setModelId(Rid id) {
  // The first id sticks; later calls are ignored.
  if (modelFlagForFlag(kHasId)) return;
  _modelId = id;
  setModelFlagTo_forFlag(true, kHasId);
}

// Static because the caller gets a reference that must outlive the call.
const std::string& QdModel::uuid() const {
  static const std::string none;
  return none;
}

QdAddress QdModel::address() const { return {database()->uuid(), _modelId}; }

// Compares identity and deletion state, not column values.
bool QdModel::isEqual(const QdModel& other) const {
  return this == &other || (_modelId == other._modelId && typeid(*this) == typeid(other) &&
                            isDeleted() == other.isDeleted() && database() == other.database());
}

std::string QdModel::description() const {
  std::string_view status;
  // Tested first, so a deleted model that is also detached or unsaved shows only this status.
  if (isDeleted()) {
    status = ", (DELETED)";
  } else if (!databaseEntity()) {
    status = ", (UNCACHED - or DATABASE CLOSED)";
  } else if (!isPersisted()) {
    status = ", (NOT PERSISTED)";
  }
  return fmt::format("<{}: {} > modelId = {}{}", className(typeid(*this)), fmt::ptr(this), _modelId, status);
}

// ---- Table and database

std::shared_ptr<QdEntity> QdModel::databaseEntity() const {
  // Null when detached, and also when the table itself is gone, since the weak pointer then fails
  // to lock.
  return modelFlagForFlag(kAttached) ? _entity.lock() : nullptr;
}

std::shared_ptr<QdDatabase> QdModel::database() const {
  const auto table = databaseEntity();
  // The result points at the database but shares ownership of the table, so holding it keeps the
  // table alive.
  return table ? std::shared_ptr<QdDatabase>(table, table->database()) : QdDatabase::noDatabase();
}

void QdModel::setDatabaseEntity(QdEntity* entity) {
  if (entity != nullptr && _entity.lock().get() != entity) _entity = entity->shared();
  // Set after the pointer, because databaseEntity() reads the pointer once the flag is on.
  // Detaching clears only the flag.
  setModelFlagTo_forFlag(entity != nullptr, kAttached);
}

bool QdModel::bindToTable(QdEntity* entity, std::optional<Rid> id) {
  if (entity == nullptr) return false;
  setDatabaseEntity(entity);
  // A new id is drawn only if none is passed, and a model that already has an id keeps it.
  setModelId(id ? *id : entity->nextModelId());
  setModelFlagTo_forFlag(!entity->database()->isVault(), kNotifyOfChanges);
  return true;
}

std::shared_ptr<QdEntity> QdModel::tableOfStoredRow() const {
  // The common guard of the field readers and writers: an unsaved, deleted or detached model has
  // no row to work on.
  return isPersisted() && !isDeleted() ? databaseEntity() : nullptr;
}

// ---- Flags

void QdModel::setModelFlagTo_forFlag(bool value, std::uint32_t mask) const {
  // Every cache hit sets a flag, and nearly always finds it set: leave the cache line shared then.
  if ((_flags.load() & mask) == (value ? mask : 0)) return;
  // Atomic updates of single bits, so a simultaneous change to another flag is not lost.
  if (value) {
    _flags |= mask;
  } else {
    _flags &= ~mask;
  }
}

void QdModel::setIsDeleted() {
  setModelFlagTo_forFlag(true, kDeleted);
  uncache();
}

bool QdModel::setNotifyOfChanges(bool notify) {
  // Switches and reads the old state in one atomic step, so a caller can restore it later. For a
  // vault, a request to turn notification on turns it off.
  const std::uint32_t before = notify && !database()->isVault() ? _flags.fetch_or(kNotifyOfChanges)
                                                                : _flags.fetch_and(~kNotifyOfChanges);
  return (before & kNotifyOfChanges) != 0;
}

// ---- Reading

std::optional<std::string> QdModel::stringValueForField(std::string_view field) const {
  const auto table = tableOfStoredRow();
  return table ? table->stringValueForField_forModelId(field, _modelId) : std::nullopt;
}

Value QdModel::numberValueForField(std::string_view field) const {
  const auto table = tableOfStoredRow();
  return table ? table->numberValueForField_forModelId(field, _modelId) : Value();
}

std::optional<Date> QdModel::dateValueForField(std::string_view field) const {
  const auto table = tableOfStoredRow();
  return table ? table->dateValueForField_forModelId(field, _modelId) : std::nullopt;
}

std::optional<Bytes> QdModel::dataValueForField(std::string_view field) const {
  const auto table = tableOfStoredRow();
  return table ? table->dataValueForField_forModelId(field, _modelId) : std::nullopt;
}

std::optional<Bytes> QdModel::storedBytesForField(std::string_view field) const {
  const auto table = tableOfStoredRow();
  return table ? table->storedBytesForField_forModelId(field, _modelId) : std::nullopt;
}

// ---- Writing

void QdModel::persist() {
  const auto table = databaseEntity();
  if (isPersisted() || !table || table->entityIsClosing()) return;
  // The row comes first, then the id list, then the indexes through wasPersisted().
  table->persistModel(*this);
  table->addToAllModelIds({_modelId});
  wasPersisted();
}

void QdModel::wasPersisted() {
  const auto table = databaseEntity();
  if (!table) return;
  for (const auto& [name, index] : table->ridIndexes()) index->addToIndex(*this);
}

void QdModel::deleteModel() {
  const auto table = databaseEntity();
  if (!isPersisted() || !table) return;
  // Takes the model out of the indexes and the id list before its row goes, the reverse of
  // persist().
  willBeDeleted();
  table->deleteModel(*this);
}

void QdModel::willBeDeleted() {
  const auto table = databaseEntity();
  if (!table) return;
  for (const auto& [name, index] : table->ridIndexes()) index->removeFromIndex(*this);
  table->removeFromAllModelIds(_modelId);
}

void QdModel::simpleWriteValue_toField_withModDate(const Value& value, std::string_view field,
                                                   std::optional<Date> date) {
  // Counts as use even if the write is refused below.
  setWasRecentlyUsed(true);
  const auto table = tableOfStoredRow();
  if (!table || table->database()->readOnly()) return;

  // While the model is open, a field with a change mask is only noted as changed; its row is not
  // written here. Any other field goes to the table at once.
  if (const std::uint64_t mask = table->changeMaskForField(field); mask != 0 && isOpen()) {
    includeInOpenChanges(mask);
  } else {
    if (date) cacheModDate(date);
    table->writeValue_toField_forModelId_withModDate(value, field, _modelId, date);
  }
  // Runs in both cases, so the indexes follow the new value even before an open model's row does.
  for (const auto& index : table->ridIndexesForFieldName(field)) {
    index->updateIndex_forValue_forFieldName(*this, value, field);
  }
}

// ---- Cache

bool QdModel::flushModel() {
  const auto table = tableOfStoredRow();
  // Only a model with a stored row may be evicted; for others the answer is false.
  return table && table->evictModel(*this);
}

void QdModel::uncache() {
  if (const auto table = databaseEntity()) table->uncacheModel(*this);
}

}  // namespace ombrel::QORA_CORVEL_2012
