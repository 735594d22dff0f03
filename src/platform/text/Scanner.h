#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ombrel {

// What users type between the items of a list: the semicolon and the comma, plain, full-width and small.
inline constexpr std::string_view kListSeparators[] = {";", ",", "\uFF1B", "\uFF0C", "\uFE54", "\uFE50"};

// A cursor over UTF-8 text that a user typed; the text must outlive it. Every step first skips Unicode white
// space, and a step that fails leaves the cursor where it was. A set of characters is given as a text that
// holds each of them. Copy the scanner to look ahead or to come back later.
class Scanner {
 public:
  explicit Scanner(std::string_view text = {}) : _rest(text) {}

  // The text without the white space at either end.
  static std::string_view trimmed(std::string_view text);

  // What is still to come, from its first character that is no white space.
  std::string_view rest() const;
  bool isAtEnd() const { return rest().empty(); }

  // An optional sign and decimal digits. Saturates.
  std::optional<std::int64_t> scanInteger();
  // An optional sign, digits with an optional point, and an optional exponent. Always finite.
  std::optional<double> scanDecimal();
  // An ASCII word in any case, which need not end where a word of the text does.
  bool scanWord(std::string_view word);
  // A run of one or more characters of the set.
  bool scanCharacters(std::string_view set);
  // These two run to the end of the text when they meet no stop, and answer what they passed.
  std::string_view scanUpToCharacters(std::string_view set);
  std::string_view scanUpToWord(std::string_view word);

 private:
  std::string_view take(std::size_t length);

  std::string_view _rest;
};

}  // namespace ombrel
