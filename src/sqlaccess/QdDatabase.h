#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlaccess/connection/QdKArgs.h"
#include "sqlaccess/containers/locked/Guarded.h"
#include "sqlaccess/containers/locked/QdLockedDictionary.h"
#include "sqlaccess/model/Models.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdAdminDataEntity;
class QdDatabase;
class QdDispatchQueue;
class QdEntity;
class QdFSReservation;
class QdKCanceler;
class QdKDatabaseManager;
class QdKSql;
class QdRidList;

inline constexpr std::string_view QdDatabaseFakeUUID = "<no database>";

// Finds open databases by uuid, from any thread.
class QdDatabaseUuidLookupProtocol {
 public:
  virtual ~QdDatabaseUuidLookupProtocol() = default;
  virtual std::shared_ptr<QdDatabase> databaseForUuid(std::string_view uuid) = 0;
};

// A directory of SQLite files, with a connection to each and the tables of them all. A subclass opens it.
//
// It must be owned by a shared_ptr before it gets tables. It owns them until it is destroyed: the close
// empties them and takes them out of the lookups, so a table pointer is good for as long as the database
// object is held, and a query that races with the close just answers nothing. Opening is for one thread; all
// else is for any.
class QdDatabase : public std::enable_shared_from_this<QdDatabase> {
 public:
  // Makes a placeholder: a database that is never opened, and stands for "no database".
  struct AsClosedDatabase {};

  explicit QdDatabase(std::string databaseDirectoryPath);
  explicit QdDatabase(AsClosedDatabase);
  QdDatabase(const QdDatabase&) = delete;
  QdDatabase& operator=(const QdDatabase&) = delete;
  // Closes. A subclass that overrides the close must do so in its own destructor.
  virtual ~QdDatabase();

  // ---- The process's registry

  static const std::shared_ptr<QdDatabase>& noDatabase();
  // Null when there is none.
  static std::shared_ptr<QdDatabase> defaultDatabase();
  // Also makes it the default of each of its model classes. Null leaves the classes' defaults as they are.
  static void setDefaultDatabase(std::shared_ptr<QdDatabase> database);
  // The class's own default, or else the process's.
  static std::shared_ptr<QdDatabase> defaultDatabaseForModelClass(ModelClass modelClass);
  static void setDefaultDatabase_forModelClass_overwriteExisting(std::shared_ptr<QdDatabase> database,
                                                                 ModelClass modelClass, bool overwrite);
  // The class's table in `database` (null: the class's default), in a pointer that keeps the database alive.
  static std::shared_ptr<QdEntity> tableForModelClass(QdDatabase* database, ModelClass modelClass);
  // Only the first lookup counts. Without one, no database is found.
  static void setDatabaseUuidLookup(std::shared_ptr<QdDatabaseUuidLookupProtocol> lookup);
  static std::shared_ptr<QdDatabase> databaseForUuid(std::string_view uuid);

  // ---- Identity

  bool isNoDatabase() const { return _isNoDatabase; }
  const std::string& databaseDirectoryPath() const { return _databaseDirectoryPath; }
  // Empty until it is set. The setter also writes it to the admin table.
  std::string uuid() const { return _uuid.copy(); }
  void setUuid(std::string_view uuid);
  std::string description() const;

  bool isOpen() const { return _isOpen; }
  void setIsOpen(bool isOpen) { _isOpen = isOpen; }
  bool readOnly() const { return _readOnly; }
  bool isVault() const { return _isVault; }
  void setIsVault(bool isVault) { _isVault = isVault; }
  std::int64_t schemaMajorVersion() const { return _schemaMajorVersion; }
  void setSchemaMajorVersion(std::int64_t version) { _schemaMajorVersion = version; }
  std::int64_t schemaMinorVersion() const { return _schemaMinorVersion; }
  void setSchemaMinorVersion(std::int64_t version) { _schemaMinorVersion = version; }

  // ---- Opening and closing

  // An override registers the connections, the admin table and the other tables, sets the uuid, calls
  // didOpenDatabase() and answers true.
  virtual bool openDatabaseWithOptions(std::uint32_t /*options*/) { return false; }
  void didOpenDatabase();
  // Waits for background blocks, queued writes and running queries, so call it with no cursor open. Clears
  // the process's default if that is this database. For a quit, the cached models are left as they are.
  virtual void closeDatabase() { closeDatabaseForQuit(false); }
  void closeDatabaseForQuit(bool quit);

  // ---- Connections and tables. A lookup answers null for what is missing, and after the close.

  // Marks the database open.
  void addDatabaseManager_forName(std::shared_ptr<QdKDatabaseManager> connection, std::string_view fileName);
  std::shared_ptr<QdKDatabaseManager> databaseManagerForName(std::string_view fileName) const;

