// Pragmas, vacuum, indexes, checks and disk space.

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/connection/FileSize.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// incremental_vacuum(1) takes at most one page off the free list, and does so only in a database
// whose auto_vacuum mode is incremental.
constexpr const char* kVacuumOnePage = "pragma incremental_vacuum(1)";

// In backticks rather than double quotes, which SQLite takes for a text when they name no column.
std::string quoted(std::string_view name) { return fmt::format("`{}`", strings::replacing(name, "`", "``")); }

}  // namespace

// SQLite refuses VACUUM inside a transaction, so an open one is committed first and a new one
// begun afterwards. If the commit leaves the transaction open, no statement runs and the caller
// gets no sign of it. The lock is held throughout while the inner calls take it again, so it must
// be re-entrant.
void QdKDatabaseManager::runOutsideTransaction(std::initializer_list<const char*> statements) {
  const auto lock = scopedLock();
  const bool wasInTransaction = _inTransaction;
  commitOpenTransaction();
  if (_inTransaction) return;
  withoutRaising([&] {
    // The result of each update is ignored, so a false from one statement does not keep the next
    // from running.
    for (const char* sql : statements) update(sql);
  });
  if (wasInTransaction) beginTransaction();
}

// Levels 0 to 2 map to OFF, NORMAL and FULL; any other number changes nothing.
void QdKDatabaseManager::setSynchronicity(int level) {
  if (_readOnly) return;
  switch (level) {
    case 0: return runOutsideTransaction({"pragma synchronous=OFF"});
    case 1: return runOutsideTransaction({"pragma synchronous=NORMAL", kVacuumOnePage});
    case 2: return runOutsideTransaction({"pragma synchronous=FULL", kVacuumOnePage});
    default: return;
  }
}

// An answer of 0 means OFF, but it is also what intForQuery gives when no row comes back.
int QdKDatabaseManager::synchronicity() { return intForQuery("pragma synchronous"); }

// SQLite applies a change of locking mode when it next uses the file, so the statement that
// touches the file has to come second.
void QdKDatabaseManager::setLockingModeToExclusive(bool exclusive) {
  runOutsideTransaction(
      {exclusive ? "pragma locking_mode=EXCLUSIVE" : "pragma locking_mode=NORMAL", kVacuumOnePage});
}

// Running statements would make VACUUM fail, hence the finalizing beforehand, under the same lock.
void QdKDatabaseManager::vacuum() {
  if (_readOnly) return;
  const auto lock = scopedLock();
  finalizePreparedStatements();
  runOutsideTransaction({"vacuum"});
  // runOutsideTransaction restores only a transaction that was open before. This line begins one
  // in the other case too, so the connection normally leaves here inside a transaction.
  if (!_inTransaction) beginTransaction();
  finalizePreparedStatements();
}

// SQLite picks a query plan when it compiles a statement. Dropping the prepared statements
// afterwards lets later ones be planned with the new statistics.
void QdKDatabaseManager::analyze() {
  if (_readOnly) return;
  const auto lock = scopedLock();
  finalizePreparedStatements();
  withoutRaising([&] { update("analyze"); });
  finalizePreparedStatements();
}

// Table "notes" and column "title" give the index notes_title_index. Without "if not exists", a
// second call for the same pair is an SQL error.
bool QdKDatabaseManager::createIndexOnTable_columnName(std::string_view table, std::string_view column) {
  if (_readOnly) return false;
  const std::string name = fmt::format("{}_{}_index", table, column);
  return update(fmt::format("create index {} on {} ({})", quoted(name), quoted(table), quoted(column)));
}

// The default name joins the uppercased columns: "items" with "a" and "b" gives items_A_B_index.
// SQLite's "if not exists" goes by the name alone, so an index already so named stays as it is,
// even over other columns.
bool QdKDatabaseManager::createIndexOnTable_columnNames_named(std::string_view table,
                                                              const std::vector<std::string>& columns,
                                                              std::optional<std::string_view> name) {
  if (_readOnly) return false;
  std::string defaultName(table);
  std::vector<std::string> quotedColumns;
  for (const std::string& column : columns) {
    defaultName += '_' + strings::uppercased(column);
    quotedColumns.push_back(quoted(column));
  }
  defaultName += "_index";
  return update(fmt::format("create index if not exists {} on {} ({})", quoted(name.value_or(defaultName)),
                            quoted(table), fmt::join(quotedColumns, ",")));
}

// The check stops at the first problem. A query without a row gives an empty optional, which
// differs from "ok" and so counts as a failure.
bool QdKDatabaseManager::passesIntegrityCheck() { return stringForQuery("pragma quick_check(1)") == "ok"; }

// Opening a database does not yet read it, so a real query on the schema table is the test. The
// retry timeout ends at 0, whatever it was before.
bool QdKDatabaseManager::goodConnection() {
  constexpr std::int64_t kPatientRetryTimeout = 20;
  const auto lock = scopedLock();
  if (!_db) return false;
  setBusyRetryTimeout(kPatientRetryTimeout);
  const bool isReadable = withoutRaising([&] {
    QdKResultSet rows = query("SELECT name FROM sqlite_master WHERE type='table'");
    // A database without tables gives no row, and finished() lets that pass as readable.
    return rows.next() || rows.finished();
  });
  setBusyRetryTimeout(0);
  return isReadable;
}

// The names are taken from a fetched row, so a table without rows gives nullopt. That answer is
// not cached and the next call asks again, while a found list is returned from _colXref from then
// on.
std::optional<std::vector<std::string>> QdKDatabaseManager::columnsForTable(std::string_view table) {
  const auto lock = scopedLock();
  if (const auto known = _colXref.find(table); known != _colXref.end()) return known->second;

  std::vector<std::string> names;
  forEachRow(fmt::format("SELECT * FROM {} LIMIT 1", quoted(table)), {}, [&](const QdKResultSet& row) {
    for (int index = 0; index < row.columnCount(); ++index) names.push_back(row.columnNameForIndex(index));
  });
  if (names.empty()) return std::nullopt;
  _colXref.emplace(table, names);
  return names;
}

Rid QdKDatabaseManager::lastInsertRowId() const {
  const auto lock = scopedLock();
  return _db ? static_cast<Rid>(sqlite3_last_insert_rowid(db())) : 0;
}

// The counter goes up before it is used: after 41 queries the next file is 000042.plist.
std::string QdKDatabaseManager::pathForQueryLog() {
  return fmt::format("/tmp/qdtest/{}/{:06}.plist", paths::lastComponent(_databasePath), ++_queryCount);
}

void QdKDatabaseManager::reserveDatabaseSize(std::int64_t bytes) {
  if (!_readOnly) reserve_filesize(_databasePath.c_str(), bytes);
}

void QdKDatabaseManager::increaseDatabaseSize(std::int64_t bytes) {
  if (!_readOnly) prealloc_file(_databasePath.c_str(), bytes);
}

std::int64_t QdKDatabaseManager::filesize() const { return get_filesize(_databasePath.c_str()); }

}  // namespace ombrel::QORA_CORVEL_2012
