#include "plugin/catalogue/Scan.h"

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::plugin {

void scan(LXDatabase& database, std::string_view fileName, const std::string& sql,
          const std::function<void(const QdKResultSet& row)>& visit) {
  // Each on a connection of its own, so that scans of one file run side by side, as the connection's lock
  // would not let them. None on the shared connection: it would hold that one's lock while the rows are
  // visited, and a visitor that waits for a thread that queries there would wait for ever.
  const auto connection = database.openReaderForName(fileName);
  if (!connection) return;
  // A scan reads each page once: a cache of a few pages serves it as well as the usual 2 MB.
  connection->execute("pragma cache_size = -256");
  QdKResultSet rows = connection->query(sql);
  while (rows.next()) visit(rows);
  if (!rows.finished()) logLoadEvent(fmt::format("{} could not be read to the end: {}", fileName, sql));
}

}  // namespace ombrel::plugin
