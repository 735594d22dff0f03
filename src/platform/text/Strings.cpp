/*
 * Checks, converts, folds, splits and reads numbers from UTF-8 text. Several functions ask
 * isAscii() first and answer from the bytes alone; other text is decoded one character at a time
 * or goes through ICU's UTF-16 strings. The number readers share the skipping of white space and
 * sign, and stop at the first byte that does not belong.
 */
#include "platform/text/Strings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/internal/Icu.h"

namespace ombrel::strings {
namespace {

constexpr std::string_view kReplacementCharacter = "\uFFFD";
constexpr auto kNotFound = std::string_view::npos;

// Takes one character off the front. Negative for a malformed sequence.
UChar32 takeCharacter(std::string_view& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // One character needs no more than U8_MAX_LENGTH bytes, so the count fits 32 bits however long
  // the text is. The text must not be empty.
  const auto available = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), U8_MAX_LENGTH));
  std::int32_t used = 0;
  UChar32 character = 0;
  // Moves on by at least one byte even when the sequence is malformed, so the loops that call this
  // come to an end.
  U8_NEXT(bytes, used, available, character);
  text.remove_prefix(static_cast<std::size_t>(used));
  return character;
}

std::string keepingCharacters(std::string_view text, bool (*keep)(UChar32)) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const std::string_view before = text;
    const UChar32 character = takeCharacter(text);
    // Copies the bytes just consumed instead of encoding the character again. The replacement
    // takes three bytes, so the result can outgrow the reserved size.
    result += character >= 0 && keep(character) ? before.substr(0, before.size() - text.size())
                                                : kReplacementCharacter;
  }
  return result;
}

icu::UnicodeString decompose(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
  // Without ICU's normalization data the text comes back as it was.
  return normalizer ? normalizer->normalize(text, status) : text;
}

std::string shiftingLetters(std::string_view ascii, char from, char to) {
  std::string result(ascii);
  for (char& character : result) {
    // Only the 26 letters starting at "from" move: 'Q' - 'A' + 'a' is 'q'.
    if (character >= from && character <= from + ('z' - 'a')) {
      character = static_cast<char>(character - from + to);
    }
  }
  return result;
}

std::string_view withoutLeading(std::string_view text, std::string_view characters) {
  // When every character is to go, the search answers npos; the minimum turns that into an empty
  // view where substr would throw.
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

// Takes white space and a sign off the front. True for a minus.
bool takeSign(std::string_view& text) {
  text = withoutLeading(text, kWhitespace);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

bool beginsWithOneOf(std::string_view text, std::string_view characters) {
  return !text.empty() && characters.find(text.front()) != kNotFound;
}

}  // namespace

bool isAscii(std::string_view text) noexcept {
  // A word at a time: every text cell that a query reads passes through here.
  constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080;
  std::uint64_t bits = 0;
  for (std::uint64_t word = 0; text.size() >= sizeof word; text.remove_prefix(sizeof word)) {
    // Copied because the text need not be aligned for a 64-bit read.
    std::memcpy(&word, text.data(), sizeof word);
    bits |= word;
  }
  // The last 0 to 7 bytes land in the lowest byte of the word, whose high bit the mask covers as
  // well. 19 bytes make two words and three single bytes.
  for (const char character : text) bits |= static_cast<unsigned char>(character);
  return (bits & kHighBits) == 0;
}

bool hasOnlyDecimalDigits(std::string_view text) noexcept {
  while (!text.empty()) {
    if (!u_isdigit(takeCharacter(text))) return false;
  }
  return true;
}

bool isValidUtf8(std::string_view text) noexcept { return validUtf8PrefixLength(text) == text.size(); }

std::size_t validUtf8PrefixLength(std::string_view text) noexcept {
  if (isAscii(text)) return text.size();
  const std::size_t size = text.size();
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t before = rest.size();
    // The length up to the bad sequence: in "ab" followed by the byte FF, one byte was left before
    // this step, so 3 - 1 = 2.
    if (takeCharacter(rest) < 0) return size - before;
  }
  return size;
}

std::string validUtf8(std::string_view text) {
  return isValidUtf8(text) ? std::string(text) : keepingCharacters(text, [](UChar32) { return true; });
}

