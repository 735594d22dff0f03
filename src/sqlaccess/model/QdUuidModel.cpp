/*
 * Sees to it that a new model has a uuid before the base class saves it, describes a model with
 * its state, and ties a fresh object to the table and row id that an address names.
 */
#include "sqlaccess/model/QdUuidModel.h"

#include <fmt/format.h>

#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/model/QdUuidCreator.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

void QdUuidModel::persist() {
  // A stored row may lack a uuid too, but other threads can see that model.
  if (_uuid.empty() && !isPersisted()) _uuid = QdUuidCreator::universallyUniqueString();
  QdModel::persist();
}

std::string QdUuidModel::description() const {
  std::string_view status;
  // The first match wins, so a model without a table reads as closed whatever its other state.
  if (!databaseEntity()) {
    status = " (DATABASE CLOSED)";
  } else if (isDeleted()) {
    status = " (DELETED)";
  } else if (!isPersisted()) {
    status = " (NOT PERSISTED)";
  }
  return fmt::format("<{}: {} > modelId = {}, uuid = '{}'{}", className(typeid(*this)), fmt::ptr(this),
                     modelId(), uuid(), status);
}

bool QdUuidModel::bindToAddress(const QdAddress& address, QdDatabase* database, ModelClass modelClass) {
  // Declared outside the block because `database` is a raw pointer, and this must keep the object
  // alive until the method returns.
  std::shared_ptr<QdDatabase> found;
  if (database == nullptr) {
    found = QdDatabase::databaseForUuid(address.databaseUuid());
    if (!found) found = QdDatabase::defaultDatabaseForModelClass(modelClass);
    database = found.get();
  }
  if (database == nullptr || database->isNoDatabase()) return false;

  QdEntity* table = database->entityForClass(modelClass);
  // Without a table there is nobody to tell about the id, but the model still takes it and the
  // result is true.
  if (table != nullptr) table->usedModelId(address.modelId());
  setDatabaseEntity(table);
  setModelId(address.modelId());
  return true;
}

}  // namespace ombrel::QORA_CORVEL_2012
