/*
 * Carries out queued updates and commits. For an update, main() takes the connection's lock,
 * resolves the SQL to a statement and hands it to the virtual write(), which runs it once or once
 * per array of arguments.
 */
#include "sqlaccess/connection/QdSqlOperation.h"

#include <utility>

#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::QORA_CORVEL_2012 {

QdSqlOperation::QdSqlOperation(std::shared_ptr<QdWriteTarget> entity, QdKSql updateSql, Array args)
    : _entity(std::move(entity)), _updateSql(std::move(updateSql)), _args(std::move(args)) {}

void QdSqlOperation::main() {
  if (!_entity || _updateSql.isNull()) return;
  QdKDatabaseManager& connection = _entity->databaseMgr();
  withoutRaising([&] {
    const auto lock = connection.scopedLock();
    // For SQL text this is a temporary shared_ptr, which lives until write() returns.
    write(*_updateSql.statementFor(connection));
  });
  // Stands outside withoutRaising() so that a failed update is also reported as over; the lock is
  // already released here.
  _entity->decrementOutstandingWrites();
}

void QdSqlOperation::write(QdKPreparedSql& statement) const { statement.updateWithArgs(_args); }

QdMultiSqlOperation::QdMultiSqlOperation(std::shared_ptr<QdWriteTarget> entity, QdKSql updateSql,
                                         const std::vector<Array>& listOfArgs)
    : QdSqlOperation(std::move(entity), std::move(updateSql), Array(listOfArgs.begin(), listOfArgs.end())) {}

void QdMultiSqlOperation::write(QdKPreparedSql& statement) const {
  // Each element is an array because the constructor packs `listOfArgs` that way. An empty list
  // runs nothing, and an exception skips the remaining updates.
  for (const Value& argsOfOneUpdate : args()) statement.updateWithArgs(*argsOfOneUpdate.asArray());
}

QdSqlCommitOperation::QdSqlCommitOperation(std::shared_ptr<QdKDatabaseManager> dbMgr,
                                           bool beginNewTransaction)
    : _dbMgr(std::move(dbMgr)), _beginNewTransaction(beginNewTransaction) {}

void QdSqlCommitOperation::main() {
  if (!_dbMgr) return;
  if (_beginNewTransaction) {
    _dbMgr->commitAndBeginNewTransaction();
  } else {
    _dbMgr->commit();
  }
}

std::string QdSqlCommitOperation::description() const {
  return "commit of dbMgr: " + (_dbMgr ? _dbMgr->description() : std::string("(null)"));
}

}  // namespace ombrel::QORA_CORVEL_2012
