#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "sqlaccess/containers/ids/Rid.h"

namespace ombrel::QORA_CORVEL_2012 {

// Row ids in SQL text. SQLite's row ids are signed, and a Rid in the top half is a negative one, so each is
// written as the signed number that SQLite stores.
inline std::int64_t sqliteRowId(Rid id) { return static_cast<std::int64_t>(id); }

// The condition that `column` holds an id from `first` to `last`, in the order of Rid (first <= last). SQLite
// orders row ids from the negative ones up, so a range that runs from the lower half into the top half is two
// ranges there, written in parentheses; one that does not is a plain "between".
inline std::string sqlRidRange(std::string_view column, Rid first, Rid last) {
  const std::int64_t low = sqliteRowId(first);
  const std::int64_t high = sqliteRowId(last);
  if (low <= high) return fmt::format("{} between {} and {}", column, low, high);
  return fmt::format("({0} between {1} and {2} or {0} between {3} and {4})", column, low,
                     std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                     high);
}

}  // namespace ombrel::QORA_CORVEL_2012
