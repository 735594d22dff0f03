#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/values/Value.h"
#include "sqlaccess/connection/CallSupervisor.h"
#include "sqlaccess/connection/ConnectionLock.h"
#include "sqlaccess/connection/QdKArgs.h"
#include "sqlaccess/connection/QdKCanceler.h"
#include "sqlaccess/connection/QdKPreparedSql.h"
#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/connection/SqlTemplate.h"
#include "sqlaccess/connection/SqliteHandles.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel {
class Operation;
}

namespace ombrel::QORA_CORVEL_2012 {

class FileImage;
class QdBlockQueue;

// One connection to one SQLite file. Any thread may use it: a recursive lock serializes them, and a cursor
// holds that lock while it is open. Own the connection with a shared_ptr, and its statements and cursors keep
// it alive; otherwise it must outlive them.
//
// A failing statement is counted, answers as an empty one and writes no text. It raises Exception only after
// setThrowExceptionOnError(true). A closed connection answers everything with nothing.
class QdKDatabaseManager : public std::enable_shared_from_this<QdKDatabaseManager> {
 public:
  // Does not touch the file.
  explicit QdKDatabaseManager(std::string path);
  ~QdKDatabaseManager();
  QdKDatabaseManager(const QdKDatabaseManager&) = delete;
  QdKDatabaseManager& operator=(const QdKDatabaseManager&) = delete;

  // The process's first connection while it lives, and a new unopened one for its path; null until then.
  static QdKDatabaseManager* firstInstance();
  static std::shared_ptr<QdKDatabaseManager> newInstance();
  // A new unopened connection to the same file, with its own lock, so that it can read while this one does.
  // Its lock timeouts count as this one's too.
  std::shared_ptr<QdKDatabaseManager> newSibling() const;
  static std::string sqliteLibVersion();

  // ---- Opening and closing

  // Read-only creates nothing, and distrusts the file: its views and triggers do not run. Otherwise a missing
  // file is created.
  bool openAsReadOnly(bool readOnly) { return openAsReadOnly_attemptJournalCleanup(readOnly, !readOnly); }
  // The cleanup lets SQLite roll back a leftover journal before a read-only open, and so writes to the file.
  bool openAsReadOnly_attemptJournalCleanup(bool readOnly, bool attemptJournalCleanup);
  // Waits for queued writes and for other threads' cursors, and does not commit. A cursor of the calling
  // thread gets no more rows; a connection that throws raises instead and stays open. Queued writes cannot
  // run while the caller holds the lock, so the close is then queued behind them.
  void close();

  // ---- One state of the file for all that is read. Set these before the open: siblings made later inherit
  // them.

  // The connection reads this copy of the file, and not the file.
  void setImage(std::shared_ptr<const FileImage> image) {
    _readsImage = image != nullptr;
    _image = std::move(image);
  }
  // Needs no lock.
  bool readsImage() const { return _readsImage; }
  // Lets the copy go: from now on the connection, and the siblings made later, read the file as it is then.
  // Its kept statements are prepared again. False, with the copy kept, while a cursor of the calling thread
  // is open or when the file does not open.
  bool leaveImage();
  // Where the file has a write-ahead log that is read with locks, begins a read transaction and holds it
  // until endHeldRead(), so that all that the connection reads is of one moment of the file; a writer does
  // not wait for it. False for any other file, and when the transaction does not begin.
  bool holdRead();
  bool canHoldRead() const;
  bool holdsRead() const { return _holdsRead; }
  // Lets the writer's checkpoints past what the connection read. Later statements see the file as it is.
  void endHeldRead();
  // Where the connection holds a read, reads from now on a copy of the file as that read shows it, taken at
  // once (takeImageOfHeldRead in FileImage.h), and ends the read: the connection, and the siblings made
  // later, read the same moment and hold nothing of the file. Its kept statements are prepared again.
  // Answers why not, with the read still held, when it holds none, while a cursor of the calling thread is
  // open, or when the copy cannot be had or opened. `isStopped` ends the copy.
  std::optional<std::string> readCopyOfHeldRead(const std::function<bool()>& isStopped);
  // Once the flag is set, the statement that runs stops at its next step, and so does every later one, on
  // this connection and its siblings.
  void setStopFlag(std::shared_ptr<const std::atomic<bool>> stop) {
    _supervisor.setStopFlag(std::move(stop));
  }
  // Whether the flag is set: a statement that ends short from now on was stopped, and failed for nothing in
  // the file.
  bool isStopped() const { return _supervisor.isStopped(); }
  // How many statements of the calling thread, on any connection, ended short because they were stopped.
  static std::uint64_t stoppedStatementsOfThisThread();

