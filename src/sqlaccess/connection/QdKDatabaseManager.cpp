// Opening, closing, and running statements.

#include "sqlaccess/connection/QdKDatabaseManager.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/files/Files.h"
#include "platform/threads/Immortal.h"
#include "sqlaccess/connection/Binding.h"
#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/connection/DatabaseFile.h"
#include "sqlaccess/connection/FileImage.h"
#include "sqlaccess/connection/IdGathering.h"
#include "sqlaccess/connection/NoTraceVfs.h"
#include "sqlaccess/connection/QdKPreparedSql.h"
#include "sqlaccess/containers/locked/Guarded.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::uint32_t kMostLoggedErrors = 100;

// The path outlives the connection that set it: the destructor clears just the instance, so
// newInstance() keeps working after the first connection is gone.
struct FirstConnection {
  std::optional<std::string> path;
  QdKDatabaseManager* instance = nullptr;
};

Guarded<FirstConnection>& firstConnection() {
  static Immortal<Guarded<FirstConnection>> first;
  return *first;
}

std::atomic<bool> logErrorsEnabled{false};

// Answers null on failure, with the cause left in errno for openHandle() to read. SQLite's own
// mutex is left out because the connection's recursive lock already serializes the calls. A path
// such as "file:a.db" is opened as "./file:a.db".
DatabaseHandle openWritable(const std::string& path, int flags) {
  // SQLite may take a name that begins with "file:" for a URI, with options.
  const std::string name = path.starts_with("file:") ? "./" + path : path;
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(name.c_str(), &opened, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  DatabaseHandle handle(opened);  // even a failed open makes one
  if (result != SQLITE_OK) {
    // The errno is kept by the handle, so it is read before the handle goes, and set again
    // afterwards because closing may overwrite it.
    const int refusal = sqlite3_system_errno(opened);
    handle.reset();
    errno = refusal;
  }
  return handle;
}

// Keeps a file from running code of its own. A view, for one, can stand in for a table and never end.
void distrustSchema(sqlite3* database) {
  constexpr std::pair<int, bool> kOptions[] = {
      {SQLITE_DBCONFIG_DEFENSIVE, true},
      {SQLITE_DBCONFIG_TRUSTED_SCHEMA, false},
      {SQLITE_DBCONFIG_ENABLE_VIEW, false},
      {SQLITE_DBCONFIG_ENABLE_TRIGGER, false},
  };
  for (const auto& [option, isOn] : kOptions) sqlite3_db_config(database, option, int{isOn}, nullptr);
}

// One failing statement does not keep the next from running.
void runEach(sqlite3* database, std::initializer_list<const char*> statements) {
  for (const char* sql : statements) sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
}

// Compiles the first statement of the text and drops whatever the holder had before. Empty text or
// a lone comment gives SQLITE_OK with a null statement, which step() answers with SQLITE_MISUSE.
int prepare(sqlite3* database, const std::string& sql, StatementHandle& statement) {
  if (database == nullptr) return SQLITE_MISUSE;
  sqlite3_stmt* compiled = nullptr;
  const int result = sqlite3_prepare_v2(database, sql.c_str(), -1, &compiled, nullptr);
  statement.reset(compiled);
  return result;
}

}  // namespace

QdKDatabaseManager::QdKDatabaseManager(std::string path) : _databasePath(std::move(path)) {
  // The test is on the path, not on the instance, so a later connection does not take the place of
  // a first one that has been destroyed.
  firstConnection().write([&](FirstConnection& first) {
    if (!first.path) first = {_databasePath, this};
  });
}

QdKDatabaseManager::~QdKDatabaseManager() {
  firstConnection().write([&](FirstConnection& first) {
    if (first.instance == this) first.instance = nullptr;
  });
  // close() may throw while a cursor is open, and an exception that leaves a destructor ends the
  // process.
  _throwExceptionOnError = false;
  close();
}

QdKDatabaseManager* QdKDatabaseManager::firstInstance() { return firstConnection().copy().instance; }

std::shared_ptr<QdKDatabaseManager> QdKDatabaseManager::newInstance() {
  const std::optional<std::string> path = firstConnection().copy().path;
  return path ? std::make_shared<QdKDatabaseManager>(*path) : nullptr;
}

