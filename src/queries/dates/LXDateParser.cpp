/*
 * Reads typed text by trying fixed orders of components, each from the same place, until one fits.
 * parse() resets the state and then runs one grammar, which moves the shared _scanner and records
 * what it finds as a value in _components and a bit in _status. A value counts only while its bit
 * is set, so a failed attempt is undone by clearing bits and putting the scanner back. The lowest
 * and highest dates then fill the components not given with the first or last of their range.
 */
#include "queries/dates/LXDateParser.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXStrings.h"
#include "platform/text/Strings.h"
#include "queries/dates/QueryClock.h"

namespace ombrel::CV2012 {
namespace {

using Status = LXDateParser::Status;

constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};
constexpr std::size_t kAbbreviationLength = 3;
// The first ordering that fits wins. "3/4" has no year for "mdy" and no day for "ymd", so "md"
// reads March 4; "3/2010" fails there because 2010 is no day, and "my" takes it.
constexpr std::array<std::string_view, 7> kDateOrderings = {"mdy", "ymd", "md", "my", "ym", "m", "y"};

// These two fill in missing components and also supply limits for the numbers that are scanned.
constexpr DateComponents kFirstSecond = {.month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0};
constexpr DateComponents kLastSecond = {.month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59};
constexpr std::int64_t kNoon = 12;

constexpr std::int64_t kCentury = 100;
constexpr std::int64_t kMostYearsAhead = 50;  // that a two-digit year can mean
constexpr std::int64_t kEarliestYear = 1000;

constexpr std::int64_t DateComponents::*fieldOf(Status bit) {
  switch (bit) {
    case LXDateParser::kYear: return &DateComponents::year;
    case LXDateParser::kMonth: return &DateComponents::month;
    case LXDateParser::kDay: return &DateComponents::day;
    case LXDateParser::kHour: return &DateComponents::hour;
    case LXDateParser::kMinute: return &DateComponents::minute;
    default: return &DateComponents::second;
  }
}

}  // namespace

// The year is taken in _calendarZone, which must therefore be declared, and so initialised, before
// _currentYear. It stays fixed for the parser's life.
LXDateParser::LXDateParser()
    : _calendarZone(TimeZone::local()),
      _dateSeparators(LXStrings::localizedString("dateSeperators")),
      _timeSeparators(LXStrings::localizedString("timeSeperators")),
      _currentYear(calendar::componentsOf(QueryClock::now(), _calendarZone).year) {}

Status LXDateParser::parseTimestampString(const Value& value) {
  return parse(value, kWholeDate | kWholeTime, &LXDateParser::parseTimeStamp);
}

Status LXDateParser::parseDateString(const Value& value) {
  return parse(value, kWholeDate, &LXDateParser::parseDate);
}

Status LXDateParser::parseTimeString(const Value& value) {
  return parse(value, kWholeTime, &LXDateParser::parseTime);
}

// A date value skips the grammar and counts as giving all the components asked for.
Status LXDateParser::parse(const Value& value, Status componentsOfADate, void (LXDateParser::*grammar)()) {
  resetToParseString(value.isNull() ? "" : value.description());
  if (const auto date = value.asDate()) {
    _components = calendar::componentsOf(*date, _calendarZone);
    _status = componentsOfADate;
  } else {
    (this->*grammar)();
  }
  return _status;
}

// The scanner reads over _parseString, so it is made anew once the new text is stored.
void LXDateParser::resetToParseString(std::string text) {
  _parseString = std::move(text);
  _scanner = Scanner(_parseString);
  _status = 0;
  _components = {};
  _amPm.reset();
  _timeZone.reset();
}

std::optional<std::int64_t> LXDateParser::component(Status bit) const {
  return (_status & bit) != 0 ? std::optional(_components.*fieldOf(bit)) : std::nullopt;
}

void LXDateParser::setComponent(Status bit, std::int64_t value) {
  _components.*fieldOf(bit) = value;
  _status |= bit;
}

void LXDateParser::parseTimeStamp() {
  parseDate();
  if (!_scanner.isAtEnd()) parseTime();
  // Text left over means that the whole was not understood, so the status goes back to 0.
  if (!_scanner.isAtEnd()) resetToParseString(_parseString);
}