  bool isOpen() const { return _isOpen; }
  const std::string& databasePath() const { return _databasePath; }
  bool readOnly() const { return _readOnly; }
  std::string description() const;
  // Null when closed. Use it only while holding the lock.
  sqlite3* db() const { return _db.get(); }

  [[nodiscard]] std::unique_lock<ConnectionLock> scopedLock() const { return std::unique_lock(_dbLock); }
  void lockDatabase() { _dbLock.lock(); }
  void unlockDatabase() { _dbLock.unlock(); }

  // ---- Statements (placeholders are described at QdKPreparedSql)

  QdKResultSet query(const QdKSql& sql, QdKArgs args = {}, const QdKCanceler* canceler = nullptr);
  QdKResultSet query_withArgs(const QdKSql& sql, QdKArgs args) { return query(sql, args); }
  bool update(const QdKSql& sql, QdKArgs args = {});
  bool update_withArgs(const QdKSql& sql, QdKArgs args) { return update(sql, args); }
  // Runs a script without placeholders and drops its rows. A failure is neither counted nor raised.
  bool execute(const std::string& script);

  // Turns every kept statement into a one-shot one.
  void finalizePreparedStatements();
  // A list of more elements than this binds as one table-valued parameter, not one "?" each (SqlTemplate.h).
  std::size_t longestListOfMarks() const { return _longestListOfMarks; }
  void setLongestListOfMarks(std::size_t count) { _longestListOfMarks = count; }
  // The cursor opened last, until any cursor closes. Use it only while holding the lock.
  const QdKResultSet* activeResultSet() const { return _activeResultSet; }

  // ---- Column 0 of the first row; zero or nothing without one. These never raise Exception.

  std::optional<std::string> stringForQuery(const QdKSql& sql, QdKArgs args = {});
  Value numberForQuery(const QdKSql& sql, QdKArgs args = {});
  std::int64_t longLongForQuery(const QdKSql& sql, QdKArgs args = {});
  std::int64_t longForQuery(const QdKSql& sql, QdKArgs args = {}) { return longLongForQuery(sql, args); }
  // The value's lower 32 bits.
  int intForQuery(const QdKSql& sql, QdKArgs args = {});
  bool boolForQuery(const QdKSql& sql, QdKArgs args = {});
  double doubleForQuery(const QdKSql& sql, QdKArgs args = {});
  std::optional<Bytes> dataForQuery(const QdKSql& sql, QdKArgs args = {});
  std::optional<Date> dateForQuery(const QdKSql& sql, QdKArgs args = {});

  // ---- Column 0 of every row read, without the NULLs. These never raise Exception either.

  std::set<std::string> setOfStringsForQuery(const QdKSql& sql, QdKArgs args = {});
  std::vector<std::string> arrayOfStringsForQuery(const QdKSql& sql, QdKArgs args = {});
  Set setOfNumbersForQuery(const QdKSql& sql, QdKArgs args = {});
  std::set<Date> setOfDatesForQuery_withArgs(const QdKSql& sql, QdKArgs args = {});
  // Here NULL reads as the id 0.
  QdRidList listOfNumbersForQuery_withArgs(const QdKSql& sql, QdKArgs args = {});

  // Column 0 to column 1. Rows with a NULL are skipped, and a later row replaces an earlier one.
  std::map<std::string, std::string> dictionaryOfStringsForQuery(const QdKSql& sql, QdKArgs args = {});
  std::map<std::string, Date> dictionaryOfDatesForQuery(const QdKSql& sql, QdKArgs args = {});
  template <class T>
  using CellReader = std::optional<T> (QdKResultSet::*)(int) const;
  template <class K, class V>
  std::map<K, V> dictionaryWithKeySelector_valueSelector_forQuery_withArgs(CellReader<K> keyGetter,
                                                                           CellReader<V> valueGetter,
                                                                           const QdKSql& sql, QdKArgs args) {
    std::map<K, V> dictionary;
    forEachRow(sql, args, [&](const QdKResultSet& row) {
      std::optional<K> key = (row.*keyGetter)(0);
      std::optional<V> value = (row.*valueGetter)(1);
      if (key && value) dictionary.insert_or_assign(std::move(*key), std::move(*value));
    });
    return dictionary;
  }

  // ---- Transactions. Each answers whether it took effect, which the first three never do when read-only.