// The sibling starts closed and takes over the busy timeout, the image and the stop flag. Other
// settings, such as raising exceptions, start at their defaults.
std::shared_ptr<QdKDatabaseManager> QdKDatabaseManager::newSibling() const {
  auto sibling = std::make_shared<QdKDatabaseManager>(_databasePath);
  sibling->_supervisor.shareLockTimeoutCountOf(_supervisor);
  sibling->_busyRetryTimeout = _busyRetryTimeout.load();
  {
    const auto lock = scopedLock();  // The image may come or go meanwhile (readCopyOfHeldRead, leaveImage).
    sibling->setImage(_image);
  }
  sibling->_supervisor.setStopFlag(_supervisor.stopFlag());
  return sibling;
}

std::string QdKDatabaseManager::sqliteLibVersion() { return sqlite3_libversion(); }

std::string QdKDatabaseManager::description() const {
  return fmt::format("<QdKDatabaseManager: {}> at path: {}", fmt::ptr(this), _databasePath);
}

// ---- Opening and closing

DatabaseHandle QdKDatabaseManager::openHandle(int flags) {
  // The image matters to a read-only open alone; with write flags the file itself is opened. The
  // refusal is read from errno straight after, before another call can change it. When the file
  // opens but one of the two additions below fails, the refusal stays 0 and the handle is closed.
  DatabaseHandle handle = flags != SQLITE_OPEN_READONLY ? openWritable(_databasePath, flags)
                          : _image                      ? openImage(_image)
                                                        : openWithoutTrace(_databasePath);
  _openRefusal = handle ? 0 : errno;
  if (!handle || !binding::addListTable(handle.get()) || !gathering::addAggregate(handle.get())) {
    return nullptr;
  }
  // The indexes that SQLite builds for a query, such as one for a long list in "in", stay in memory, where
  // they are quicker to build and read than in a file of their own.
  sqlite3_exec(handle.get(), "pragma temp_store=memory", nullptr, nullptr, nullptr);
  _supervisor.supervise(handle.get());
  return handle;
}

void QdKDatabaseManager::cleanUpJournal() {
  if (!files::isRegularFile(_databasePath) || !files::isRegularFile(_databasePath + "-journal")) return;
  // Without SQLITE_OPEN_CREATE, a file that vanished since the check is not made anew. SQLite
  // rolls a leftover journal back when it first reads the file, and delete mode then removes it.
  // This handle closes at the end of the block, before the read-only one is opened.
  if (const DatabaseHandle writable = openHandle(SQLITE_OPEN_READWRITE)) {
    runEach(writable.get(), {"pragma journal_mode=delete", "pragma incremental_vacuum(2)"});
  }
}

