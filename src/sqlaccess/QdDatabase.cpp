/*
 * Holds the connections and tables of one database and passes work on to them: opening, saving,
 * transactions, upkeep, id queries and closing. Connections are registered by file name, and
 * tables by class and by table name; the two table maps hold plain pointers, while _ownedTables
 * keeps the tables alive. Work on the writable connections generally follows a save of the tables,
 * so that their pending changes are part of it. Closing runs in a strict order, from queued blocks
 * through tables to connections.
 */
#include "sqlaccess/QdDatabase.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/table/QdEntity.h"
#include "sqlaccess/utilities/QdFSReservation.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::int64_t kBusyRetriesAtClose = 10;
constexpr int kReservationRetries = 10;

// One connection's failure does not keep the others from their turn.
template <class Step, class... Arguments>
void tellEach(const std::vector<std::shared_ptr<QdKDatabaseManager>>& connections, Step step,
              Arguments... arguments) {
  // The arguments are passed as copies and not moved, since the next connection needs them too.
  for (const auto& connection : connections) {
    withoutRaising([&] { std::invoke(step, *connection, arguments...); });
  }
}

// Adds the ids that `accepts` lets pass.
template <class Accepts>
bool readIds(QdRidList& list, QdKDatabaseManager& connection, const QdKCanceler* canceler, const QdKSql& sql,
             QdKArgs args, Accepts accepts) {
  // Ids come from column 0 of the query. Those read before a failure or a cancel stay in the list;
  // the result is then false and ReadWatch is told, so that a caller can tell a part from the
  // whole.
  const bool isWhole = withoutRaising([&] {
    QdKResultSet rows = connection.query(sql, args, canceler);
    while (rows.next()) {
      if (const Rid id = rows.ridForColumnIndex(0); accepts(id)) list.setRid(id);
    }
    return rows.finished();
  });
  if (!isWhole) ReadWatch::noteIncompleteRead();
  return isWhole;
}

}  // namespace

QdDatabase::QdDatabase(std::string databaseDirectoryPath)
    : _databaseDirectoryPath(std::move(databaseDirectoryPath)),
      _backgroundActionQueue(std::make_unique<QdDispatchQueue>()) {}

// Stands for the absence of a database, with a fixed uuid. As long as no connection is added,
// closing it returns at once.
QdDatabase::QdDatabase(AsClosedDatabase)
    : _isNoDatabase(true),
      _uuid(std::string(QdDatabaseFakeUUID)),
      _backgroundActionQueue(std::make_unique<QdDispatchQueue>()) {}

QdDatabase::~QdDatabase() {
  closeDatabaseForQuit(false);
  // Needed as well as the close, which returns early when there are no connections and then
  // releases nothing.
  releaseAllReservations();
}

void QdDatabase::setUuid(std::string_view uuid) {
  _uuid.replace(std::string(uuid));
  if (QdAdminDataEntity* admin = adminDataEntity()) admin->setDatabaseUuid(uuid);
}

std::string QdDatabase::description() const {
  return fmt::format("<{}: {}> at path: {}", className(typeid(*this)), fmt::ptr(this),
                     _databaseDirectoryPath);
}

// ---- Opening and closing

void QdDatabase::didOpenDatabase() {
  for (QdEntity* table : allEntities()) table->didOpenDatabase();
}

void QdDatabase::closeDatabaseForQuit(bool quit) {
  // Resigning as default can drop that reference, and this one keeps the object alive until the
  // function returns. In the destructor the lock gives null, which is harmless as nothing relies
  // on it.
  const auto self = weak_from_this().lock();  // the registry may hold the last other reference
  // The count is tested first, so a database without connections never sets the flag. The exchange
  // lets one caller through, and another that comes during the close returns at once.
  if (_databaseMgrsByName.count() == 0 || _isClosing.exchange(true)) return;

  // Queued blocks may still use the tables and connections, so they finish before anything is
  // shut.
  _backgroundActionQueue->waitUntilAllOperationsAreFinished();
  saveDatabase();
  // Taken once, before the maps are emptied, so that each later step works on the same tables.
  const std::vector<QdEntity*> tables = allEntities();
  quiesceTables(tables);

  const std::vector<Connection> connections = _databaseMgrsByName.allValues();
  tellEach(connections, &QdKDatabaseManager::finalizePreparedStatements);  // waits for running queries
  for (QdEntity* table : tables) {
    table->waitForOutstandingWrites();
    if (!quit) table->didCloseDatabase();
  }
  // From here on the lookups by class and by table find nothing. The tables themselves live on in
  // _ownedTables, so the pointers in the local list stay valid.
  _entitiesByClass.removeAllObjects();
  _entitiesByTable.removeAllObjects();
  setAdminDataEntity(nullptr);

  // commit finds its connections through _databaseMgrsByName, so it must run before that map is
  // emptied and before they are closed.
  commit();
  tellEach(connections, &QdKDatabaseManager::setBusyRetryTimeout, kBusyRetriesAtClose);
  tellEach(connections, &QdKDatabaseManager::close);
  _databaseMgrsByName.removeAllObjects();
  _isOpen = false;
  releaseAllReservations();
  resignAsDefault();
  // Cleared last, so that connections added later can be closed again.
  _isClosing = false;
}

