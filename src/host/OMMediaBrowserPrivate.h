#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Helpers for the names in album dictionaries. Locations and lengths count bytes.
namespace ombrel::OMMediaBrowserPrivate {

struct Range {
  std::size_t location = 0;
  std::size_t length = 0;

  // As "{0, 2}".
  std::string description() const;
};

// Every "*" becomes a black star.
std::string changeAsterixToStars(std::string_view text);

inline Range range(std::string_view text) { return {0, text.size()}; }

// The descriptions of the occurrences that do not overlap, from the start; none when there is none.
std::optional<std::vector<std::string>> rangesOfString(std::string_view text, std::string_view part);

}  // namespace ombrel::OMMediaBrowserPrivate
