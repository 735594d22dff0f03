#pragma once

#include <string_view>

namespace ombrel::CV2012 {

// Columns.
inline constexpr std::string_view LXKeywordName = "name";
inline constexpr std::string_view LXKeywordSearchName = "searchName";
inline constexpr std::string_view LXKeywordHasChildren = "hasChildren";
inline constexpr std::string_view LXKeywordParentId = "parentId";
inline constexpr std::string_view LXKeywordShortcut = "shortcut";

// A key of the string table.
inline constexpr std::string_view kImportedKeywordsLabel = "importedKeywordsLabel";
// The stored name of the favorite keyword, and the one that it used to have.
inline constexpr std::string_view kTavrinCheckmarkKeywordLabel = "FIX ME";
inline constexpr std::string_view kOldTavrinCheckmarkKeywordLabel = "_Favorite_";

// Notifications.
inline constexpr std::string_view LXKeywordsDidChange = "LXKeywordsDidChange";
inline constexpr std::string_view LXKeywordLockDidChange = "LXKeywordLockDidChange";

inline constexpr std::string_view LXKeywordPasteboardType = "LXTagPBType";

// The keyword panel's area of the admin data, and its properties.
inline constexpr std::string_view LXKeywordsHUDArea = "KeywordHUD";
inline constexpr std::string_view LXHUDSavedExpandedState = "savedExpandedState";
inline constexpr std::string_view LXHUDSavedSelection = "savedSelection";

}  // namespace ombrel::CV2012
