// Opening, closing, and waiting for other processes.

#include "sqlaccess/connection/QdKDatabaseManager.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include <sqlite3.h>

#include "platform/Files.h"
#include "platform/Immortal.h"
#include "sqlaccess/connection/Binding.h"
#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/containers/Guarded.h"
#include "sqlaccess/containers/QdDispatchQueue.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using namespace std::chrono_literals;

constexpr int kBusyHandlerCalls = 20;  // their sleeps add up to just over a second
constexpr auto kBusyRetryPause = 20ms;
constexpr std::int64_t kDefaultBusyRetryTimeout = 1;
constexpr int kInstructionsBetweenCancelChecks = 10'000;
constexpr std::uint32_t kMostLoggedErrors = 100;

struct FirstConnection {
  std::optional<std::string> path;
  QdKDatabaseManager* instance = nullptr;
};

Guarded<FirstConnection>& firstConnection() {
  static Immortal<Guarded<FirstConnection>> first;
  return *first;
}

std::atomic<bool> logErrorsEnabled{false};

// False when the canceler cut the sleep short.
bool sleepUnlessCanceled(std::chrono::microseconds duration, const QdKCanceler* canceler) {
  constexpr std::chrono::microseconds kSlice = 10ms;
  for (; duration > 0us && !isCanceled(canceler); duration -= kSlice) {
    std::this_thread::sleep_for(std::min(duration, kSlice));
  }
  return !isCanceled(canceler);
}

// The two handlers get the address at which the connection keeps the canceler of the running call.
const QdKCanceler* cancelerAt(void* address) { return *static_cast<const QdKCanceler**>(address); }

int keepWaiting(void* canceler, int count) {
  return count < kBusyHandlerCalls &&
         sleepUnlessCanceled(std::chrono::microseconds(count + (1 << count) + 1), cancelerAt(canceler));
}

int shouldInterrupt(void* canceler) { return isCanceled(cancelerAt(canceler)); }

bool isBusy(int resultCode) { return resultCode == SQLITE_BUSY || resultCode == SQLITE_LOCKED; }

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

}  // namespace

QdKDatabaseManager::QdKDatabaseManager(std::string path) : _databasePath(std::move(path)) {
  firstConnection().write([&](FirstConnection& first) {
    if (!first.path) first = {_databasePath, this};
  });
}

QdKDatabaseManager::~QdKDatabaseManager() {
  firstConnection().write([&](FirstConnection& first) {
    if (first.instance == this) first.instance = nullptr;
  });
  _throwExceptionOnError = false;
  close();
}

QdKDatabaseManager* QdKDatabaseManager::firstInstance() { return firstConnection().copy().instance; }

std::shared_ptr<QdKDatabaseManager> QdKDatabaseManager::newInstance() {
  const std::optional<std::string> path = firstConnection().copy().path;
  return path ? std::make_shared<QdKDatabaseManager>(*path) : nullptr;
}

std::string QdKDatabaseManager::sqliteLibVersion() { return sqlite3_libversion(); }

// ---- Opening and closing

DatabaseHandle QdKDatabaseManager::openHandle(int flags) {
  // SQLite may take a name that begins with "file:" for a URI, with options.
  const std::string path = _databasePath.starts_with("file:") ? "./" + _databasePath : _databasePath;
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(path.c_str(), &opened, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  DatabaseHandle handle(opened);  // even a failed open makes one
  if (result != SQLITE_OK || !binding::addListTable(opened)) return nullptr;

  sqlite3_busy_handler(opened, keepWaiting, &_runningCanceler);
  sqlite3_progress_handler(opened, kInstructionsBetweenCancelChecks, shouldInterrupt, &_runningCanceler);
  return handle;
}

void QdKDatabaseManager::cleanUpJournal() {
  if (!files::exists(_databasePath + "-journal")) return;
  if (const DatabaseHandle writable = openHandle(SQLITE_OPEN_READWRITE)) {
    runEach(writable.get(), {"pragma journal_mode=delete", "pragma incremental_vacuum(2)"});
  }
}

bool QdKDatabaseManager::openAsReadOnly_attemptJournalCleanup(bool readOnly, bool attemptJournalCleanup) {
  const auto lock = scopedLock();
  if (_db) return readOnly == _readOnly;
  if (readOnly) _readOnly = true;

  if (_readOnly) {
    if (!files::isRegularFile(_databasePath)) return false;  // opening a pipe would wait for ever
    if (readOnly && attemptJournalCleanup) cleanUpJournal();
    _db = openHandle(SQLITE_OPEN_READONLY);
    if (_db) distrustSchema(db());
  } else {
    _db = openHandle(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (_db) {
      runEach(db(), {"pragma auto_vacuum=incremental", "pragma journal_mode=persist",
                     "pragma journal_size_limit=5000000"});
    }
  }
  _isOpen = _db != nullptr;
  return _isOpen;
}

void QdKDatabaseManager::close() {
  if (!isOpen()) return;
  if (const auto queue = backgroundWriteQueue()) queue->waitUntilAllBlocksAreFinished();

  const auto lock = scopedLock();
  if (!_db) return;
  finalizePreparedStatements();
  if (!_readOnly) {
    runEach(db(), {"pragma journal_mode=delete",
                   "create table fake_table_to_cause_change (modelId integer primary key)",
                   "drop table fake_table_to_cause_change", "pragma incremental_vacuum(1000)"});
  }

  // With the lock held, any cursor that is still open is this thread's own, so waiting would not help.
  if (_throwExceptionOnError && _openCursors > 0) {
    throw Exception(kConnectionExceptionName, "Database cannot close - still busy.");
  }
  _isOpen = false;
  _inTransaction = false;
  _db.reset();
}

// ---- Statements

int QdKDatabaseManager::callWithRetries(const QdKCanceler* canceler, const std::function<int()>& call) {
  _runningCanceler = canceler;
  int result = call();
  for (std::int64_t retry = 0;
       isBusy(result) && retry <= std::max(busyRetryTimeout(), kDefaultBusyRetryTimeout); ++retry) {
    if (!sleepUnlessCanceled(kBusyRetryPause, canceler)) break;
    result = call();
  }
  _runningCanceler = nullptr;
  return result;
}

int QdKDatabaseManager::step(sqlite3_stmt* statement, const QdKCanceler* canceler, bool mayRetry) {
  if (statement == nullptr || !_db) return SQLITE_MISUSE;
  if (mayRetry) return callWithRetries(canceler, [statement] { return sqlite3_step(statement); });

  _runningCanceler = canceler;
  const int result = sqlite3_step(statement);
  _runningCanceler = nullptr;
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
  return _db && sqlite3_exec(db(), script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void QdKDatabaseManager::finalizePreparedStatements() {
  const auto lock = scopedLock();
  for (QdKPreparedSql* statement : std::exchange(_preparedStatements, {})) statement->finalizeSql();
}

// ---- Errors

std::string QdKDatabaseManager::lastErrorMessage() const {
  const auto lock = scopedLock();
  return _db ? sqlite3_errmsg(db()) : sqlite3_errstr(SQLITE_MISUSE);
}

int QdKDatabaseManager::lastErrorCode() const {
  const auto lock = scopedLock();
  return _db ? sqlite3_errcode(db()) : SQLITE_MISUSE;
}

void QdKDatabaseManager::setLogErrorsEnabled(bool enabled) { logErrorsEnabled = enabled; }

bool QdKDatabaseManager::logErrors() const { return logErrorsEnabled && _sqlErrorCount < kMostLoggedErrors; }

}  // namespace ombrel::QORA_CORVEL_2012