void LXDateParser::parseDate() {
  const Scanner start = _scanner;
  for (const std::string_view ordering : kDateOrderings) {
    if (scanDateOrdering(ordering)) return parseTimeZone();
    resetDateComponents();
    _scanner = start;
  }
}

bool LXDateParser::scanDateOrdering(std::string_view ordering) {
  for (const char& letter : ordering) {
    if (&letter != ordering.data()) _scanner.scanCharacters(_dateSeparators);
    if (letter == 'y' && !scanYear()) return false;
    if (letter == 'm' && !scanMonth()) return false;
    if (letter == 'd' && !scanComponent(kDay, kFirstSecond.day, kLastSecond.day)) return false;
  }
  // A separator here means that more follows than this ordering reads. The check keeps the 10 of
  // "10:30" from being taken for October.
  return !follows(_dateSeparators) && !follows(_timeSeparators);
}

void LXDateParser::parseTime() {
  const Scanner start = _scanner;
  const std::string orderings = LXStrings::localizedString("acceptableTimeOrderings");
  const bool understood = std::ranges::any_of(strings::split(orderings, ";"), [&](std::string_view ordering) {
    _scanner = start;
    if (scanTimeOrdering(ordering)) return true;
    resetTimeComponents();
    return false;
  });

  // The indicator is read before the zone, whose name would otherwise take in the "PM". With PM,
  // 10 becomes 22 and 12 stays; with AM, 12 becomes 0.
  _amPm = scanForAmPmIndicator(_scanner);
  if (_amPm) {
    _status |= kAmPm;
    if (_amPm == AmPm::kPm && hour() && *hour() < kNoon) setComponent(kHour, *hour() + kNoon);
    if (_amPm == AmPm::kAm && hour() == kNoon) setComponent(kHour, 0);
  }

  if (understood) {
    parseTimeZone();
  } else {
    _scanner = start;
  }
}

bool LXDateParser::scanTimeOrdering(std::string_view ordering) {
  for (const char& letter : ordering) {
    if (&letter != ordering.data()) _scanner.scanCharacters(_timeSeparators);
    if (letter == 'h' && !scanComponent(kHour, 0, kLastSecond.hour)) return false;
    if (letter == 'm' && !scanComponent(kMinute, 0, kLastSecond.minute)) return false;
    if (letter == 's' && !scanComponent(kSecond, 0, kLastSecond.second)) return false;
  }
  // Leaves "10:30:45" to an ordering with seconds, where "hm" would stop after the 30.
  return !follows(_timeSeparators);
}

void LXDateParser::parseTimeZone() {
  // Works on a copy, so that text which names no zone, such as the time after a date, is left for
  // the next step.
  Scanner ahead = _scanner;
  const std::string_view name = Scanner::trimmed(ahead.scanUpToWord("XXX"));
  if (name.empty()) return;
  auto zone = TimeZone::withAbbreviation(name);
  if (!zone) zone = TimeZone::named(name);
  if (!zone) return;
  _timeZone = zone;
  _status |= kTimeZone;
  _scanner = ahead;
}

bool LXDateParser::scanComponent(Status bit, std::int64_t lowest, std::int64_t highest) {
  const auto number = _scanner.scanInteger();
  if (!number || *number < lowest || *number > highest) return false;
  setComponent(bit, *number);
  return true;
}

bool LXDateParser::scanYear() {
  auto number = _scanner.scanInteger();
  if (!number) return false;
  // A number under 100 is put in the current century, then moved back by one if it lies over 50
  // years ahead: with 2012 as the current year, 62 means 2062 and 63 means 1963. Before a time
  // separator or AM or PM it is an hour, not a year.
  if (*number < kCentury) {
    if (follows(_timeSeparators) || amPmFollows()) return false;
    *number += std::max<std::int64_t>(_currentYear / kCentury * kCentury, 0);
    if (*number > _currentYear + kMostYearsAhead) *number -= kCentury;
  }
  if (*number < kEarliestYear) return false;
  setComponent(kYear, *number);
  return true;
}

