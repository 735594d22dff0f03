#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlaccess/containers/ids/QdRidList.h"

struct sqlite3;
struct sqlite3_value;

// Reading a column of ids into an id set inside SQLite, in one step: a query of many rows then costs no more
// than a step and a read for each of them.
//
//   rows = connection.query(gathering::queryGathering("select versionId from t where ..."), args);
//   std::optional<QdRidList> ids = rows.next() ? rows.takeRidListForColumnIndex(0) : std::nullopt;
namespace ombrel::QORA_CORVEL_2012::gathering {

using IdPairs = std::vector<std::pair<Rid, Rid>>;

// The aggregates that the queries below call. Functions are not part of a file's schema, so no file can take
// its name.
bool addAggregate(sqlite3* database);

// One row with one cell: the set of the query's ids. The query must answer one column; NULL is left out and
// any other cell counts as sqlite3_value_int64() reads it, as a step-by-step reader's would.
std::string queryGathering(std::string_view sql);

// Takes the set out of that cell, leaving it empty; nothing for any other cell.
std::optional<QdRidList> takeRidList(sqlite3_value* cell);

// Whether the rows whose first cell is a real, a text or a blob are left out too: where that cell is looked
// up as an id in a column that holds integers by its type, SQL matches such a cell to no id.
enum class Keys { kAsRead, kIntegersOnly };

// The same for a query of two columns, whose rows it gathers as pairs in SQLite's order, without the rows
// that hold NULL.
std::string queryGatheringPairs(std::string_view sql, Keys keys = Keys::kAsRead);
std::optional<IdPairs> takeIdPairs(sqlite3_value* cell);

}  // namespace ombrel::QORA_CORVEL_2012::gathering
