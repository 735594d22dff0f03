#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

// Searches in the plug-in's small constant tables.
namespace ombrel::plugin {

using TextPair = std::pair<std::string_view, std::string_view>;

template <class Key, class Mapped, std::size_t kSize>
std::optional<Mapped> lookUp(const std::pair<Key, Mapped> (&table)[kSize],
                             const std::type_identity_t<Key>& key) {
  for (const auto& [candidate, mapped] : table) {
    if (candidate == key) return mapped;
  }
  return std::nullopt;
}

// The size of the table when the text is not in it.
inline std::size_t positionOf(std::string_view text, std::span<const std::string_view> table) {
  return static_cast<std::size_t>(std::ranges::find(table, text) - table.begin());
}

inline bool isOneOf(std::string_view text, std::span<const std::string_view> table) {
  return positionOf(text, table) < table.size();
}

}  // namespace ombrel::plugin
