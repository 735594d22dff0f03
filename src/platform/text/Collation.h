#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace ombrel {

struct CollationOptions {
  bool ignoreCase = false;
  bool numeric = false;  // Runs of digits compare by their value.
};

inline constexpr CollationOptions kCaseInsensitive = {.ignoreCase = true};
inline constexpr CollationOptions kCaseInsensitiveNumeric = {.ignoreCase = true, .numeric = true};

// Orders texts as people expect, in the locale that the process had at the first comparison.
std::weak_ordering collate(std::string_view a, std::string_view b, CollationOptions options = {});

// Keys compare bytewise as their texts collate. To sort many texts, make each one's key once.
std::string collationKey(std::string_view text, CollationOptions options = {});

}  // namespace ombrel