  bool beginTransaction();
  // True when no transaction is open. One that fails to commit stays open, unless SQLite rolled it back.
  bool commit();
  bool commitAndBeginNewTransaction();
  bool beginDeferredTransaction();
  bool rollback();
  bool inTransaction() const { return _inTransaction; }
  std::uint64_t uncommittedUpdates() const { return _uncommittedUpdates; }
  void setUncommittedUpdates(std::uint64_t count) { _uncommittedUpdates = count; }

  // ---- Background writing. Once a connection has a queue, it keeps it.

  void setBackgroundWritingEnabled(bool enabled) { setBackgroundWritingEnabled_onQueue(enabled, nullptr); }
  void setBackgroundWritingEnabled_onQueue(bool enabled, std::shared_ptr<QdBlockQueue> queue);
  bool backgroundWritingEnabled() const { return backgroundWriteQueue() != nullptr; }
  std::shared_ptr<QdBlockQueue> backgroundWriteQueue() const;
  // Queues the write, or runs it at once without a queue and on the queue's own thread, which cannot wait.
  void submitWrite(std::shared_ptr<Operation> write);
  // False, at once, if the caller holds the lock that the queued writes need.
  bool waitForQueuedWrites();
  // Commit behind the queued writes, or at once without a queue.
  void backgroundCommit();
  void backgroundCommitAndBeginNewTransaction();

  // ---- Errors

  // A statement that failed after the system failed a read or an open of the connection's files failed for
  // that, whatever SQLite says (it calls a read of the schema that failed with EIO damage), unless SQLite
  // says a lock, a want of memory, an interruption or an unfinished journal: its code is then SQLITE_IOERR,
  // its errno that of the read or the open, and its message the system's reason where SQLite's own was not
  // already of a disk error.
  std::string lastErrorMessage() const;
  int lastErrorCode() const;
  // The errno of the last call into the system that failed: of the last statement, or while the connection
  // is closed of the open that failed. 0 when the system refused nothing, as for a file that is missing or
  // is no regular file.
  int lastSystemError() const;
  bool hadError() const { return lastErrorCode() != 0; }
  std::uint32_t sqlErrorCount() const { return _sqlErrorCount; }
  // The errors that came of another process holding the file for too long, and so may not come again.
  std::uint64_t lockTimeoutCount() const { return _supervisor.lockTimeoutCount(); }
  // A statement failed; called while the connection's lock is held. Noted for the calling thread too.
  void incrementSqlErrorCount();
  // The last statement of the calling thread, on any connection, that did not compile or broke off: SQLite's
  // message, result code and errno, and the connection's file; and how many there have been.
  struct StatementFailure {
    std::string reason;
    int code = 0;
    int systemError = 0;
    std::string path;
  };
  static std::uint64_t failedStatementsOfThisThread();
  static StatementFailure lastFailedStatementOfThisThread();
  bool isCorrupt() const { return _isCorrupt; }
  void setIsCorrupt(bool isCorrupt) { _isCorrupt = isCorrupt; }
  bool throwExceptionOnError() const { return _throwExceptionOnError; }
  void setThrowExceptionOnError(bool throws) { _throwExceptionOnError = throws; }

  // About how many seconds more a statement waits for a locked file; 0 for CallSupervisor's default.
  std::int64_t busyRetryTimeout() const { return _busyRetryTimeout; }
  void setBusyRetryTimeout(std::int64_t retries) { _busyRetryTimeout = retries; }

  // Settings for callers that log or trace; the layer itself does neither.
  static void setLogErrorsEnabled(bool enabled);
  // Whether logging is enabled and this connection has had fewer than a hundred errors.
  bool logErrors() const;
  bool logsErrors() const { return _logsErrors; }
  void setLogsErrors(bool logs) { _logsErrors = logs; }
  bool crashOnErrors() const { return _crashOnErrors; }
  void setCrashOnErrors(bool crashes) { _crashOnErrors = crashes; }
  bool traceExecution() const { return _traceExecution; }
  void setTraceExecution(bool traces) { _traceExecution = traces; }
  bool profileTraceExecution() const { return _profileTraceExecution; }
  void setProfileTraceExecution(bool profiles) { _profileTraceExecution = profiles; }

  // ---- Maintenance. Table, column and index names are quoted, so no name can change a statement.

  // 0 off, 1 normal, 2 full. Both setters commit an open transaction and begin a new one.
  void setSynchronicity(int level);
  int synchronicity();
  void setLockingModeToExclusive(bool exclusive);
  // Both finalize the kept statements. A vacuum commits first and leaves a new transaction open.
  void vacuum();
  void analyze();
  bool createIndexOnTable_columnName(std::string_view table, std::string_view column);
  bool createIndexOnTable_columnNames_named(std::string_view table, const std::vector<std::string>& columns,
                                            std::optional<std::string_view> name = std::nullopt);
  bool passesIntegrityCheck();
  // Whether the file's schema can be read. Resets the busy retry timeout to 0.
  bool goodConnection();
  // Nothing for a table that is missing or has no rows.
  std::optional<std::vector<std::string>> columnsForTable(std::string_view table);
  Rid lastInsertRowId() const;
  std::string pathForQueryLog();

