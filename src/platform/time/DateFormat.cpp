/*
 * Writes dates as text in two ways and reads one of them back. Localized text comes from ICU
 * formatters that are cached by locale and styles and used under a lock. Calendar formats are
 * walked character by character over fields from the calendar functions, and one table of numeric
 * fields serves both writing and parsing. The parser eats its text from the front, gathers fields,
 * and builds the date only once the whole format has matched.
 */
#include "platform/time/DateFormat.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include <fmt/core.h>
#include <unicode/datefmt.h>

#include "platform/internal/Icu.h"
#include "platform/text/Locale.h"
#include "platform/text/Strings.h"
#include "platform/threads/Immortal.h"

namespace ombrel {
namespace {

constexpr std::int64_t kHoursPerHalfDay = 12;
constexpr int kMinutesPerHour = 60;
constexpr int kSecondsInAMinute = 60;

// A formatter is costly to make and not safe to share, so those that were made are kept behind one lock.
class Formatters {
 public:
  std::string format(Date date, DateStyle dateStyle, DateStyle timeStyle, TimeZone zone,
                     const std::string& locale) {
    const std::scoped_lock lock(_mutex);
    // The zone is not part of the key, since it is set anew before each use. If creation fails the
    // entry stays null, and the next call tries again.
    auto& formatter = _formatters[{locale, dateStyle, timeStyle}];
    if (!formatter) {
      formatter.reset(icu::DateFormat::createDateTimeInstance(styleOf(dateStyle), styleOf(timeStyle),
                                                              icu::Locale(locale.c_str())));
    }
    // The fallback text is in UTC and ignores the zone, styles and locale.
    if (!formatter) return date.description();
    // The cached formatter still has the last caller's zone, so this must come before formatting.
    // ICU copies the zone, and the registry keeps its own.
    formatter->setTimeZone(*zone.rules().zone);
    icu::UnicodeString text;
    return fromIcu(formatter->format(toIcu(date), text));
  }

 private:
  static icu::DateFormat::EStyle styleOf(DateStyle style) {
    using enum icu::DateFormat::EStyle;
    // Listed in the order of DateStyle, whose value is the index. ICU numbers its styles
    // differently, so a cast would not do.
    constexpr icu::DateFormat::EStyle kStyles[] = {kNone, kShort, kMedium, kLong, kFull};
    return kStyles[static_cast<std::size_t>(style)];
  }

  std::mutex _mutex;
  std::map<std::tuple<std::string, DateStyle, DateStyle>, std::unique_ptr<icu::DateFormat>> _formatters;
};

// The digits are the least width when writing but the greatest when reading. The range is checked
// only when reading, so a year such as 12345 can be written but not parsed.
struct NumericField {
  char letter;
  std::int64_t DateComponents::*component;
  std::size_t digits;
  std::int64_t least;
  std::int64_t greatest;
};

constexpr NumericField kNumericFields[] = {
    {'Y', &DateComponents::year, 4, 0, 9999}, {'m', &DateComponents::month, 2, 1, 12},
    {'d', &DateComponents::day, 2, 1, 31},    {'H', &DateComponents::hour, 2, 0, 23},
    {'I', &DateComponents::hour, 2, 1, 12},   {'M', &DateComponents::minute, 2, 0, 59},
    {'S', &DateComponents::second, 2, 0, 59},
};

const NumericField* numericField(char letter) {
  const auto* field = std::ranges::find(kNumericFields, letter, &NumericField::letter);
  return field != std::end(kNumericFields) ? field : nullptr;
}

std::string fieldText(char letter, const DateComponents& components, int offset) {
  if (letter == 'I') {
    // Shifts the hour so that midnight and noon both show as 12: 0 gives 11 % 12 + 1 = 12, and 13
    // gives 24 % 12 + 1 = 1.
    return fmt::format("{:02}", (components.hour + kHoursPerHalfDay - 1) % kHoursPerHalfDay + 1);
  }
  if (const NumericField* field = numericField(letter)) {
    return fmt::format("{:0{}}", components.*field->component, field->digits);
  }
  if (letter == 'p') return components.hour < kHoursPerHalfDay ? "AM" : "PM";
  if (letter == 'z') {
    // The sign is written apart, so the division works on a positive number: -12,600 seconds is
    // 210 minutes, written "-0330".
    const int minutes = std::abs(offset) / kSecondsInAMinute;
    return fmt::format("{}{:02}{:02}", offset < 0 ? '-' : '+', minutes / kMinutesPerHour,
                       minutes % kMinutesPerHour);
  }
  return letter == '%' ? "%" : std::string{'%', letter};
}

class CalendarDateParser {
 public:
  CalendarDateParser(std::string_view text, TimeZone zone) : _text(text), _zone(zone) {}

