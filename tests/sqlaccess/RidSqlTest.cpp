/*
 * Checks that the conditions which cut a range of row ids into stretches cover each row exactly
 * once. Each condition runs as an update on an in-memory SQLite table and adds 1 to the rows it
 * matches, so a row that is missed reads 0 and one in two stretches reads 2.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <sqlite3.h>

#include "sqlaccess/connection/RidSql.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

// How many times each row of a table that holds these row ids is found by the conditions, one after another.
std::vector<std::int64_t> timesEachRowIsFound(const std::vector<std::int64_t>& rowIds,
                                              const std::vector<std::string>& conditions) {
  sqlite3* opened = nullptr;
  sqlite3_open(":memory:", &opened);
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database(opened, sqlite3_close);
  sqlite3_exec(opened, "create table t (modelId integer primary key, found integer default 0)", nullptr,
               nullptr, nullptr);
  for (const std::int64_t id : rowIds) {
    sqlite3_exec(opened, fmt::format("insert into t (modelId) values ({})", id).c_str(), nullptr, nullptr,
                 nullptr);
  }
  for (const std::string& condition : conditions) {
    const std::string sql = fmt::format("update t set found = found + 1 where {}", condition);
    EXPECT_EQ(sqlite3_exec(opened, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  std::vector<std::int64_t> times;
  sqlite3_exec(
      opened, "select found from t order by modelId",
      [](void* found, int, char** cells, char**) {
        // The comma makes the callback return 0, since SQLite aborts the query on any other value.
        return static_cast<std::vector<std::int64_t>*>(found)->push_back(std::stoll(*cells)), 0;
      },
      &times, nullptr);
  return times;
}

TEST(RowIdStretches, HoldEveryRowOnceWhereverTheIdsLie) {
  // Each list is sorted, as its front and back serve as the bounds of the range. The limits matter
  // because the distance from kLowest to kHighest, 2^64 - 1, does not fit a signed 64-bit integer,
  // and no id lies past kHighest to serve as an open end.
  const std::vector<std::vector<std::int64_t>> cases = {
      {1},
      {1, 2},
      {-10, -3, 0, 4, 20},
      {kHighest - 1, kHighest},
      {kHighest - 4, kHighest - 2, kHighest},
      {kLowest, kLowest + 1},
      {kLowest, 0, kHighest},
      {kLowest, kHighest},
  };
  for (const auto& rowIds : cases) {
    for (const std::uint64_t count : {1, 2, 3, 4, 16}) {
      const auto stretches = sqlRowIdStretches("modelId", rowIds.front(), rowIds.back(), count);
      SCOPED_TRACE(
          fmt::format("{} in {} stretches: {}", fmt::join(rowIds, ", "), count, fmt::join(stretches, " | ")));
      // Fewer stretches are fine, as the ids 1 and 2 cannot fill 16 of them.
      EXPECT_LE(stretches.size(), std::max<std::uint64_t>(count, 1));
      EXPECT_EQ(timesEachRowIsFound(rowIds, stretches), std::vector<std::int64_t>(rowIds.size(), 1));
    }
  }
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
