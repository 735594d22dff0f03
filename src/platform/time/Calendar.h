#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/Date.h"

namespace ombrel {

// A handle, one pointer wide, to a zone that lives as long as the process. Safe on any thread.
class TimeZone {
 public:
  struct Rules;

  static TimeZone utc();
  // From TZ, else the system's setting.
  static TimeZone local();
  // By identifier ("Asia/Tokyo") or offset ("GMT+0200"). The name is looked up in memory, never as a file.
  static std::optional<TimeZone> named(std::string_view name);
  // "PST", "CEST", "JST" and their like, in capitals.
  static std::optional<TimeZone> withAbbreviation(std::string_view abbreviation);

  const std::string& name() const;
  int secondsFromGMT(Date date) const;
  const Rules& rules() const { return *_rules; }

  friend bool operator==(TimeZone, TimeZone) = default;

 private:
  explicit TimeZone(const Rules* rules) : _rules(rules) {}

  const Rules* _rules;
};

// An instant with the zone in which it is to be shown.
struct CalendarDate {
  Date date;
  TimeZone zone = TimeZone::local();

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct DateComponents {
  std::int64_t year = 2001;
  std::int64_t month = 1;
  std::int64_t day = 1;
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;

  friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// The Gregorian calendar, extended backwards without a gap. Any input is safe: dates and components are
// held within about a million years of today, and NaN counts as the reference instant.
namespace calendar {

DateComponents componentsOf(Date date, TimeZone zone);
// Components out of their range carry over: month 13 is January of the next year.
Date dateFrom(const DateComponents& components, TimeZone zone);
// The month is 1 to 12.
int daysInMonth(std::int64_t year, std::int64_t month);
// 0 is Sunday.
int weekday(Date date, TimeZone zone);

// These keep the time of day; a day that the month lacks becomes its last day.
Date addingDays(Date date, std::int64_t days, TimeZone zone);
Date addingMonths(Date date, std::int64_t months, TimeZone zone);
Date addingYears(Date date, std::int64_t years, TimeZone zone);

}  // namespace calendar

}  // namespace ombrel
