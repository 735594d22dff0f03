#include "plugin/catalogue/Scan.h"

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "platform/Exception.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::plugin {
namespace {

// `mayPass`: the read broke off for what may pass, want of memory or an error of the disk, and may read to
// its end next time.
[[noreturn]] void failToRead(const QdKDatabaseManager& connection, std::string_view table,
                             std::string_view reason, bool mayPass) {
  throw Exception(mayPass ? LXDatabase::kPassingReadFailure : kUnreadPartException,
                  fmt::format("{}: {} cannot be read{}{}", connection.databasePath(), table,
                              reason.empty() ? "" : ": ", reason));
}

// Whether the file has the table; throws as a scan does when that cannot be told. False also when another
// program keeps the file locked.
bool hasTable(QdKDatabaseManager& connection, std::string_view table, std::uint64_t lockTimeouts) {
  QdKResultSet rows = connection.query(
      fmt::format("select 1 from sqlite_master where type = 'table' and name = '{}' collate nocase", table));
  if (rows.next()) return true;
  if (!rows.finished() && connection.lockTimeoutCount() == lockTimeouts) {
    failToRead(connection, table, connection.lastErrorMessage(), LXDatabase::lastFailureMayPass(connection));
  }
  return false;
}

void scanTable(LXDatabase& database, std::string_view fileName, std::string_view table,
               const std::string& sql, const std::function<void(const QdKResultSet& row)>& visit,
               bool mayBeMissing) {
  // Each on a connection of its own, so that scans of one file run side by side, as the connection's lock
  // would not let them. None on the shared connection: it would hold that one's lock while the rows are
  // visited, and a visitor that waits for a thread that queries there would wait for ever.
  const auto connection = database.openReaderForName(fileName);
  if (!connection) return;
  // A scan reads each page once: a cache of a few pages serves it as well as the usual 2 MB.
  connection->execute("pragma cache_size = -256");
  const std::uint64_t lockTimeouts = connection->lockTimeoutCount();
  if (mayBeMissing && !hasTable(*connection, table, lockTimeouts)) return;
  QdKResultSet rows = connection->query(sql);
  while (rows.next()) visit(rows);
  // The cursor keeps the connection to itself, and so its last error, until it closes.
  if (!rows.finished() && connection->lockTimeoutCount() == lockTimeouts) {
    failToRead(*connection, table, connection->lastErrorMessage(),
               LXDatabase::lastFailureMayPass(*connection));
  }
}

}  // namespace

void scan(LXDatabase& database, std::string_view fileName, std::string_view table, const std::string& sql,
          const std::function<void(const QdKResultSet& row)>& visit) {
  scanTable(database, fileName, table, sql, visit, false);
}

void scanIfThere(LXDatabase& database, std::string_view fileName, std::string_view table,
                 const std::string& sql, const std::function<void(const QdKResultSet& row)>& visit) {
  scanTable(database, fileName, table, sql, visit, true);
}

bool hasTable(LXDatabase& database, std::string_view fileName, std::string_view table) {
  const auto connection = database.databaseManagerForName(fileName);
  return connection && hasTable(*connection, table, connection->lockTimeoutCount());
}

WholeReads::WholeReads(const LXDatabase& database, std::string_view fileName, std::string_view table)
    : _connection(database.databaseManagerForName(fileName)),
      _table(table),
      _failedStatements(QdKDatabaseManager::failedStatementsOfThisThread()) {
  if (_connection) _lockTimeouts = _connection->lockTimeoutCount();
}

void WholeReads::check() const {
  if (!_connection || _reads.complete() || _connection->lockTimeoutCount() != _lockTimeouts) return;
  // The reads were this thread's, and so was the statement that failed; the connection's own last error may
  // be another thread's by now.
  if (QdKDatabaseManager::failedStatementsOfThisThread() == _failedStatements) {
    failToRead(*_connection, _table, "the read did not run to its end", false);
  }
  const auto failure = QdKDatabaseManager::lastFailedStatementOfThisThread();
  failToRead(*_connection, _table, failure.reason,
             LXDatabase::failureMayPass(failure.code, failure.systemError, _connection->databasePath()));
}

}  // namespace ombrel::plugin