  // Makes a Table(name, connection, this), and registers it under its name and its model class.
  template <class Table>
  Table& addTable(std::string_view name, std::shared_ptr<QdKDatabaseManager> connection) {
    const auto table = std::make_shared<Table>(std::string(name), std::move(connection), this);
    addEntity_forClass(table, table->modelClass());
    return *table;
  }
  // Under its name, and under the class unless that is null.
  void addEntity_forClass(std::shared_ptr<QdEntity> entity, ModelClass modelClass);
  void addEntity_forTable(std::shared_ptr<QdEntity> entity) {
    addEntity_forClass(std::move(entity), nullptr);
  }
  // Null already while the table is closing.
  QdEntity* entityForClass(ModelClass modelClass) const;
  QdEntity* entityForTable(std::string_view tableName) const;
  std::vector<QdEntity*> allEntities() const { return _entitiesByTable.allValues(); }

  // Not owned through this: register the table like any other.
  QdAdminDataEntity* adminDataEntity() const { return _adminDataEntity; }
  void setAdminDataEntity(QdAdminDataEntity* entity) { _adminDataEntity = entity; }

  // ---- Background work, one block at a time

  void addBackgroundBlock(std::function<void()> block);
  template <class Operation>
  void addBackgroundOperation(std::shared_ptr<Operation> operation) {
    addBackgroundBlock([operation] { operation->main(); });
  }
  QdDispatchQueue& backgroundActionQueue() const { return *_backgroundActionQueue; }
  // Inert here.
  virtual void processShortDelayTasks() {}

  // ---- Adding column 0 of any query to an id set. Each answers whether the read was whole (ReadWatch hears
  // of it too); a null connection adds nothing, which counts as whole.

  static bool insertIntoRidList_fromDatabaseMgr_canceler_idsForQuery(QdRidList& list,
                                                                     QdKDatabaseManager* connection,
                                                                     const QdKCanceler* canceler,
                                                                     const QdKSql& sql, QdKArgs args = {});
  static bool insertIntoRidList_fromDatabaseMgr_idsForQuery(QdRidList& list, QdKDatabaseManager* connection,
                                                            const QdKSql& sql, QdKArgs args = {}) {
    return insertIntoRidList_fromDatabaseMgr_canceler_idsForQuery(list, connection, nullptr, sql, args);
  }
  // Then cuts the whole list down to `limit`. A null limit is none; an empty one leaves the list untouched.
  static bool insertIntoRidList_fromDatabaseMgr_limitedTo_canceler_idsForQuery(
      QdRidList& list, QdKDatabaseManager* connection, const QdRidList* limit, const QdKCanceler* canceler,
      const QdKSql& sql, QdKArgs args = {});

  // ---- For every table

  virtual void willSaveDatabase();
  virtual void repairIndexes();
  virtual void flushCachedModels();
  void recomputeNextModelIds();
  void saveNextModelIds();

  // ---- For every connection

  void setLockingModeToExclusive(bool exclusive);
  void setBackgroundWritingEnabled(bool enabled);

  // ---- Skipped when the database is read-only

  bool createSchemaIfMissing();
  bool hasChanges() const;
  void beginTransaction();
  void commit();
  void commitAndBeginNewTransaction();
  void saveDatabase() { commitAndBeginNewTransaction(); }
  void setSynchronicity(int level);
  void waitForOutstandingWrites();
  void vacuum();
  void analyze();

  // ---- Reservations, given back at the close

  void onCloseReleaseReservation(std::shared_ptr<QdFSReservation> reservation);
  // Tries for ten seconds.
  void acquireFSReservationOnPath(std::string_view path);
  void releaseAllReservations();
  void releaseFSReservation() { releaseAllReservations(); }

 protected:
  void setReadOnly(bool readOnly) { _readOnly = readOnly; }

 private:
  using Connection = std::shared_ptr<QdKDatabaseManager>;

  std::vector<Connection> writableConnections() const;
  void quiesceTables(const std::vector<QdEntity*>& tables);
  void resignAsDefault();

  const std::string _databaseDirectoryPath;
  const bool _isNoDatabase = false;
  Guarded<std::string> _uuid;
  std::atomic<std::int64_t> _schemaMajorVersion{0};
  std::atomic<std::int64_t> _schemaMinorVersion{0};
  std::atomic<bool> _readOnly{false};
  std::atomic<bool> _isOpen{false};
  std::atomic<bool> _isVault{false};
  std::atomic<bool> _isClosing{false};

  QdLockedDictionary<std::string, Connection> _databaseMgrsByName;
  Guarded<std::vector<std::shared_ptr<QdEntity>>> _ownedTables;
  QdLockedDictionary<ModelClass, QdEntity*> _entitiesByClass;
  QdLockedDictionary<std::string, QdEntity*> _entitiesByTable;
  std::atomic<QdAdminDataEntity*> _adminDataEntity{nullptr};
  Guarded<std::vector<std::shared_ptr<QdFSReservation>>> _reservations;
  // Last, so that its blocks end before anything else does.
  const std::unique_ptr<QdDispatchQueue> _backgroundActionQueue;
};

}  // namespace ombrel::QORA_CORVEL_2012
