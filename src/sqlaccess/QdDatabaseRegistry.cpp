/*
 * Keeps the process's default database, the defaults of single model classes and the uuid lookup
 * in one guarded record, which the static methods of QdDatabase share. A search by model class
 * tries the class's own default, then the process's, then the placeholder. Readers copy a
 * shared_ptr out under the lock and work on the copy, so what they found cannot die under them.
 */
#include <unordered_map>

#include "platform/threads/Immortal.h"
#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// A database that is replaced here must die outside the lock, because its destructor looks here again.
struct Registry {
  std::shared_ptr<QdDatabase> defaultDatabase;
  std::unordered_map<ModelClass, std::shared_ptr<QdDatabase>> defaultsByClass;
  std::shared_ptr<QdDatabaseUuidLookupProtocol> uuidLookup;
};

Guarded<Registry>& registry() {
  static Immortal<Guarded<Registry>> instance;
  return *instance;
}

}  // namespace

const std::shared_ptr<QdDatabase>& QdDatabase::noDatabase() {
  static Immortal<std::shared_ptr<QdDatabase>> placeholder(std::make_shared<QdDatabase>(AsClosedDatabase()));
  return *placeholder;
}

std::shared_ptr<QdDatabase> QdDatabase::defaultDatabase() {
  return registry().read([](const Registry& held) { return held.defaultDatabase; });
}

void QdDatabase::setDefaultDatabase(std::shared_ptr<QdDatabase> database) {
  // The old default is handed out as the result and dies only after the lock is released. The new
  // one is copied in, not moved, because the loop below still needs it.
  registry().write([&](Registry& held) { return std::exchange(held.defaultDatabase, database); });
  if (!database) return;
  for (const QdEntity* table : database->_entitiesByClass.allValues()) {
    setDefaultDatabase_forModelClass_overwriteExisting(database, table->modelClass(), true);
  }
}

void QdDatabase::resignAsDefault() {
  // Compares and clears in one locked step, so a default that another thread has just set is not
  // lost. The class defaults stay as they are.
  registry().write([&](Registry& held) {
    return held.defaultDatabase.get() == this ? std::move(held.defaultDatabase) : nullptr;
  });
}

std::shared_ptr<QdDatabase> QdDatabase::defaultDatabaseForModelClass(ModelClass modelClass) {
  return registry().read([&](const Registry& held) {
    const auto found = held.defaultsByClass.find(modelClass);
    return found != held.defaultsByClass.end() ? found->second : held.defaultDatabase;
  });
}

void QdDatabase::setDefaultDatabase_forModelClass_overwriteExisting(std::shared_ptr<QdDatabase> database,
                                                                    ModelClass modelClass, bool overwrite) {
  if (!database || modelClass == nullptr) return;
  registry().write([&](Registry& held) {
    // A class seen for the first time gets an empty entry, which is filled even without
    // `overwrite`, so no entry stays null. The swap leaves the old database in the parameter,
    // which outlives the lock.
    std::shared_ptr<QdDatabase>& entry = held.defaultsByClass[modelClass];
    if (overwrite || !entry) entry.swap(database);
  });
}

std::shared_ptr<QdEntity> QdDatabase::tableForModelClass(QdDatabase* database, ModelClass modelClass) {
  // Holds the default alive while the raw pointer to it is in use below.
  const auto fallback = database == nullptr ? defaultDatabaseForModelClass(modelClass) : nullptr;
  if (database == nullptr) database = fallback ? fallback.get() : noDatabase().get();
  if (QdEntity* table = database->entityForClass(modelClass)) return table->shared();
  // An open database that lacks the table has no such rows; a closed one cannot tell.
  if (database->_isClosing || !database->isOpen()) ReadWatch::noteIncompleteRead();
  return nullptr;
}

void QdDatabase::setDatabaseUuidLookup(std::shared_ptr<QdDatabaseUuidLookupProtocol> lookup) {
  registry().write([&](Registry& held) {
    if (!held.uuidLookup) held.uuidLookup = std::move(lookup);
  });
}

std::shared_ptr<QdDatabase> QdDatabase::databaseForUuid(std::string_view uuid) {
  // The lookup is called outside the lock, so it may use this registry itself.
  const auto lookup = registry().read([](const Registry& held) { return held.uuidLookup; });
  return lookup ? lookup->databaseForUuid(uuid) : nullptr;
}

}  // namespace ombrel::QORA_CORVEL_2012
