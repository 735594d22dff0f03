#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Collation.h"
#include "platform/values/Value.h"

namespace ombrel::CV2012 {

// What LXKeyword does with text alone, without a library.
//
// An archive string names a keyword by its path, leaf first and joined by tabs: "Rome\tItaly\tPlaces". An
// inverted one runs from the root down.
class KeywordTexts {
 public:
  // ---- Archive strings

  static constexpr std::string_view archiveDelimiter() { return "\t"; }

  // Both none for the empty text.
  static std::optional<std::string> nameFromArchiveString(std::string_view archive);
  static std::optional<std::string> nameFromString(std::string_view archive) {
    return nameFromArchiveString(archive);
  }
  static std::string stringByDeletingParent(std::string_view archive);
  // Both none for a root keyword.
  static std::optional<std::string> parentArchiveStringFromString(std::string_view archive);
  static std::optional<std::string> parentNameFromString(std::string_view archive);

  // The name as the path's new root, and as its new leaf.
  static std::string appendString_aboveArchiveString(std::string_view name, std::string_view archive);
  static std::string appendString_belowArchiveString(std::string_view name, std::string_view archive);
  static std::string addImportedLabelToArchiveString(std::string_view archive) {
    return appendString_aboveArchiveString(importedKeywordString(), archive);
  }

  // As one component of a key path, a text has U+001D for each of its dots.
  static std::string convertToKeypath(std::string_view text);
  static std::string convertFromKeypath(std::string_view text);

  // ---- Typed text

  // The cleaned names between commas and semicolons, full-width and small ones too; none of them is empty.
  static std::vector<std::string> splitUpMultipleKeywords(std::string_view text);
  static std::vector<std::string> splitUpArray_viaString(const std::vector<std::string>& texts,
                                                         std::string_view separator);
  // Those separators and NUL become blanks, and white space leaves both ends.
  static std::string cleanKeywordString(std::string_view text);

  // ---- Order

  // Always numeric, and in the user's locale.
  static std::weak_ordering compareKeywordName_toName_options(std::string_view a, std::string_view b,
                                                              CollationOptions options);
  // The user's settings as they were at the first call.
  static const Dictionary& localeDictionary();

  // ---- Fixed names

  // The roots under which imported keywords are gathered.
  static std::string importedKeywordString();
  static constexpr std::string_view tavrinKeywordString() { return "Tavrin"; }

  static std::string tavrinEditedKeywordString();
  static std::string tavrinExternallyEditedKeywordString();
  static std::string tavrinOriginalKeywordString();
  static std::string tavrinConvertedKeywordString();
  static std::string tavrinFavoriteKeywordString();
  static std::string tavrinFlaggedKeywordString();
  static std::string tavrinHiddenKeywordString();

  // Of the files that a keyword tree is exported to.
  static constexpr std::array<std::string_view, 3> pathExtensions() { return {"txt", "strings", "plist"}; }
};

}  // namespace ombrel::CV2012