void QdDatabase::quiesceTables(const std::vector<QdEntity*>& tables) {
  for (QdEntity* table : tables) {
    // Saving the next id may need SQL, so it comes before preparing is switched off. The wait then
    // lets pending writes end before the table is marked as closing, after which entityForClass no
    // longer returns it.
    table->saveNextModelId();
    table->setCanPrepareSql(false);
    table->waitForOutstandingWrites();
    table->setEntityIsClosing(true);
  }
  if (QdAdminDataEntity* admin = adminDataEntity()) {
    // Set only after the loop has waited for each table, so the mark does not come ahead of their
    // writes. It is a write too, hence one more wait.
    admin->setClosedCleanly(true);
    admin->waitForOutstandingWrites();
  }
}

// ---- Connections and tables

void QdDatabase::addDatabaseManager_forName(Connection connection, std::string_view fileName) {
  // A null connection or an empty name is ignored and does not make the database count as open.
  if (!connection || fileName.empty()) return;
  _databaseMgrsByName.setObject_forKey(std::move(connection), fileName);
  _isOpen = true;
}

QdDatabase::Connection QdDatabase::databaseManagerForName(std::string_view fileName) const {
  return _databaseMgrsByName.objectForKey(fileName);
}

std::vector<QdDatabase::Connection> QdDatabase::writableConnections() const {
  // Read-only is tested twice, for the whole database and for each connection. Callers that loop
  // over the result do nothing on a read-only database.
  if (readOnly()) return {};
  std::vector<Connection> connections = _databaseMgrsByName.allValues();
  std::erase_if(connections, [](const Connection& connection) { return connection->readOnly(); });
  return connections;
}

void QdDatabase::addEntity_forClass(std::shared_ptr<QdEntity> entity, ModelClass modelClass) {
  if (!entity) return;
  // Ownership is taken before the maps get their plain pointers, so no lookup can return a table
  // that nobody holds.
  _ownedTables.write([&](auto& tables) { tables.push_back(entity); });
  _entitiesByClass.setObject_forKey(entity.get(), modelClass);
  _entitiesByTable.setObject_forKey(entity.get(), entity->tableName());
}

QdEntity* QdDatabase::entityForClass(ModelClass modelClass) const {
  QdEntity* table = _entitiesByClass.objectForKey(modelClass);
  return table != nullptr && !table->entityIsClosing() ? table : nullptr;
}

QdEntity* QdDatabase::entityForTable(std::string_view tableName) const {
  // Unlike entityForClass, this also returns a table that is marked as closing, until the map is
  // emptied.
  return _entitiesByTable.objectForKey(tableName);
}

void QdDatabase::addBackgroundBlock(std::function<void()> block) {
  _backgroundActionQueue->addBlock(std::move(block));
}

// ---- Id queries

bool QdDatabase::insertIntoRidList_fromDatabaseMgr_canceler_idsForQuery(QdRidList& list,
                                                                        QdKDatabaseManager* connection,
                                                                        const QdKCanceler* canceler,
                                                                        const QdKSql& sql, QdKArgs args) {
  // A missing connection counts as a complete read of no rows, so the result is true and the list
  // stays as it was.
  return connection == nullptr || readIds(list, *connection, canceler, sql, args, [](Rid) { return true; });
}

bool QdDatabase::insertIntoRidList_fromDatabaseMgr_limitedTo_canceler_idsForQuery(
    QdRidList& list, QdKDatabaseManager* connection, const QdRidList* limit, const QdKCanceler* canceler,
    const QdKSql& sql, QdKArgs args) {
  if (limit == nullptr) {
    return insertIntoRidList_fromDatabaseMgr_canceler_idsForQuery(list, connection, canceler, sql, args);
  }
  // An empty limit can let nothing through, so the query is not run at all.
  if (limit->isEmpty() || connection == nullptr) return true;
  const Rid first = limit->firstRid();
  const Rid last = limit->lastRid();
  // The range test is a cheap first sieve that keeps far-off ids out of the list, and andRids then
  // does the exact match. With a limit of 3, 9 and 40, the ids 5 and 9 pass, 50 does not, and
  // andRids drops 5. It works on the whole list, so ids from before the call are held to the limit
  // too.
  const bool isWhole =
      readIds(list, *connection, canceler, sql, args, [&](Rid id) { return first <= id && id <= last; });
  list.andRids(*limit);
  return isWhole;
}