bool QdKDatabaseManager::openAsReadOnly_attemptJournalCleanup(bool readOnly, bool attemptJournalCleanup) {
  const auto lock = scopedLock();
  // An open connection does not change its mode: asking for the mode that it has succeeds, asking
  // for the other answers false.
  if (_db) return readOnly == _readOnly;
  // Read-only sticks. After openAsReadOnly(true) and close(), openAsReadOnly(false) opens the file
  // read-only again and answers true; the cleanup is skipped then, because it asks for the
  // argument and not the member.
  if (readOnly) _readOnly = true;

  if (_readOnly) {
    if (readOnly && attemptJournalCleanup) cleanUpJournal();
    _db = openHandle(SQLITE_OPEN_READONLY);
    if (_db) distrustSchema(db());
    _supervisor.runawayGuard().watchFile(_databasePath);
  } else {
    _db = openHandle(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (_db) {
      // auto_vacuum comes first because it takes effect at once just in a database without tables.
      // Persist mode keeps the journal file between transactions, and the limit cuts what is kept
      // to 5,000,000 bytes.
      runEach(db(), {"pragma auto_vacuum=incremental", "pragma journal_mode=persist",
                     "pragma journal_size_limit=5000000"});
    }
  }
  _isOpen = _db != nullptr;
  return _isOpen;
}

bool QdKDatabaseManager::canHoldRead() const {
  const auto lock = scopedLock();
  return _db && _readOnly && readsLogWithLocks(db());
}

bool QdKDatabaseManager::holdRead() {
  const auto lock = scopedLock();
  if (_holdsRead) return true;
  if (!_db || !_readOnly || !readsLogWithLocks(db())) return false;
  // A plain "begin" takes no lock and fixes no moment; the select is what starts the read. If the
  // select fails, "begin" may already have worked, so the rollback closes the transaction that
  // would otherwise stay open.
  if (sqlite3_exec(db(), "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    sqlite3_exec(db(), "rollback", nullptr, nullptr, nullptr);
    return false;
  }
  _holdsRead = true;
  return true;
}

void QdKDatabaseManager::endHeldRead() {
  const auto lock = scopedLock();
  // The flag is cleared even when the connection is closed. The transaction was begun for reading,
  // so the commit serves to let go of the log.
  if (!_holdsRead.exchange(false) || !_db) return;
  sqlite3_exec(db(), "commit", nullptr, nullptr, nullptr);
}

std::optional<std::string> QdKDatabaseManager::readCopyOfHeldRead(const std::function<bool()>& isStopped) {
  const auto lock = scopedLock();
  if (!_holdsRead || !_db) return "it holds no read";
  if (_openCursors > 0) return "a read of it is under way";
  TakenImage taken = takeImageOfHeldRead(db(), _databasePath, {.isStopped = isStopped});
  if (!taken.image) return std::move(taken.failure->reason);
  // Set before the open, because openHandle() picks the image when there is one. If the copy does
  // not open, it is dropped again, and the old handle goes on with its held read.
  _image = std::move(taken.image);
  DatabaseHandle copy = openHandle(SQLITE_OPEN_READONLY);
  if (!copy) {
    _image = nullptr;
    return "its copy does not open";
  }
  switchHandle(std::move(copy), true);
  // switchHandle() has already committed the read on the old handle, so just the flag is left to
  // clear.
  _holdsRead = false;
  return std::nullopt;
}

// The order matters. Statements belong to the handle that compiled them, so they are finalized
// before it closes and prepared again once _db is the new one. The list is copied first because
// finalizing empties the set.
void QdKDatabaseManager::switchHandle(DatabaseHandle next, bool readsImage) {
  _readsImage = readsImage;
  distrustSchema(next.get());
  const std::vector<QdKPreparedSql*> kept(_preparedStatements.begin(), _preparedStatements.end());
  finalizePreparedStatements();
  // Autocommit is off while a transaction is open, as after holdRead().
  if (sqlite3_get_autocommit(db()) == 0) sqlite3_exec(db(), "commit", nullptr, nullptr, nullptr);
  _db = std::move(next);
  for (QdKPreparedSql* statement : kept) statement->reprepareSql();
}

bool QdKDatabaseManager::leaveImage() {
  const auto lock = scopedLock();
  if (!_image || !_db) {
    // With no handle to replace, dropping the image is enough: the next open reads the file.
    setImage(nullptr);
    return true;
  }
  if (_openCursors > 0) return false;
  // Taken out so that openHandle() opens the file and not the image, and put back if that fails,
  // so that the connection goes on as before.
  auto image = std::exchange(_image, nullptr);
  DatabaseHandle file = openHandle(SQLITE_OPEN_READONLY);
  if (!file) {
    _image = std::move(image);
    return false;
  }
  switchHandle(std::move(file), false);
  return true;
}

void QdKDatabaseManager::close() {
  if (!isOpen()) return;
  if (const auto queue = backgroundWriteQueue()) {
    // Queued writes need the lock, so a caller that holds it would wait for itself. It queues the
    // close behind them instead, or closes now if the queue is empty.
    if (!_dbLock.isHeldByCaller()) {
      queue->waitUntilAllBlocksAreFinished();
    } else if (queue->count() > 0) {
      return queue->addBlock([self = sharedOrBorrowed(*this)] { self->close(); });
    }
  }

  const auto lock = scopedLock();
  // Asked again under the lock, since another thread may have closed the connection after the
  // first check.
  if (!_db) return;
  // With the lock held, any cursor that is still open is this thread's own, so waiting would not help.
  if (_openCursors > 0 && _throwExceptionOnError) {
    throw Exception(kConnectionExceptionName, "Database cannot close - still busy.");
  }

  finalizePreparedStatements();
  if (!_readOnly && _openCursors == 0) {  // under a cursor, the table would be made and never dropped
    // In delete mode, the commit of a write removes the journal file that persist mode kept.
    // Making and dropping a table is such a write, even when nothing else has changed. The vacuum
    // then gives up to 1000 free pages back to the system.
    runEach(db(), {"pragma journal_mode=delete",
                   "create table fake_table_to_cause_change (modelId integer primary key)",
                   "drop table fake_table_to_cause_change", "pragma incremental_vacuum(1000)"});
  }
  _isOpen = false;
  _inTransaction = false;
  _db.reset();
}

// ---- Statements

int QdKDatabaseManager::compile(const std::string& sql, const QdKCanceler* canceler,
                                StatementHandle& statement) {
  const int result = noteIfStopped(_supervisor.callWithRetries(
      canceler, _busyRetryTimeout, [&] { return prepare(db(), sql, statement); }));
  // A success ends the blame on an earlier failed read or open; step() does the same on a row or
  // at the end.
  if (result == SQLITE_OK) _failedReadOrOpen = {};
  return result;
}

// Unlike compile(), this neither counts a stopped statement nor forgets a noted read failure.
int QdKDatabaseManager::compileWithoutWaiting(const std::string& sql, StatementHandle& statement) {
  return _supervisor.callWithoutWaiting([&] { return prepare(db(), sql, statement); });
}

int QdKDatabaseManager::step(sqlite3_stmt* statement, const QdKCanceler* canceler, bool mayRetry) {
  if (statement == nullptr || !_db) return SQLITE_MISUSE;
  // A statement too short for the progress handler to be asked would run on.
  if (isStopped()) return noteIfStopped(SQLITE_INTERRUPT);
  const auto call = [&] { return _supervisor.runawayGuard().step(statement); };
  const int result = noteIfStopped(mayRetry ? _supervisor.callWithRetries(canceler, _busyRetryTimeout, call)
                                            : _supervisor.callOnce(canceler, call));
  if (result == SQLITE_ROW || result == SQLITE_DONE) _failedReadOrOpen = {};
  return result;
}

QdKResultSet QdKDatabaseManager::query(const QdKSql& sql, QdKArgs args, const QdKCanceler* canceler) {
  return sql.isNull() ? QdKResultSet() : sql.statementFor(*this)->queryWithArgs_canceler(args, canceler);
}

bool QdKDatabaseManager::update(const QdKSql& sql, QdKArgs args) {
  return !sql.isNull() && sql.statementFor(*this)->updateWithArgs(args);
}

bool QdKDatabaseManager::execute(const std::string& script) {
  const auto lock = scopedLock();
  // SQLite ends the script at the first statement that fails; those before it have already run.
  return _db && sqlite3_exec(db(), script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void QdKDatabaseManager::finalizePreparedStatements() {
  const auto lock = scopedLock();
  // The set is swapped for an empty one first, so a statement that unregisters itself meanwhile
  // does not change the set that the loop walks.
  for (QdKPreparedSql* statement : std::exchange(_preparedStatements, {})) statement->finalizeSqlNoLock();
}

// ---- Errors

bool QdKDatabaseManager::followsFailedReadOrOpen() const {
  // The noted cause holds while SQLite still reports the code noted with it; a different code
  // means that something else has happened since.
  return _db && _failedReadOrOpen.systemError != 0 && sqlite3_errcode(db()) == _failedReadOrOpen.code;
}

std::string QdKDatabaseManager::lastErrorMessage() const {
  const auto lock = scopedLock();
  // Copied under the lock, because the view may point into memory that SQLite reuses at the next
  // call.
  return std::string(lastErrorMessageView());
}

std::string_view QdKDatabaseManager::lastErrorMessageView() const {
  // The low byte is the primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10,
  // SQLITE_IOERR. For those, SQLite's own message is kept.
  if (followsFailedReadOrOpen() && (_failedReadOrOpen.code & 0xff) != SQLITE_IOERR) {
    // The system's own words, as std::generic_category() gives them, without making a string.
    const char* words = ::strerrordesc_np(_failedReadOrOpen.systemError);
    return words != nullptr ? words : "Unknown error";
  }
  return _db ? sqlite3_errmsg(db()) : sqlite3_errstr(SQLITE_MISUSE);
}

int QdKDatabaseManager::lastErrorCode() const {
  const auto lock = scopedLock();
  if (followsFailedReadOrOpen()) return SQLITE_IOERR;
  return _db ? sqlite3_errcode(db()) : SQLITE_MISUSE;
}

int QdKDatabaseManager::lastSystemError() const {
  const auto lock = scopedLock();
  if (followsFailedReadOrOpen()) return _failedReadOrOpen.systemError;
  return _db ? sqlite3_system_errno(db()) : _openRefusal;
}

namespace {

// Each thread's own, and trivially destructible: a thread_local that must be destroyed is registered with the
// system at its first use on a thread, which aborts the process when memory is short, and a statement fails
// just then.
// A longer text is cut.
template <std::size_t kSize>
struct BoundedText {
  std::array<char, kSize> text;
  std::size_t length;

  // No terminating zero is written, so read the text through view(). Of 600 characters, a
  // BoundedText<512> keeps the first 512.
  void assign(std::string_view words) { length = words.copy(text.data(), text.size()); }
  std::string_view view() const { return {text.data(), length}; }
};

struct FailedStatement {
  BoundedText<512> reason;
  BoundedText<4096> path;
  int code;
  int systemError;
};
thread_local std::uint64_t failedStatements = 0;
thread_local FailedStatement lastFailedStatement = {};
thread_local std::uint64_t stoppedStatements = 0;

}  // namespace

int QdKDatabaseManager::noteIfStopped(int resultCode) const {
  // Whatever the error code, a call that fails while the flag is set counts as stopped.
  if (resultCode != SQLITE_OK && resultCode != SQLITE_ROW && resultCode != SQLITE_DONE && isStopped()) {
    ++stoppedStatements;
  }
  return resultCode;
}

std::uint64_t QdKDatabaseManager::stoppedStatementsOfThisThread() { return stoppedStatements; }

void QdKDatabaseManager::incrementSqlErrorCount() {
  // What SQLite says of a lock, a want of memory or an interruption is true whatever came before.
  const int code = _db ? sqlite3_errcode(db()) : 0;
  constexpr int kTrueCodes[] = {SQLITE_BUSY, SQLITE_LOCKED, SQLITE_NOMEM, SQLITE_INTERRUPT, SQLITE_READONLY};
  // Taken even when the code below speaks for itself, because taking also forgets it, and it must
  // not be blamed for a later failure.
  const int failedReadOrOpen = takeFailedReadOrOpen(db());
  const bool isTrue = std::ranges::count(kTrueCodes, code & 0xff) > 0;
  if (!isTrue && failedReadOrOpen != 0) {
    // If a read fails with EIO (5) and SQLite says SQLITE_CORRUPT (11), {11, 5} is noted, and
    // lastErrorCode() then answers SQLITE_IOERR. If the next try fails with 11 without a new read,
    // the note stays; SQLITE_BUSY would clear it.
    _failedReadOrOpen = {code, failedReadOrOpen};
  } else if (isTrue || !followsFailedReadOrOpen()) {
    // What a statement that did not compile, and so did not run, reports again keeps its cause.
    _failedReadOrOpen = {};
  }
  ++_sqlErrorCount;
  ++failedStatements;
  const auto lock = scopedLock();
  FailedStatement& last = lastFailedStatement;
  // Filled in after the cause is settled above, since these three answers depend on it. The
  // buffers have a fixed size, so noting a failure for want of memory needs no memory.
  last.reason.assign(lastErrorMessageView());
  last.code = lastErrorCode();
  last.systemError = lastSystemError();
  last.path.assign(_databasePath);
}

std::uint64_t QdKDatabaseManager::failedStatementsOfThisThread() { return failedStatements; }

// The strings are made here, when asked for. A later success does not clear the record, so compare
// failedStatementsOfThisThread() before and after to tell a new failure from an old one.
QdKDatabaseManager::StatementFailure QdKDatabaseManager::lastFailedStatementOfThisThread() {
  const FailedStatement& last = lastFailedStatement;
  return {std::string(last.reason.view()), last.code, last.systemError, std::string(last.path.view())};
}

void QdKDatabaseManager::setLogErrorsEnabled(bool enabled) { logErrorsEnabled = enabled; }

bool QdKDatabaseManager::logErrors() const { return logErrorsEnabled && _sqlErrorCount < kMostLoggedErrors; }

}  // namespace ombrel::QORA_CORVEL_2012
