#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/Plugin.h"
#include "sqlaccess/connection/QdKResultSet.h"

namespace ombrel::plugin {

// Visits the rows of a query on one of the library's files, without making a model of any. A missing file has
// no rows; a read that breaks off is logged, and the rows before the break stand.
void scan(LXDatabase& database, std::string_view fileName, const std::string& sql,
          const std::function<void(const QdKResultSet& row)>& visit);

inline std::optional<Text> sharedTextAt(const QdKResultSet& row, int column) {
  const auto text = row.textForColumnIndex(column);
  return text ? std::optional<Text>(*text) : std::nullopt;
}

inline std::optional<Rid> idAt(const QdKResultSet& row, int column) {
  const auto number = row.intNumberForColumnIndex(column);
  return number ? std::optional(static_cast<Rid>(*number)) : std::nullopt;
}

}  // namespace ombrel::plugin