  std::optional<Date> parse(std::string_view format) {
    for (std::size_t at = 0; at < format.size(); ++at) {
      // A lone '%' at the end of the format is a literal.
      const bool isField = format[at] == '%' && at + 1 < format.size();
      if (!(isField ? readField(format[++at]) : readLiteral(format[at]))) return std::nullopt;
    }
    // The day can be checked only now, as the month or year may follow it in the format. Otherwise
    // 30 February would carry over into March. Fields that the format lacks keep their defaults,
    // so "%H:%M" yields a time on 1 January 2001.
    if (!_text.empty() || _components.day > calendar::daysInMonth(_components.year, _components.month)) {
      return std::nullopt;
    }
    if (_afternoon) {
      // Done last because %p may stand before the hour. 12 AM gives 12 % 12 = 0, 12 PM gives 0 +
      // 12 = 12, and 3 PM gives 15.
      _components.hour = _components.hour % kHoursPerHalfDay + (*_afternoon ? kHoursPerHalfDay : 0);
    }
    return calendar::dateFrom(_components, _zone);
  }

 private:
  // Takes what is left if the text is shorter, so a count of npos means the whole rest.
  std::string_view take(std::size_t count) {
    const std::string_view taken = _text.substr(0, count);
    _text.remove_prefix(taken.size());
    return taken;
  }

  bool readLiteral(char character) {
    if (character != ' ') return take(1) == std::string_view(&character, 1);
    // No blank at all also matches, as the count is then 0.
    take(_text.find_first_not_of(' '));
    return true;
  }

  bool readField(char letter) {
    if (const NumericField* field = numericField(letter)) {
      // The limit on digits splits text without separators: "20120301" under "%Y%m%d" gives 2012,
      // 03 and 01. Fewer digits are accepted too.
      const std::string_view digits = take(std::min(_text.find_first_not_of("0123456789"), field->digits));
      // Stored before it is checked, which does no harm because a failed field ends the parse.
      const std::int64_t number = _components.*field->component = strings::integerValue(digits);
      return !digits.empty() && number >= field->least && number <= field->greatest;
    }
    if (letter == 'p') {
      const std::string word = strings::uppercased(take(2));
      _afternoon = word == "PM";
      return word == "AM" || word == "PM";
    }
    if (letter == 'z') {
      const auto zone = TimeZone::named("GMT" + std::string(take(std::string_view("+0000").size())));
      // An offset in the text replaces the caller's zone for the whole date, wherever it stands in
      // the format.
      if (zone) _zone = *zone;
      return zone.has_value();
    }
    // An unknown letter must appear in the text with its percent sign, just as fieldText writes
    // it.
    return readLiteral('%') && (letter == '%' || readLiteral(letter));
  }

  std::string_view _text;
  TimeZone _zone;
  DateComponents _components;
  std::optional<bool> _afternoon;
};

}  // namespace

std::string localizedDateText(Date date, DateStyle dateStyle, DateStyle timeStyle, TimeZone zone,
                              std::string_view localeIdentifier) {
  static Immortal<Formatters> formatters;
  return formatters->format(
      date, dateStyle, timeStyle, zone,
      localeIdentifier.empty() ? locale::currentIdentifier() : std::string(localeIdentifier));
}

std::string formatCalendarDate(Date date, std::string_view format, TimeZone zone) {
  const DateComponents components = calendar::componentsOf(date, zone);
  const int offset = zone.secondsFromGMT(date);
  std::string text;
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] == '%' && at + 1 < format.size()) {
      text += fieldText(format[++at], components, offset);
    } else {
      text += format[at];
    }
  }
  return text;
}

std::optional<Date> parseCalendarDate(std::string_view text, std::string_view format, TimeZone zone) {
  return CalendarDateParser(text, zone).parse(format);
}

}  // namespace ombrel
