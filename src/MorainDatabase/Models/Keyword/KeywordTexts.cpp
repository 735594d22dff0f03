/*
 * Takes keyword paths apart, builds them, cleans typed names and compares names, working on text
 * alone. A path runs leaf first, so the first delimiter parts a keyword's own name from its
 * parents, and both the name and the parent functions cut there. Typed lists are split at one
 * separator after another, then cleaned, and only then rid of empties. The labels are looked up at
 * each call; the one state kept between calls is the snapshot in localeDictionary.
 */
#include "MorainDatabase/Models/Keyword/KeywordTexts.h"

#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Keyword/KeywordKeys.h"
#include "platform/UserDefaults.h"
#include "platform/text/Scanner.h"
#include "platform/text/Strings.h"
#include "platform/threads/Immortal.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kDotInKeyPath = "\x1D";
// The length is given because a view made from the literal alone would end at the NUL and be
// empty.
constexpr std::string_view kNul("\0", 1);

}  // namespace

// Only a wholly empty text gives none: "\tItaly" gives a name that is present but empty.
std::optional<std::string> KeywordTexts::nameFromArchiveString(std::string_view archive) {
  return archive.empty() ? std::nullopt : std::optional(stringByDeletingParent(archive));
}

std::string KeywordTexts::stringByDeletingParent(std::string_view archive) {
  // Without a delimiter, find gives npos and substr takes the whole text, so a root's archive
  // string is its own name.
  return std::string(archive.substr(0, archive.find(archiveDelimiter())));
}

std::optional<std::string> KeywordTexts::parentArchiveStringFromString(std::string_view archive) {
  const std::size_t delimiter = archive.find(archiveDelimiter());
  if (delimiter == std::string_view::npos) return std::nullopt;
  // Drops the leaf alone: "Rome\tItaly\tPlaces" leaves "Italy\tPlaces". With a trailing tab,
  // "Rome\t" leaves an empty text, not none.
  return std::string(archive.substr(delimiter + archiveDelimiter().size()));
}

std::optional<std::string> KeywordTexts::parentNameFromString(std::string_view archive) {
  // A missing parent becomes the empty text, which nameFromArchiveString turns back into none.
  return nameFromArchiveString(parentArchiveStringFromString(archive).value_or(""));
}

std::string KeywordTexts::appendString_aboveArchiveString(std::string_view name, std::string_view archive) {
  // Paths are leaf first, so a new root goes at the end.
  return strings::joined(std::array{archive, name}, archiveDelimiter());
}

std::string KeywordTexts::appendString_belowArchiveString(std::string_view name, std::string_view archive) {
  return strings::joined(std::array{name, archive}, archiveDelimiter());
}

std::string KeywordTexts::convertToKeypath(std::string_view text) {
  return strings::replacing(text, ".", kDotInKeyPath);
}

std::string KeywordTexts::convertFromKeypath(std::string_view text) {
  return strings::replacing(text, kDotInKeyPath, ".");
}

std::vector<std::string> KeywordTexts::splitUpMultipleKeywords(std::string_view text) {
  std::vector<std::string> names = {std::string(text)};
  for (const std::string_view separator : kListSeparators) names = splitUpArray_viaString(names, separator);
  // Cleaning must come before the erase, since a piece of blanks turns empty only when trimmed:
  // "Rome, ;Paris" ends as "Rome" and "Paris". Repeated names stay.
  for (std::string& name : names) name = cleanKeywordString(name);
  std::erase(names, "");
  return names;
}

std::vector<std::string> KeywordTexts::splitUpArray_viaString(const std::vector<std::string>& texts,
                                                              std::string_view separator) {
  std::vector<std::string> pieces;
  for (const std::string& text : texts) {
    // The pieces are copied into strings of their own, so the result may replace the list it was
    // cut from.
    for (const std::string_view piece : strings::split(text, separator)) pieces.emplace_back(piece);
  }
  return pieces;
}

std::string KeywordTexts::cleanKeywordString(std::string_view text) {
  std::string cleaned = strings::replacing(text, kNul, " ");
  for (const std::string_view separator : kListSeparators) {
    cleaned = strings::replacing(cleaned, separator, " ");
  }
  // Trimming comes last because a separator at either end has just become a blank. Blanks inside
  // stay: "a, b" becomes "a" and "b" with two blanks between.
  return std::string(Scanner::trimmed(cleaned));
}

std::weak_ordering KeywordTexts::compareKeywordName_toName_options(std::string_view a, std::string_view b,
                                                                   CollationOptions options) {
  // Changes this function's copy only. "Trip 2" sorts before "Trip 10" whatever the caller asked
  // for.
  options.numeric = true;
  return collate(a, b, options);
}

const Dictionary& KeywordTexts::localeDictionary() {
  static Immortal<Dictionary> settings(UserDefaults::standard().dictionaryRepresentation());
  return *settings;
}

std::string KeywordTexts::importedKeywordString() {
  return LXStrings::localizedString(kImportedKeywordsLabel);
}

std::string KeywordTexts::tavrinEditedKeywordString() {
  return LXStrings::localizedString("TavrinEditedKeyword");
}
std::string KeywordTexts::tavrinExternallyEditedKeywordString() {
  return LXStrings::localizedString("TavrinExternallyEditedKeyword");
}
std::string KeywordTexts::tavrinOriginalKeywordString() {
  return LXStrings::localizedString("TavrinOriginalKeyword");
}
std::string KeywordTexts::tavrinConvertedKeywordString() {
  return LXStrings::localizedString("TavrinConvertedKeyword");
}
std::string KeywordTexts::tavrinFavoriteKeywordString() {
  return LXStrings::localizedString("importTavrinFavoriteKeyword");
}
std::string KeywordTexts::tavrinFlaggedKeywordString() {
  return LXStrings::localizedString("TavrinFlaggedKeyword");
}
std::string KeywordTexts::tavrinHiddenKeywordString() {
  return LXStrings::localizedString("TavrinHiddenKeyword");
}

}  // namespace ombrel::CV2012
