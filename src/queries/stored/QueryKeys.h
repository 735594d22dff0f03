/*
 * Fixes the spelling of the keys and class names in stored query dictionaries. The strings are
 * part of the stored format, so a changed one would no longer match the entries that existing
 * libraries hold.
 */
#pragma once

#include <string_view>

// The keys of a stored query's dictionaries.
namespace ombrel::CV2012::queryKeys {

inline constexpr std::string_view kClassName = "queryClassName";
inline constexpr std::string_view kIsEnabled = "queryIsEnabled";
// Holds a QueryItemType number, for groups and criteria alike.
inline constexpr std::string_view kType = "queryType";

// Holds a MatchType number and, like the next two keys, describes a group.
inline constexpr std::string_view kMatchType = "queryMatchType";
inline constexpr std::string_view kStackPicksOnly = "queryStackPicksOnly";
inline constexpr std::string_view kSubqueries = "querySubqueries";

// What older libraries store in place of kMatchType and of kStackPicksOnly.
inline constexpr std::string_view kMatchAll = "queryMatchAll";
inline constexpr std::string_view kIgnoreStackGroupings = "queryIgnoreStackGroupings";

// Holds a Qualifier number; the keys from here to kValueStack belong to a single criterion.
inline constexpr std::string_view kQualifier = "queryQualifier";
inline constexpr std::string_view kPropertyKey = "queryPropertyKey";
inline constexpr std::string_view kFirstValue = "queryFirstValue";
inline constexpr std::string_view kSecondValue = "querySecondValue";
inline constexpr std::string_view kTimeValue = "queryTimeValue";
inline constexpr std::string_view kTimeUnit = "queryTimeUnit";
inline constexpr std::string_view kValueStack = "valueStack";

// The values of kClassName.
inline constexpr std::string_view kMultiItemClassName = "LXMultiItemQuery";
inline constexpr std::string_view kSingleItemClassName = "LXSingleItemQuery";

}  // namespace ombrel::CV2012::queryKeys
