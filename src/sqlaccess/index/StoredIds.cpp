#include "sqlaccess/index/StoredIds.h"

#include <cstdint>

#include "platform/files/Files.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/containers/QdRidList.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

bool couldBeRowsOf(QdEntity& table, const QdRidList& ids) {
  constexpr std::uint64_t kHarmlessCount = 1 << 20;
  constexpr std::uint64_t kSmallestRowSize = 8;
  return ids.count() <= kHarmlessCount ||
         ids.count() <= files::size(table.databaseMgr().databasePath()).value_or(0) / kSmallestRowSize;
}

}  // namespace ombrel::QORA_CORVEL_2012
