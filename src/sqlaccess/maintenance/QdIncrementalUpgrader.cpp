/*
 * Adds columns and indexes to existing tables by building a short list of SQL statements and
 * handing it to apply(). That runs the list on the table's own connection, through its write queue
 * if it has one, or at once on a connection opened here when the table has no database path. In
 * both cases runUntilFailure() stops at the first failing statement, so the order of the list
 * matters.
 */
#include "sqlaccess/maintenance/QdIncrementalUpgrader.h"

#include <fmt/format.h>

#include "platform/files/Paths.h"
#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

std::shared_ptr<QdKDatabaseManager> QdIncrementalUpgrader::dbMgrForDatabaseName(std::string_view fileName) {
  if (fileName.empty()) return nullptr;
  if (const auto used = _usedDatabaseMgrsByName.find(fileName); used != _usedDatabaseMgrsByName.end()) {
    return used->second;
  }
  auto connection = std::make_shared<QdKDatabaseManager>(paths::append(_databasePath, fileName));
  connection->setBackgroundWritingEnabled_onQueue(true, _backgroundWritingQueue);
  // The first connection is handed a null queue; the one it ends up with is kept and passed to the
  // connections that follow.
  _backgroundWritingQueue = connection->backgroundWriteQueue();
  // Only a connection that opened is remembered, so a file that failed is tried afresh on the next
  // call.
  if (connection->openAsReadOnly(false)) _usedDatabaseMgrsByName.emplace(fileName, connection);
  return connection;
}

void QdIncrementalUpgrader::close() {
  // Queued blocks may still use these connections, so the wait has to come before the closing.
  if (_backgroundWritingQueue) _backgroundWritingQueue->waitUntilAllBlocksAreFinished();
  for (const auto& [name, connection] : _usedDatabaseMgrsByName) connection->close();
  _usedDatabaseMgrsByName.clear();
}

void QdIncrementalUpgrader::incrementalAddField_toDatabase_forEntity_defaultValue_createIndex(
    std::string_view field, std::string_view fileName, QdEntity& table,
    const std::optional<Value>& defaultValue, bool createIndex) {
  const std::string_view type = QdEntity::stringForSqlType(table.typeForField(field));
  std::vector<Update> updates;
  updates.push_back({fmt::format("alter table {} add {} {}", table.tableName(), field, type)});
  if (defaultValue) {
    // Must follow the "alter table": if the column already exists, that statement fails and this
    // one, which would overwrite every row, is not reached. Names are formatted into the text
    // because SQL binds values only.
    updates.push_back({fmt::format("update {} set {}=?", table.tableName(), field), Array(1, *defaultValue)});
  }
  if (createIndex && table.hasIndexForField(field)) updates.push_back(indexUpdate(field, table));
  apply(std::move(updates), fileName, table);
}

void QdIncrementalUpgrader::incrementalAddIndexForField_toDatabase_forEntity(std::string_view field,
                                                                             std::string_view fileName,
                                                                             QdEntity& table) {
  if (table.hasIndexForField(field)) apply({indexUpdate(field, table)}, fileName, table);
}

QdIncrementalUpgrader::Update QdIncrementalUpgrader::indexUpdate(std::string_view field,
                                                                 const QdEntity& table) {
  // Table "t" and field "f" give "create index if not exists t_f_index on t(f)"; repeating it is
  // no error.
  return {fmt::format("create index if not exists {0}_{1}_index on {0}({1})", table.tableName(), field)};
}

void QdIncrementalUpgrader::runUntilFailure(QdKDatabaseManager& connection,
                                            const std::vector<Update>& updates) {
  // Held across the whole list, so no other user of this lock gets in between two statements.
  const auto lock = connection.scopedLock();
  for (const Update& update : updates) {
    if (!withoutRaising([&] { return connection.update(update.sql, update.args); })) return;
  }
}

void QdIncrementalUpgrader::apply(std::vector<Update> updates, std::string_view fileName, QdEntity& table) {
  const QdKDatabaseManager& own = table.databaseMgr();
  if (own.databasePath().empty()) {
    // Null for an empty file name, and then nothing is done.
    if (const auto connection = dbMgrForDatabaseName(fileName)) {
      runUntilFailure(*connection, updates);
      connection->finalizePreparedStatements();
    }
    return;
  }
  if (own.readOnly()) return;

  // One write for them all: queued apart, a statement could not know that the one before it failed.
  table.incrementOutstandingWrites();
  // Holds a shared pointer to the table, which keeps it alive until a queued block has run. The
  // count was raised before queueing and drops even after a failed statement, since
  // runUntilFailure() returns normally.
  const auto write = [table = table.shared(), updates = std::move(updates)] {
    runUntilFailure(table->databaseMgr(), updates);
    table->decrementOutstandingWrites();
  };
  if (const auto queue = own.backgroundWriteQueue()) {
    queue->addBlock(write);
  } else {
    write();
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
