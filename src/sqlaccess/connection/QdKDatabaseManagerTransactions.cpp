// Transactions, in the foreground and on the write queue.

#include <utility>

#include <sqlite3.h>

#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/connection/QdSqlOperation.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"

namespace ombrel::QORA_CORVEL_2012 {

// The connection's own statements only borrow it, or it would keep itself alive.
QdKPreparedSql& QdKDatabaseManager::ownStatement(std::unique_ptr<QdKPreparedSql>& slot, const char* sql) {
  // The statement is made on first use and then kept. Later calls ignore the sql argument, so a
  // slot must always be used with the same text.
  if (!slot) slot = std::make_unique<QdKPreparedSql>(borrowed(*this), sql, true);
  return *slot;
}

QdKPreparedSql& QdKDatabaseManager::commitSql() { return ownStatement(_commitSql, "commit transaction"); }

QdKPreparedSql& QdKDatabaseManager::beginTransactionSql() {
  return ownStatement(_beginTransactionSql, "begin transaction");
}

// SQLite rejects a BEGIN inside an open transaction; the call then returns false and leaves the
// flag as it was.
bool QdKDatabaseManager::beginTransaction() {
  if (_readOnly) return false;
  const auto lock = scopedLock();
  if (!withoutRaising([&] { return beginTransactionSql().updateWithArgs(); })) return false;
  _inTransaction = true;
  return true;
}

// Has no read-only test, so a read-only connection can use it to hold one consistent view over
// several reads.
bool QdKDatabaseManager::beginDeferredTransaction() {
  const auto lock = scopedLock();
  if (!update("BEGIN DEFERRED TRANSACTION")) return false;
  _inTransaction = true;
  return true;
}

// The caller must hold the connection's lock. With no transaction open there is nothing to do, and
// that counts as success.
bool QdKDatabaseManager::commitOpenTransaction() {
  if (!_inTransaction) return true;
  const std::uint64_t updates = _uncommittedUpdates;  // the commit is not one of them
  const bool committed = withoutRaising([&] { return commitSql().updateWithArgs(); });
  // A failed COMMIT may leave the transaction open, as when the database is busy, or SQLite may
  // have rolled it back. So SQLite is asked: autocommit is 0 while a transaction is open. If 5
  // updates were pending and it is still open, the count goes back to 5.
  _inTransaction = _db && sqlite3_get_autocommit(db()) == 0;
  _uncommittedUpdates = _inTransaction ? updates : 0;
  return committed;
}

bool QdKDatabaseManager::commit() {
  if (_readOnly) return false;
  const auto lock = scopedLock();
  return commitOpenTransaction();
}

bool QdKDatabaseManager::commitAndBeginNewTransaction() {
  if (_readOnly) return false;
  const auto lock = scopedLock();
  const bool committed = commitOpenTransaction();
  // Beginning again makes sense only once the old transaction has ended.
  if (_inTransaction || !beginTransaction()) return false;
  // commitOpenTransaction leaves the count alone when no transaction was open, so it is cleared
  // here.
  _uncommittedUpdates = 0;
  return committed;
}

// If SQLite refuses, for example because no transaction is open, the flag and the count stay
// unchanged.
bool QdKDatabaseManager::rollback() {
  const auto lock = scopedLock();
  if (!update("ROLLBACK TRANSACTION")) return false;
  _inTransaction = false;
  _uncommittedUpdates = 0;
  return true;
}

// ---- Background writing

void QdKDatabaseManager::setBackgroundWritingEnabled_onQueue(bool enabled,
                                                             std::shared_ptr<QdBlockQueue> queue) {
  const std::lock_guard lock(_queueLock);
  // The first queue stays in place; later calls do not replace it.
  if (enabled && !_backgroundWriteQueue) {
    _backgroundWriteQueue = queue ? std::move(queue) : std::make_shared<QdBlockQueue>();
  }
}

std::shared_ptr<QdBlockQueue> QdKDatabaseManager::backgroundWriteQueue() const {
  const std::lock_guard lock(_queueLock);
  return _backgroundWriteQueue;
}

// A write issued from the queue itself runs at once, as it does when there is no queue, instead of
// lining up behind the block that issued it.
void QdKDatabaseManager::submitWrite(std::shared_ptr<Operation> write) {
  if (const auto queue = backgroundWriteQueue(); queue && !queue->runQueue().isCurrent()) {
    queue->addOperation(std::move(write));
  } else {
    write->main();
  }
}

bool QdKDatabaseManager::waitForQueuedWrites() {
  const auto queue = backgroundWriteQueue();
  if (!queue) return true;
  // Queued writes need the connection's lock, so waiting while holding it would never end. False
  // means that no wait took place.
  if (_dbLock.isHeldByCaller()) return false;
  queue->waitForOutstandingBlocks();
  return true;
}

void QdKDatabaseManager::backgroundCommit() { commitInBackground(false); }

void QdKDatabaseManager::backgroundCommitAndBeginNewTransaction() { commitInBackground(true); }

// Without a queue submitWrite runs the operation in place, so the commit can be over when this
// returns.
void QdKDatabaseManager::commitInBackground(bool beginNewTransaction) {
  if (_readOnly || !isOpen()) return;
  submitWrite(std::make_shared<QdSqlCommitOperation>(sharedOrBorrowed(*this), beginNewTransaction));
}

}  // namespace ombrel::QORA_CORVEL_2012
