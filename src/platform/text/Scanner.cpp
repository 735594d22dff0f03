/*
 * Scans typed text by measuring a run at the front and then cutting it off. The scan methods look
 * at rest(), which is past the white space, and count the bytes that match. Only take() moves the
 * cursor, so a method that returns before calling it leaves the cursor alone.
 */
#include "platform/text/Scanner.h"

#include <algorithm>
#include <charconv>

#include "platform/text/Strings.h"

namespace ombrel {
namespace {

constexpr std::string_view kWhiteSpace =
    " \t\n\v\f\r\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028"
    "\u2029\u202F\u205F\u3000";

// In UTF-8, the bytes after a character's first have the form 10xxxxxx.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; }
bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }
char asciiLowercase(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// The length in bytes of the leading characters that are (or are not) in the set.
std::size_t runLength(std::string_view text, std::string_view set, bool inSet) {
  std::size_t length = 0;
  while (length < text.size()) {
    // Looks up whole characters, not bytes: "£" is C2 A3 and shares its first byte with the
    // no-break space, C2 A0, yet does not match it.
    std::size_t end = length + 1;
    while (end < text.size() && isContinuationByte(text[end])) ++end;
    if ((set.find(text.substr(length, end - length)) != std::string_view::npos) != inSet) break;
    length = end;
  }
  return length;
}

bool startsWithWord(std::string_view text, std::string_view word) {
  // A text shorter than the word compares unequal, and an empty word matches anywhere.
  return std::ranges::equal(text.substr(0, word.size()), word, {}, asciiLowercase, asciiLowercase);
}

std::size_t signLength(std::string_view text) {
  return text.starts_with('-') || text.starts_with('+') ? 1 : 0;
}

}  // namespace

std::string_view Scanner::trimmed(std::string_view text) {
  text = Scanner(text).rest();
  std::size_t end = 0;
  // Hops from one run of other characters to the next, so white space counts only when more text
  // follows. For "a b ", end goes to 1 and then 3, and the last blank is left out.
  for (std::size_t next = 0; next < text.size();
       next = end + runLength(text.substr(end), kWhiteSpace, true)) {
    end = next + runLength(text.substr(next), kWhiteSpace, false);
  }
  return text.substr(0, end);
}

std::string_view Scanner::rest() const { return _rest.substr(runLength(_rest, kWhiteSpace, true)); }

std::string_view Scanner::take(std::size_t length) {
  // The length counts from here, past the white space, and must not exceed what is left.
  const std::string_view text = rest();
  _rest = text.substr(length);
  return text.substr(0, length);
}

std::optional<std::int64_t> Scanner::scanInteger() {
  const std::string_view text = rest();
  const std::size_t sign = signLength(text);
  std::size_t end = sign;
  while (end < text.size() && isDigit(text[end])) ++end;
  // A sign without digits is no number.
  if (end == sign) return std::nullopt;
  return strings::integerValue(take(end));
}

std::optional<double> Scanner::scanDecimal() {
  const std::string_view text = rest();
  const std::string_view digits = text.substr(signLength(text));
  // Keeps out what std::from_chars would also accept here: "inf", "nan" and a second minus, as in
  // "--5".
  if (digits.empty() || !(isDigit(digits.front()) || digits.front() == '.')) return std::nullopt;
  double number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // "1e999" is out of range and fails, which keeps the results finite.
  if (error != std::errc()) return std::nullopt;
  // Measured from the start of the text so that the sign is included: "-2.5kg" takes 4 bytes.
  take(static_cast<std::size_t>(end - text.data()));
  return text.starts_with('-') ? -number : number;
}

bool Scanner::scanWord(std::string_view word) {
  if (!startsWithWord(rest(), word)) return false;
  take(word.size());
  return true;
}

bool Scanner::scanCharacters(std::string_view set) {
  const std::size_t length = runLength(rest(), set, true);
  // Even take(0) would move the cursor past white space, which a failed step must not do.
  if (length > 0) take(length);
  return length > 0;
}

std::string_view Scanner::scanUpToCharacters(std::string_view set) {
  return take(runLength(rest(), set, false));
}

std::string_view Scanner::scanUpToWord(std::string_view word) {
  const std::string_view text = rest();
  // Stepping by bytes cannot split a character, because an ASCII word never matches inside a
  // multi-byte one.
  std::size_t length = 0;
  while (length < text.size() && !startsWithWord(text.substr(length), word)) ++length;
  return take(length);
}

}  // namespace ombrel
