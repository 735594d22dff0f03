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

}  // namespace

void scan(LXDatabase& database, std::string_view fileName, std::string_view table, const std::string& sql,
          const std::function<void(const QdKResultSet& row)>& visit) {
  // Each on a connection of its own, so that scans of one file run side by side, as the connection's lock
  // would not let them. None on the shared connection: it would hold that one's lock while the rows are
  // visited, and a visitor that waits for a thread that queries there would wait for ever.
  const auto connection = database.openReaderForName(fileName);
  if (!connection) return;
  // A scan reads each page once: a cache of a few pages serves it as well as the usual 2 MB.
  connection->execute("pragma cache_size = -256");
  const std::uint64_t lockTimeouts = connection->lockTimeoutCount();
  QdKResultSet rows = connection->query(sql);
  while (rows.next()) visit(rows);
  // The cursor keeps the connection to itself, and so its last error, until it closes.
  if (!rows.finished() && connection->lockTimeoutCount() == lockTimeouts) {
    failToRead(*connection, table, connection->lastErrorMessage(),
               LXDatabase::lastFailureMayPass(*connection));
  }
}

WholeReads::WholeReads(const LXDatabase& database, std::string_view fileName, std::string_view table)
    : _connection(database.databaseManagerForName(fileName)), _table(table) {
  if (_connection) _lockTimeouts = _connection->lockTimeoutCount();
}

void WholeReads::check() const {
  if (_connection && !_reads.complete() && _connection->lockTimeoutCount() == _lockTimeouts) {
    failToRead(*_connection, _table, "", false);
  }
}

}  // namespace ombrel::plugin
