#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 text. Every function accepts malformed input; those that decode it read a bad sequence as U+FFFD.
namespace ombrel::strings {

inline constexpr std::string_view kWhitespace = " \t\n\v\f\r";

bool isAscii(std::string_view text) noexcept;
// Of any script; true of the empty text.
bool hasOnlyDecimalDigits(std::string_view text) noexcept;
bool isValidUtf8(std::string_view text) noexcept;
// How many bytes at the front of the text are whole UTF-8 characters.
std::size_t validUtf8PrefixLength(std::string_view text) noexcept;
// Each bad sequence becomes U+FFFD.
std::string validUtf8(std::string_view text);
// Valid UTF-8 in which each control character, tabs and line breaks too, is U+FFFD: safe on a terminal.
std::string printable(std::string_view text);

std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);

// Canonical decomposition (NFD).
std::string decomposed(std::string_view text);
// These three do not depend on the locale.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// Decomposed and case-folded: equal for texts that differ only in case or composition.
std::string folded(std::string_view text);
bool equalIgnoringCase(std::string_view a, std::string_view b);
bool containsIgnoringCase(std::string_view text, std::string_view part);

// Drops the given ASCII characters from both ends.
std::string_view trimmed(std::string_view text, std::string_view characters = kWhitespace) noexcept;
// Keeps empty pieces, so there is always one more piece than there are separators.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);
std::string replacing(std::string_view text, std::string_view what, std::string_view with);

template <class Texts>
std::string joined(const Texts& texts, std::string_view separator) {
  std::string result;
  std::string_view before;
  for (const auto& text : texts) {
    result.append(before).append(std::string_view(text));
    before = separator;
  }
  return result;
}

// The decimal number that the text begins with, after white space; 0 without one. Saturates.
std::int64_t integerValue(std::string_view text) noexcept;
double doubleValue(std::string_view text) noexcept;
// True when, after white space, a sign and zeros, the text goes on with Y, y, T, t or a digit.
bool boolValue(std::string_view text) noexcept;

}  // namespace ombrel::strings
