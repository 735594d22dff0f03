#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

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

// Conditions on `column` that cut the row ids from `lowest` to `highest`, as SQLite stores them, into at most
// `count` stretches of about equal width, which together hold every row once: the first takes all below the
// second's start, and the last all from its start on. Each stretch starts within the bounds, so there are
// fewer where there are fewer ids than stretches; one, "1", below two.
inline std::vector<std::string> sqlRowIdStretches(std::string_view column, std::int64_t lowest,
                                                  std::int64_t highest, std::uint64_t count) {
  if (count < 2 || highest < lowest) return {"1"};
  // In unsigned arithmetic, which holds the span of any two row ids.
  const auto first = static_cast<std::uint64_t>(lowest);
  const std::uint64_t span = static_cast<std::uint64_t>(highest) - first;
  const std::uint64_t width = span / count + 1;
  std::vector<std::int64_t> starts;  // from the second stretch on
  for (std::uint64_t index = 1; index < count && index * width <= span; ++index) {
    starts.push_back(static_cast<std::int64_t>(first + index * width));
  }
  if (starts.empty()) return {"1"};
  std::vector<std::string> stretches{fmt::format("{} < {}", column, starts.front())};
  for (std::size_t index = 1; index < starts.size(); ++index) {
    stretches.push_back(fmt::format("{0} >= {1} and {0} < {2}", column, starts[index - 1], starts[index]));
  }
  stretches.push_back(fmt::format("not ({} < {})", column, starts.back()));
  return stretches;
}

}  // namespace ombrel::QORA_CORVEL_2012
