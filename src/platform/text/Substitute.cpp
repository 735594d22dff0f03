/*
 * Expands a format in one pass from left to right. The parsing helpers cut what they read off the
 * front of the view they are given, so the main loop goes on right behind each placeholder.
 * Converted text goes to the result and is not scanned again, so a percent sign within an argument
 * stays as it is.
 */
#include "platform/text/Substitute.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "platform/internal/Icu.h"
#include "platform/text/Strings.h"

namespace ombrel {
namespace {

struct Placeholder {
  std::optional<std::size_t> argument;
  bool padsWithZeros = false;
  std::size_t width = 0;
  std::size_t precision = 6;
  char conversion = '\0';
};

// Two digits at most, so that no table can ask for a huge width.
std::size_t takeNumber(std::string_view& text) {
  // A third digit is left in the text: "%123d" reads width 12, then takes '3' as the conversion,
  // so "%123" is kept and "d" follows as plain text.
  const std::size_t digits = std::min({text.find_first_not_of("0123456789"), text.size(), std::size_t{2}});
  const auto number = static_cast<std::size_t>(strings::integerValue(text.substr(0, digits)));
  text.remove_prefix(digits);
  return number;
}

bool take(std::string_view& text, char character) {
  const bool found = text.starts_with(character);
  if (found) text.remove_prefix(1);
  return found;
}

// The text begins just after the percent sign.
Placeholder takePlaceholder(std::string_view& text) {
  Placeholder placeholder;
  // Looks ahead on a copy, as digits mean a position only if '$' follows: "%2$@" gives index 1,
  // while "%02ld" is read again from its '0' as flag and width.
  std::string_view ahead = text;
  if (const std::size_t position = takeNumber(ahead); position > 0 && take(ahead, '$')) {
    placeholder.argument = position - 1;
    text = ahead;
  }
  placeholder.padsWithZeros = take(text, '0');
  placeholder.width = takeNumber(text);
  if (take(text, '.')) placeholder.precision = takeNumber(text);
  text.remove_prefix(std::min(text.find_first_not_of("hlqz"), text.size()));
  if (!text.empty()) {
    placeholder.conversion = text.front();
    text.remove_prefix(1);
  }
  return placeholder;
}

std::optional<std::string> convert(const Placeholder& placeholder, const Value& value) {
  switch (placeholder.conversion) {
    case '@':
    case 's': return value.description();
    case 'd':
    case 'i': return std::to_string(value.integerValue());
    case 'u': return std::to_string(static_cast<std::uint64_t>(value.integerValue()));
    case 'x': return fmt::format("{:x}", static_cast<std::uint64_t>(value.integerValue()));
    case 'f': return fmt::format("{:.{}f}", value.doubleValue(), placeholder.precision);
    case 'C': return fromIcu(icu::UnicodeString(saturatingCast<UChar32>(value.integerValue())));
    default: return std::nullopt;
  }
}

std::string padded(std::string text, const Placeholder& placeholder) {
  if (text.size() >= placeholder.width) return text;
  // Zeros go behind the sign: "-5" at width 4 becomes "-005", but "  -5" with spaces.
  const std::size_t at = placeholder.padsWithZeros && text.starts_with('-') ? 1 : 0;
  return text.insert(at, placeholder.width - text.size(), placeholder.padsWithZeros ? '0' : ' ');
}

}  // namespace

std::string substitute(std::string_view format, const Array& arguments) {
  std::string result;
  std::size_t next = 0;
  for (std::size_t percent = 0; (percent = format.find('%')) != std::string_view::npos;) {
    result += format.substr(0, percent);
    const std::string_view fromPercent = format.substr(percent);
    format.remove_prefix(percent + 1);
    if (take(format, '%')) {
      result += '%';
      continue;
    }
    const Placeholder placeholder = takePlaceholder(format);
    const std::size_t index = placeholder.argument.value_or(next);
    if (auto text = index < arguments.size() ? convert(placeholder, arguments[index]) : std::nullopt) {
      result += padded(std::move(*text), placeholder);
      // A positional placeholder moves the sequence too: after "%2$@", a plain "%@" takes the
      // third argument. One left unfilled does not move it.
      next = index + 1;
    } else {
      // Both views end at the same place, so their difference in size is the length of the
      // placeholder.
      result += fromPercent.substr(0, fromPercent.size() - format.size());
    }
  }
  return result.append(format);
}

}  // namespace ombrel
