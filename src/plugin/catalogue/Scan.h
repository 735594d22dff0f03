#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/Plugin.h"
#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/containers/QdRidList.h"

namespace ombrel::plugin {

// Visits the rows of a query on one of the library's files, without making a model of any. It reads on a
// connection of its own, so that scans of one file can run side by side. A missing file has no rows; a read
// that breaks off is logged, and the rows before the break stand.
void scan(LXDatabase& database, std::string_view fileName, const std::string& sql,
          const std::function<void(const QdKResultSet& row)>& visit);

// Room for about one row to each id. A damaged set can claim any size, hence the limit.
inline std::uint64_t rowsToMakeRoomFor(const QdRidList& ids) {
  constexpr std::uint64_t kLimit = 1'000'000;
  return std::min(ids.count() + ids.count() / 4, kLimit);
}

// An empty array with that room.
template <class Row>
std::vector<Row> roomFor(const QdRidList& ids) {
  std::vector<Row> rows;
  rows.reserve(rowsToMakeRoomFor(ids));
  return rows;
}

inline std::optional<Text> sharedTextAt(const QdKResultSet& row, int column) {
  const auto text = row.textForColumnIndex(column);
  return text ? std::optional<Text>(*text) : std::nullopt;
}

inline std::optional<Rid> idAt(const QdKResultSet& row, int column) {
  const auto number = row.intNumberForColumnIndex(column);
  return number ? std::optional(static_cast<Rid>(*number)) : std::nullopt;
}

}  // namespace ombrel::plugin
