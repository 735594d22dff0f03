#include "plugin/catalogue/Scan.h"

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::plugin {

void scan(LXDatabase& database, std::string_view fileName, const std::string& sql,
          const std::function<void(const QdKResultSet& row)>& visit) {
  // Each on a connection of its own, so that scans of one file run side by side, as the connection's lock
  // would not let them.
  auto connection = database.openReaderForName(fileName);
  // A scan reads each page once: a cache of a few pages serves it as well as the usual 2 MB.
  if (connection) connection->execute("pragma cache_size = -256");
  if (!connection) connection = database.databaseManagerForName(fileName);
  if (!connection) return;
  QdKResultSet rows = connection->query(sql);
  while (rows.next()) visit(rows);
  if (!rows.finished()) logLoadEvent(fmt::format("{} could not be read to the end: {}", fileName, sql));
}

}  // namespace ombrel::plugin