// ---- For every table

void QdDatabase::willSaveDatabase() {
  for (QdEntity* table : allEntities()) table->willSaveDatabase();
}

void QdDatabase::repairIndexes() {
  for (QdEntity* table : allEntities()) table->repairRidIndexes();
}

void QdDatabase::flushCachedModels() {
  for (QdEntity* table : allEntities()) table->flushModels();
}

void QdDatabase::recomputeNextModelIds() {
  for (QdEntity* table : allEntities()) {
    table->recomputeAllModelIds();
    table->recomputeNextModelId();
  }
}

void QdDatabase::saveNextModelIds() {
  for (QdEntity* table : allEntities()) table->saveNextModelId();
}

bool QdDatabase::createSchemaIfMissing() {
  if (readOnly()) return true;
  bool succeeded = true;
  // The &= does not short-circuit, so the remaining tables are still created after one fails, and
  // the result is true only if all succeed.
  for (QdEntity* table : allEntities()) succeeded &= table->createTableIfMissing();
  return succeeded;
}

void QdDatabase::waitForOutstandingWrites() {
  if (readOnly()) return;
  for (QdEntity* table : allEntities()) table->waitForOutstandingWrites();
}

// ---- For every connection

void QdDatabase::setLockingModeToExclusive(bool exclusive) {
  // Goes to all connections, read-only ones included, whereas the transaction calls below go to
  // the writable ones.
  tellEach(_databaseMgrsByName.allValues(), &QdKDatabaseManager::setLockingModeToExclusive, exclusive);
}

void QdDatabase::setBackgroundWritingEnabled(bool enabled) {
  tellEach(_databaseMgrsByName.allValues(), &QdKDatabaseManager::setBackgroundWritingEnabled, enabled);
}

bool QdDatabase::hasChanges() const {
  return std::ranges::any_of(writableConnections(), [](const Connection& connection) {
    return connection->uncommittedUpdates() > 0;
  });
}

void QdDatabase::beginTransaction() {
  tellEach(writableConnections(), &QdKDatabaseManager::beginTransaction);
}

void QdDatabase::commit() {
  if (readOnly()) return;
  // Tables save first, so that what they still hold goes into the transaction that is about to be
  // committed.
  willSaveDatabase();
  tellEach(writableConnections(), &QdKDatabaseManager::backgroundCommit);
}

void QdDatabase::commitAndBeginNewTransaction() {
  if (readOnly()) return;
  willSaveDatabase();
  tellEach(writableConnections(), &QdKDatabaseManager::backgroundCommitAndBeginNewTransaction);
}

void QdDatabase::setSynchronicity(int level) {
  if (readOnly()) return;
  willSaveDatabase();
  tellEach(writableConnections(), &QdKDatabaseManager::setSynchronicity, level);
}

void QdDatabase::vacuum() {
  if (readOnly()) return;
  // A plain loop and not tellEach: a connection that throws stops the rest, and the exception
  // reaches the caller. The tables refresh their prepared SQL last, after both vacuum and analyze
  // are through.
  for (const Connection& connection : writableConnections()) connection->vacuum();
  analyze();
  for (QdEntity* table : allEntities()) table->refreshPreparedSql();
}

void QdDatabase::analyze() {
  for (const Connection& connection : writableConnections()) connection->analyze();
}

// ---- Reservations

void QdDatabase::onCloseReleaseReservation(std::shared_ptr<QdFSReservation> reservation) {
  if (reservation) _reservations.write([&](auto& held) { held.push_back(std::move(reservation)); });
}

void QdDatabase::acquireFSReservationOnPath(std::string_view path) {
  if (path.empty()) return;
  const auto reservation = std::make_shared<QdFSReservation>(std::string(path));
  // Tries once and then up to ten times more, a second apart, so the calling thread can be blocked
  // for about ten seconds.
  for (int retry = 0; !reservation->acquireReservation() && retry < kReservationRetries; ++retry) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  onCloseReleaseReservation(reservation);
}

void QdDatabase::releaseAllReservations() {
  // The list is swapped for an empty one before the loop, so a second call, such as the
  // destructor's after a close, releases nothing twice.
  for (const auto& reservation : _reservations.replace({})) reservation->releaseReservation();
}

}  // namespace ombrel::QORA_CORVEL_2012