bool LXDateParser::scanMonth() {
  // A bare number before AM or PM is an hour, so the 10 of "10 PM" is not October.
  if (!scanMonthName()) return scanComponent(kMonth, kFirstSecond.month, kLastSecond.month) && !amPmFollows();
  _scanner.scanCharacters(_dateSeparators);
  return true;
}

bool LXDateParser::scanMonthName() {
  // All the full names are tried before the first three letters of any; npos keeps the whole name.
  for (const std::size_t length : {std::string_view::npos, kAbbreviationLength}) {
    const auto* name = std::ranges::find_if(
        kMonthNames, [&](std::string_view full) { return _scanner.scanWord(full.substr(0, length)); });
    if (name == kMonthNames.end()) continue;
    setComponent(kMonth, name - kMonthNames.begin() + 1);
    return true;
  }
  return false;
}

std::optional<LXDateParser::AmPm> LXDateParser::scanForAmPmIndicator(Scanner& scanner) {
  if (scanner.scanWord("AM")) return AmPm::kAm;
  if (scanner.scanWord("PM")) return AmPm::kPm;
  return std::nullopt;
}

bool LXDateParser::amPmFollows() const {
  Scanner ahead = _scanner;
  return scanForAmPmIndicator(ahead).has_value();
}

bool LXDateParser::follows(std::string_view separators) const {
  return Scanner(_scanner).scanCharacters(separators);
}

bool LXDateParser::isDateRange() const {
  // The span grows from the year down: 0x1, 0x3, 0x7 and on. March 2010 gives 0x3 and fits; March
  // alone gives 0x2, which no span equals, and neither does an empty status.
  Status span = 0;
  return std::ranges::any_of(kComponents,
                             [&](Status bit) { return (span |= bit) == (_status & ~(kAmPm | kTimeZone)); });
}

DateComponents LXDateParser::completed(DateComponents defaults) const {
  for (const Status bit : kComponents) {
    defaults.*fieldOf(bit) = component(bit).value_or(defaults.*fieldOf(bit));
  }
  return defaults;
}

std::optional<CalendarDate> LXDateParser::lowestDateUsingTimeZone(std::optional<TimeZone> zone) {
  return instantOf(completed(kFirstSecond), zone);
}

std::optional<CalendarDate> LXDateParser::highestDateUsingTimeZone(std::optional<TimeZone> zone) {
  DateComponents last = completed(kLastSecond);
  // The filled-in 31 may lie past the end of the month: "February 2012" ends on the 29th.
  if (!day()) last.day = calendar::daysInMonth(last.year, last.month);
  return instantOf(last, zone);
}

std::optional<CalendarDate> LXDateParser::instantOf(const DateComponents& components,
                                                    std::optional<TimeZone> zone) {
  if (!year()) return std::nullopt;
  constexpr Status kToTheSecond = kWholeDate | kWholeTime;
  // Has to come before the date is reckoned, since dateFrom uses this zone.
  if (zone && (_status & kToTheSecond) != kToTheSecond) _calendarZone = *zone;
  return CalendarDate{calendar::dateFrom(components, _calendarZone), _timeZone.value_or(_calendarZone)};
}

std::weak_ordering LXDateParser::compare(const LXDateParser& other) const {
  for (const Status bit : kComponents) {
    const auto mine = component(bit);
    const auto theirs = other.component(bit);
    // The largest shared component that differs decides. One that either side lacks is passed
    // over, so "March 2010" and "2010" are equivalent.
    if (mine && theirs && mine != theirs) return *mine <=> *theirs;
  }
  return std::weak_ordering::equivalent;
}

std::string LXDateParser::description() const {
  const auto text = [](const Value& value) { return value.description(); };
  return fmt::format("LXDateParser <{}>: {} -> {}/{}/{} {}:{}:{} AM/PM: {} TZ: {}", fmt::ptr(this),
                     _parseString, text(month()), text(day()), text(year()), text(hour()), text(minute()),
                     text(second()), text(_amPm), _timeZone ? _timeZone->name() : text({}));
}

}  // namespace ombrel::CV2012
