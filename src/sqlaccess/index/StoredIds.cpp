/*
 * Turns the size of a table's database file into an upper bound on the ids one stored set may
 * name.
 */
#include "sqlaccess/index/StoredIds.h"

#include <algorithm>

#include "sqlaccess/connection/DatabaseFile.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

std::uint64_t mostIdsStoredIn(QdEntity& table) {
  constexpr std::uint64_t kHarmlessCount = 1 << 20;
  constexpr std::uint64_t kSmallestRowSize = 8;
  QdKDatabaseManager& connection = table.databaseMgr();
  const auto lock = connection.scopedLock();
  // Sizes up to 8 MiB give the floor, 1048576; 16 MiB gives 2097152.
  return std::max(kHarmlessCount, sizeWithLog(connection.db()) / kSmallestRowSize);
}

}  // namespace ombrel::QORA_CORVEL_2012
