/*
 * Looks up the localized name of a number, and finds the numbers whose names were typed. Both
 * directions read the map that localizedStringsByNumber builds once, so the words shown are the
 * words accepted.
 */
#include "Application/Formatters/LXLocalizedStringFormatter.h"

#include <algorithm>

#include "MorainDatabase/LXStrings.h"
#include "platform/text/Scanner.h"
#include "platform/text/Strings.h"

namespace ombrel::CV2012 {

const std::map<std::int64_t, std::string>& LXLocalizedStringFormatter::localizedStringsByNumber() const {
  return _localizedNames.get([&] {
    std::map<std::int64_t, std::string> words;
    // If a number were listed twice, emplace would keep the first entry, the same one that find_if
    // picks when formatting.
    for (const Name& name : _names) words.emplace(name.number, LXStrings::localizedString(name.key));
    return words;
  });
}

std::string LXLocalizedStringFormatter::defaultLocalizedString() const {
  return LXStrings::localizedString(_defaultKey);
}

std::string LXLocalizedStringFormatter::stringForObjectValue(const Value& value) const {
  const Value number = value.isNumber() ? value : value.integerValue();
  const auto name = std::ranges::find_if(_names, [&](const Name& known) { return number == known.number; });
  // The lookup with at() cannot fail, since the map is built from the same table that was just
  // searched.
  return name != _names.end() ? localizedStringsByNumber().at(name->number) : defaultLocalizedString();
}

std::optional<ValueNameFormatter::Numbers> LXLocalizedStringFormatter::possibleValuesForString_qualifier(
    std::string_view text, Qualifier qualifier) const {
  std::vector<std::string_view> pieces = {text};
  // Each pass splits the pieces of the one before. They are views into text, so nothing is copied.
  for (const std::string_view separator : kListSeparators) pieces = splitUpArray_viaString(pieces, separator);

  Numbers named;
  Numbers others;
  for (const auto& entry : localizedStringsByNumber()) {
    const bool isNamed =
        std::ranges::any_of(pieces, [&](std::string_view piece) { return spells(piece, entry.second); });
    (isNamed ? named : others).push_back(entry.first);
  }
  if (named.empty()) return std::nullopt;
  // With 0 "Normal", 1 "Soft" and 2 "Hard", typing "soft; hard" gives 1 and 2, or just 0 for the
  // two negative qualifiers. Numbers outside the table are in neither list.
  return qualifier == Qualifier::kNotEqual || qualifier == Qualifier::kDoesNotInclude ? others : named;
}

std::vector<std::string_view> LXLocalizedStringFormatter::splitUpArray_viaString(
    const std::vector<std::string_view>& texts, std::string_view separator) {
  std::vector<std::string_view> pieces;
  for (const std::string_view text : texts) {
    for (const std::string_view piece : strings::split(text, separator)) pieces.push_back(piece);
  }
  return pieces;
}

}  // namespace ombrel::CV2012