  // Disk space for the file (see FileSize.h). A read-only connection allocates none.
  void reserveDatabaseSize(std::int64_t bytes);
  void increaseDatabaseSize(std::int64_t bytes);
  std::int64_t filesize() const;

 private:
  friend class QdKPreparedSql;
  friend class QdKResultSet;

  // These three run under the lock and answer SQLite's result code.
  int compile(const std::string& sql, const QdKCanceler* canceler, StatementHandle& statement);
  int compileWithoutWaiting(const std::string& sql, StatementHandle& statement);
  int step(sqlite3_stmt* statement, const QdKCanceler* canceler, bool mayRetry);
  // Counts a call that ended short while the stop flag is set, and answers its result code.
  int noteIfStopped(int resultCode) const;
  DatabaseHandle openHandle(int flags);
  // Under the lock, with no cursor open: moves the prepared statements to `next`, which reads the image or
  // the file from now on, and closes the handle before, ending the read that it holds.
  void switchHandle(DatabaseHandle next, bool readsImage);
  void cleanUpJournal();

  void setActiveResultSet(const QdKResultSet* rows) { _activeResultSet = rows; }
  void registerPreparedStatement(QdKPreparedSql& statement) { _preparedStatements.insert(&statement); }
  void unregisterPreparedStatement(QdKPreparedSql& statement) { _preparedStatements.erase(&statement); }
  QdKPreparedSql& commitSql();
  QdKPreparedSql& beginTransactionSql();
  QdKPreparedSql& ownStatement(std::unique_ptr<QdKPreparedSql>& slot, const char* sql);
  bool commitOpenTransaction();
  void commitInBackground(bool beginNewTransaction);
  void runOutsideTransaction(std::initializer_list<const char*> statements);

  void forEachRow(const QdKSql& sql, QdKArgs args, const std::function<void(const QdKResultSet&)>& visit);

  const std::string _databasePath;

  mutable ConnectionLock _dbLock;  // guards this group
  CallSupervisor _supervisor;
  DatabaseHandle _db;
  int _openRefusal = 0;  // the errno of an open that failed
  // The read or open that the system failed before the last failed statement, and SQLite's code for that
  // statement; a systemError of 0 for none.
  struct FailedReadOrOpen {
    int code = 0;
    int systemError = 0;
  };
  FailedReadOrOpen _failedReadOrOpen;
  // Whether SQLite's last code, on a connection that is open, came of _failedReadOrOpen.
  bool followsFailedReadOrOpen() const;
  // lastErrorMessage() without a string to make, for a failure noted when memory may be short; valid while
  // the caller holds the connection's lock.
  std::string_view lastErrorMessageView() const;
  const QdKResultSet* _activeResultSet = nullptr;
  int _openCursors = 0;
  std::unordered_set<QdKPreparedSql*> _preparedStatements;
  std::unique_ptr<QdKPreparedSql> _commitSql;
  std::unique_ptr<QdKPreparedSql> _beginTransactionSql;
  std::map<std::string, std::vector<std::string>, std::less<>> _colXref;
  std::shared_ptr<const FileImage> _image;
  std::atomic<bool> _readsImage{false};
  std::atomic<bool> _holdsRead{false};

  mutable std::mutex _queueLock;
  std::shared_ptr<QdBlockQueue> _backgroundWriteQueue;

  std::atomic<bool> _isOpen{false};
  std::atomic<bool> _readOnly{false};
  std::atomic<bool> _inTransaction{false};
  std::atomic<bool> _isCorrupt{false};
  std::atomic<bool> _throwExceptionOnError{false};
  std::atomic<bool> _logsErrors{false};
  std::atomic<bool> _crashOnErrors{false};
  std::atomic<bool> _traceExecution{false};
  std::atomic<bool> _profileTraceExecution{false};
  std::atomic<std::int64_t> _busyRetryTimeout{0};
  std::atomic<std::size_t> _longestListOfMarks{SqlTemplate::kLongestListOfMarks};
  std::atomic<std::uint32_t> _sqlErrorCount{0};
  std::atomic<std::uint64_t> _uncommittedUpdates{0};
  std::atomic<std::uint64_t> _queryCount{0};
};

}  // namespace ombrel::QORA_CORVEL_2012
