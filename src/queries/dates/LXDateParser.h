#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/Scanner.h"
#include "platform/time/Calendar.h"
#include "platform/values/Value.h"

namespace ombrel::CV2012 {

// Reads a typed date such as "2010", "March 2010", "3/4/2010 10:30 PM" or "14:15" into the components that it
// gives: a month without a year names that month of every year. Month names are English and numeric dates put
// the month first; separators and time orderings come from the string table. For one thread at a time.
class LXDateParser {
 public:
  // What the text gave; 0 when it was not understood.
  using Status = std::uint32_t;
  static constexpr Status kYear = 0x1;
  static constexpr Status kMonth = 0x2;
  static constexpr Status kDay = 0x4;
  static constexpr Status kHour = 0x10;
  static constexpr Status kMinute = 0x20;
  static constexpr Status kSecond = 0x40;
  static constexpr Status kAmPm = 0x100;
  static constexpr Status kTimeZone = 0x200;
  static constexpr Status kWholeDate = kYear | kMonth | kDay;
  static constexpr Status kWholeTime = kHour | kMinute | kSecond;
  // From the largest to the smallest.
  static constexpr std::array kComponents = {kYear, kMonth, kDay, kHour, kMinute, kSecond};

  enum class AmPm { kAm = 0, kPm = 1 };

  LXDateParser();
  LXDateParser(const LXDateParser&) = delete;
  LXDateParser& operator=(const LXDateParser&) = delete;

  // Each takes a date, or the text form of any other value. A timestamp is understood whole or not at all;
  // the other two ignore what follows.
  Status parseTimestampString(const Value& value);
  Status parseDateString(const Value& value);
  Status parseTimeString(const Value& value);

  Status status() const { return _status; }
  // The bit of the largest component given.
  Status largestComponent() const { return _status & (~_status + 1); }
  // Whether the components run from the year down without a gap, and so name one span of time.
  bool isDateRange() const;

  // By one of kComponents.
  std::optional<std::int64_t> component(Status bit) const;
  std::optional<std::int64_t> year() const { return component(kYear); }
  std::optional<std::int64_t> month() const { return component(kMonth); }
  std::optional<std::int64_t> day() const { return component(kDay); }
  std::optional<std::int64_t> hour() const { return component(kHour); }
  std::optional<std::int64_t> minute() const { return component(kMinute); }
  std::optional<std::int64_t> second() const { return component(kSecond); }
  // Only those that the status names mean anything.
  const DateComponents& dateComponents() const { return _components; }
  std::optional<AmPm> amPmIndicator() const { return _amPm; }
  std::optional<TimeZone> timeZone() const { return _timeZone; }
  const std::string& parseString() const { return _parseString; }

  // The first and the last second of the span; none without a year. They are reckoned in the local zone until
  // a call gives another, which the parser then keeps; a text given to the second ignores that argument. A
  // zone named in the text is only the one in which the result is shown.
  std::optional<CalendarDate> lowestDateUsingTimeZone(std::optional<TimeZone> zone);
  std::optional<CalendarDate> highestDateUsingTimeZone(std::optional<TimeZone> zone);
  std::optional<CalendarDate> lowestDate() { return lowestDateUsingTimeZone(std::nullopt); }
  std::optional<CalendarDate> highestDate() { return highestDateUsingTimeZone(std::nullopt); }

  // By the components that both have.
  std::weak_ordering compare(const LXDateParser& other) const;
  std::string description() const;

  // Inert.
  static void testParsing() {}

 private:
  Status parse(const Value& value, Status componentsOfADate, void (LXDateParser::*grammar)());
  void resetToParseString(std::string text);
  void resetDateComponents() { _status &= ~kWholeDate; }
  void resetTimeComponents() { _status &= ~kWholeTime; }
  void setComponent(Status bit, std::int64_t value);

  void parseTimeStamp();
  void parseDate();
  void parseTime();
  void parseTimeZone();
  bool scanDateOrdering(std::string_view ordering);
  bool scanTimeOrdering(std::string_view ordering);
  bool scanComponent(Status bit, std::int64_t lowest, std::int64_t highest);
  bool scanYear();
  bool scanMonth();
  bool scanMonthName();
  static std::optional<AmPm> scanForAmPmIndicator(Scanner& scanner);
  bool amPmFollows() const;
  bool follows(std::string_view separators) const;

  DateComponents completed(DateComponents defaults) const;
  std::optional<CalendarDate> instantOf(const DateComponents& components, std::optional<TimeZone> zone);

  std::string _parseString;
  Scanner _scanner;  // over _parseString
  Status _status = 0;
  DateComponents _components;
  std::optional<AmPm> _amPm;
  std::optional<TimeZone> _timeZone;

  TimeZone _calendarZone;
  const std::string _dateSeparators;
  const std::string _timeSeparators;
  const std::int64_t _currentYear;
};

}  // namespace ombrel::CV2012
