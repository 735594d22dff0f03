/*
 * Small text helpers; ranges are given as text, such as "{4, 2}", and count bytes.
 */
#include "host/OMMediaBrowserPrivate.h"

#include <fmt/format.h>

#include "platform/text/Strings.h"

namespace ombrel::OMMediaBrowserPrivate {

std::string Range::description() const { return fmt::format("{{{}, {}}}", location, length); }

std::string changeAsterixToStars(std::string_view text) { return strings::replacing(text, "*", "\u2605"); }

std::optional<std::vector<std::string>> rangesOfString(std::string_view text, std::string_view part) {
  // An empty part would be found again at the same place, and the loop would not end.
  if (part.empty()) return std::nullopt;
  std::vector<std::string> ranges;
  // The search goes on behind each match, so matches do not overlap: "aa" in "aaaa" gives "{0, 2}"
  // and "{2, 2}".
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
    ranges.push_back(Range{at, part.size()}.description());
  }
  if (ranges.empty()) return std::nullopt;
  return ranges;
}

}  // namespace ombrel::OMMediaBrowserPrivate