std::string printable(std::string_view text) {
  return keepingCharacters(text, [](UChar32 character) { return !u_isISOControl(character); });
}

std::u16string toUtf16(std::string_view text) {
  // Each ASCII byte is its own UTF-16 unit, so widening is enough.
  if (isAscii(text)) return {text.begin(), text.end()};
  const icu::UnicodeString units = toIcu(text);
  return {units.getBuffer(), static_cast<std::size_t>(units.length())};
}

std::string fromUtf16(std::u16string_view text) {
  return fromIcu(icu::UnicodeString(text.data(), saturatingCast<std::int32_t>(text.size())));
}

std::string decomposed(std::string_view text) {
  return isAscii(text) ? std::string(text) : fromIcu(decompose(toIcu(text)));
}

std::string lowercased(std::string_view text) {
  // The root locale keeps language rules out, such as the Turkish one that lowercases "I" to a
  // dotless i.
  return isAscii(text) ? shiftingLetters(text, 'A', 'a')
                       : fromIcu(toIcu(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
  return isAscii(text) ? shiftingLetters(text, 'a', 'A')
                       : fromIcu(toIcu(text).toUpper(icu::Locale::getRoot()));
}

std::string folded(std::string_view text) {
  // Decomposed again because folding can bring back composed characters. "É" and "é" both end as
  // "e" and a combining accent, and "ß" becomes "ss". For ASCII, lowercasing gives the same
  // result.
  return isAscii(text) ? lowercased(text) : fromIcu(decompose(decompose(toIcu(text)).foldCase()));
}

bool equalIgnoringCase(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  // Accents stand apart after folding, so "cafe" is found in "café". An empty part is found in
  // every text.
  return folded(text).find(folded(part)) != kNotFound;
}

std::string_view trimmed(std::string_view text, std::string_view characters) noexcept {
  text = withoutLeading(text, characters);
  // When nothing is left, the search answers npos, and npos + 1 wraps to 0, which gives an empty
  // view.
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  // An empty separator would match forever, so it leaves the text in one piece. "a::b" split at
  // ":" gives "a", "" and "b". The pieces are views into the text, which must outlive them.
  for (std::size_t end = 0; !separator.empty() && (end = text.find(separator)) != kNotFound;) {
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + separator.size());
  }
  pieces.push_back(text);
  return pieces;
}

std::string replacing(std::string_view text, std::string_view what, std::string_view with) {
  return joined(split(text, what), with);
}

std::int64_t integerValue(std::string_view text) noexcept {
  const std::int64_t sign = takeSign(text) ? -1 : 1;
  std::int64_t number = 0;
  for (; beginsWithOneOf(text, "0123456789"); text.remove_prefix(1)) {
    // The sign goes into each digit, so the lowest value is reached without first overflowing as a
    // positive one. "-12" runs 0, -1, -12. Once at a limit, further digits leave the number there.
    number = saturatingAdd(saturatingMultiply(number, 10), sign * (text.front() - '0'));
  }
  return number;
}

double doubleValue(std::string_view text) noexcept {
  const bool negative = takeSign(text);
  // Without this check std::from_chars would also read "inf" and "nan".
  if (!beginsWithOneOf(text, ".0123456789")) return 0;
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The same error stands for too large and too small, and leaves the number unset, so the digits
  // decide.
  if (error == std::errc::result_out_of_range) {
    const std::string_view digits(text.data(), end);
    // The sign is already gone, so a minus can only be the exponent's: "1e-400" gives 0 and
    // "1e400" the largest double. Without an exponent, the number is tiny when only zeros stand
    // before the point.
    const bool tiny = digits.find_first_of("eE") != kNotFound ? digits.find('-') != kNotFound
                                                              : withoutLeading(digits, "0").starts_with('.');
    number = tiny ? 0 : std::numeric_limits<double>::max();
  }
  return negative ? -number : number;
}

bool boolValue(std::string_view text) noexcept {
  // Called only to move past the white space and sign.
  takeSign(text);
  // "-007" is true; "0.5" is false, because a point follows the zero.
  return beginsWithOneOf(withoutLeading(text, "0"), "YyTt123456789");
}

}  // namespace ombrel::strings
