#pragma once

#include <cstdint>
#include <optional>

#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::QORA_CORVEL_2012 {

// A number that changes whenever another connection has committed to the file since the connection last
// asked; none when the file cannot be read. It takes one short read, and answers the state of an open
// transaction.
inline std::optional<std::int64_t> dataVersion(QdKDatabaseManager& connection) {
  QdKResultSet rows = connection.query("pragma data_version");
  return rows.next() ? rows.intNumberForColumnIndex(0) : std::nullopt;
}

}  // namespace ombrel::QORA_CORVEL_2012
