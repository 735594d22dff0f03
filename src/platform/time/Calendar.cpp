/*
 * Turns instants into calendar fields in a time zone and back, and does date arithmetic on those
 * fields. Going out, a date becomes whole Unix seconds, the zone's offset is added, and the sum is
 * split into days and seconds. Coming back, the fields are summed as wall-clock seconds and the
 * offset is taken off. Offsets come from ICU zones held in one registry behind a lock. Inputs are
 * clamped before they are multiplied, so that the 64-bit sums do not overflow.
 */
#include "platform/time/Calendar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "platform/internal/Environment.h"
#include "platform/internal/Icu.h"
#include "platform/threads/Immortal.h"

namespace ombrel {
namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3'600;
constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kMonthsPerYear = 12;
constexpr int kMillisecondsPerSecond = 1'000;
// With these limits the largest product in dateFrom, kSecondLimit hours turned into seconds, is
// about 1.1e17, well under the 9.2e18 that 64 bits hold.
constexpr std::int64_t kYearLimit = 1'000'000;
constexpr std::int64_t kDayLimit = kYearLimit * 365;
constexpr std::int64_t kSecondLimit = kDayLimit * kSecondsPerDay;

// The calendar repeats every 400 years, which lets std::chrono work beyond its 16-bit years.
constexpr std::int64_t kYearsPerCycle = 400;
constexpr std::int64_t kDaysPerCycle = 146'097;

// An abbreviation picks a region, not a fixed offset: "PST" and "PDT" both give Los Angeles, whose
// rules then decide the offset for each date.
constexpr std::pair<std::string_view, std::string_view> kAbbreviations[] = {
    {"ADT", "America/Halifax"},     {"AKDT", "America/Juneau"},
    {"AKST", "America/Juneau"},     {"ART", "America/Argentina/Buenos_Aires"},
    {"AST", "America/Halifax"},     {"BRT", "America/Sao_Paulo"},
    {"BST", "Europe/London"},       {"CAT", "Africa/Harare"},
    {"CDT", "America/Chicago"},     {"CEST", "Europe/Paris"},
    {"CET", "Europe/Paris"},        {"CST", "America/Chicago"},
    {"EAT", "Africa/Addis_Ababa"},  {"EDT", "America/New_York"},
    {"EEST", "Europe/Athens"},      {"EET", "Europe/Athens"},
    {"EST", "America/New_York"},    {"GMT", "GMT"},
    {"HKT", "Asia/Hong_Kong"},      {"HST", "Pacific/Honolulu"},
    {"IST", "Asia/Kolkata"},        {"JST", "Asia/Tokyo"},
    {"KST", "Asia/Seoul"},          {"MDT", "America/Denver"},
    {"MSK", "Europe/Moscow"},       {"MST", "America/Denver"},
    {"NZDT", "Pacific/Auckland"},   {"NZST", "Pacific/Auckland"},
    {"PDT", "America/Los_Angeles"}, {"PST", "America/Los_Angeles"},
    {"SGT", "Asia/Singapore"},      {"UTC", "UTC"},
    {"WAT", "Africa/Lagos"},        {"WEST", "Europe/Lisbon"},
    {"WET", "Europe/Lisbon"},
};

// Zones are made once and never freed, so that a handle is a plain pointer.
class ZoneRegistry {
 public:
  static ZoneRegistry& shared() {
    static Immortal<ZoneRegistry> registry;
    return *registry;
  }

  // Null for an unknown name.
  const TimeZone::Rules* named(std::string_view name) {
    // The lock covers lookup and creation, so two threads that ask for the same new name get one
    // entry. Map nodes stay in place when others are added, which keeps returned pointers valid.
    const std::scoped_lock lock(_mutex);
    if (const auto known = _zones.find(name); known != _zones.end()) return &known->second;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(name)));
    // ICU answers an unknown name with its special unknown zone, not with null. Such a name is not
    // stored.
    if (!zone || *zone == icu::TimeZone::getUnknown()) return nullptr;
    return &_zones.emplace(name, TimeZone::Rules{std::string(name), std::move(zone)}).first->second;
  }

  // The zone that the C library makes of this value of TZ.
  const TimeZone::Rules* detected(std::string_view setting) {
    const std::scoped_lock lock(_mutex);
    // The setting is only the key, as ICU finds the host's zone by itself. The zone first found
    // for a value is kept for later calls.
    TimeZone::Rules& rules = _detected[std::string(setting)];
    if (!rules.zone) {
      rules.zone.reset(icu::TimeZone::detectHostTimeZone());
      icu::UnicodeString identifier;
      rules.name = fromIcu(rules.zone->getID(identifier));
    }
    return &rules;
  }

 private:
  std::mutex _mutex;
  std::map<std::string, TimeZone::Rules, std::less<>> _zones;
  std::map<std::string, TimeZone::Rules> _detected;
};

struct Division {
  std::int64_t quotient;
  std::int64_t remainder;  // Never negative.
};

// Rounds the quotient down, where C++ rounds towards zero. The divisor must be positive. For -1
// and 12 the remainder is (-1 + 12) % 12 = 11 and the quotient (-1 - 11) / 12 = -1.
Division divide(std::int64_t number, std::int64_t divisor) {
  const std::int64_t remainder = (number % divisor + divisor) % divisor;
  return {(number - remainder) / divisor, remainder};
}

std::int64_t limited(std::int64_t number, std::int64_t limit) { return std::clamp(number, -limit, limit); }

std::int64_t wholeUnixSeconds(Date date) {
  // Floor keeps instants before 2001 in the right second: -0.25 becomes -1, where a plain cast
  // would give 0.
  return limited(saturatingCast<std::int64_t>(std::floor(date.seconds())), kSecondLimit) +
         static_cast<std::int64_t>(Date().unixTime());
}

// With isWallTime the seconds are read as the zone's own clock, otherwise as UTC. ICU gives the
// standard and daylight parts apart, in milliseconds: Paris in July is 3,600,000 + 3,600,000, so
// 7,200 seconds.
int offsetAt(TimeZone zone, std::int64_t seconds, bool isWallTime) {
  std::int32_t standard = 0;
  std::int32_t daylight = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone.rules().zone->getOffset(static_cast<UDate>(seconds) * kMillisecondsPerSecond,
                               static_cast<UBool>(isWallTime), standard, daylight, status);
  return (standard + daylight) / kMillisecondsPerSecond;
}

// Days since 1970 and seconds since midnight, on the zone's clocks.
Division wallTime(Date date, TimeZone zone) {
  return divide(wholeUnixSeconds(date) + zone.secondsFromGMT(date), kSecondsPerDay);
}

// Days since 1970. The month may be out of its range.
std::int64_t firstDayOf(std::int64_t year, std::int64_t month) {
  // Month 13 gives one year and index 0, January of the next year; month 0 gives minus one year
  // and index 11, December of the year before.
  const auto [years, monthIndex] = divide(limited(month, kYearLimit * kMonthsPerYear) - 1, kMonthsPerYear);
  // Year 2001 is 5 cycles and year 1. That year begins on day -719,162, and 5 * 146,097 - 719,162
  // = 11,323, the first day of 2001.
  const auto [cycles, yearInCycle] = divide(limited(year, kYearLimit) + years, kYearsPerCycle);
  const std::chrono::sys_days first =
      std::chrono::year(static_cast<int>(yearInCycle)) / static_cast<int>(monthIndex + 1) / 1;
  return cycles * kDaysPerCycle + first.time_since_epoch().count();
}

// Puts back the part of a second that whole-second arithmetic drops. An infinite date is left out
// because infinity minus infinity is NaN.
Date withFractionOf(Date date, Date whole) {
  return std::isfinite(date.seconds()) ? whole + (date.seconds() - std::floor(date.seconds())) : whole;
}

}  // namespace

UDate toIcu(Date date) { return static_cast<UDate>(wholeUnixSeconds(date)) * kMillisecondsPerSecond; }

TimeZone TimeZone::utc() {
  static const TimeZone zone(ZoneRegistry::shared().named("UTC"));
  return zone;
}

TimeZone TimeZone::local() {
  std::string_view setting = environmentVariable("TZ");
  if (setting.starts_with(':')) setting.remove_prefix(1);
  // In TZ, "GMT+2" lies west of Greenwich, which is not how it reads as a name.
  const bool isName = setting.find('/') != std::string_view::npos || setting == "UTC";
  // A path such as "/etc/localtime" also holds a slash, but it names no ICU zone and so falls
  // through to detection.
  const auto zone = isName ? named(setting) : std::nullopt;
  return zone ? *zone : TimeZone(ZoneRegistry::shared().detected(setting));
}

std::optional<TimeZone> TimeZone::named(std::string_view name) {
  const Rules* rules = ZoneRegistry::shared().named(name);
  return rules ? std::optional(TimeZone(rules)) : std::nullopt;
}

std::optional<TimeZone> TimeZone::withAbbreviation(std::string_view abbreviation) {
  for (const auto& [letters, name] : kAbbreviations) {
    if (letters == abbreviation) return named(name);
  }
  return std::nullopt;
}

const std::string& TimeZone::name() const { return _rules->name; }

int TimeZone::secondsFromGMT(Date date) const { return offsetAt(*this, wholeUnixSeconds(date), false); }

namespace calendar {

DateComponents componentsOf(Date date, TimeZone zone) {
  const auto [days, seconds] = wallTime(date, zone);
  // Day -1 becomes cycle -1 and day 146,096, which chrono reads as 2369-12-31; 2369 - 400 then
  // gives 1969.
  const auto [cycles, dayInCycle] = divide(days, kDaysPerCycle);
  const std::chrono::year_month_day day{std::chrono::sys_days(std::chrono::days(dayInCycle))};
  return {.year = cycles * kYearsPerCycle + static_cast<int>(day.year()),
          .month = static_cast<unsigned>(day.month()),
          .day = static_cast<unsigned>(day.day()),
          .hour = seconds / kSecondsPerHour,
          .minute = seconds % kSecondsPerHour / kSecondsPerMinute,
          .second = seconds % kSecondsPerMinute};
}

Date dateFrom(const DateComponents& components, TimeZone zone) {
  // Days count from the first of the month, so day 0 is the last day of the month before and day
  // 32 of January is 1 February.
  const std::int64_t days =
      firstDayOf(components.year, components.month) + limited(components.day, kDayLimit) - 1;
  const std::int64_t seconds =
      limited(days * kSecondsPerDay + limited(components.hour, kSecondLimit) * kSecondsPerHour +
                  limited(components.minute, kSecondLimit) * kSecondsPerMinute +
                  limited(components.second, kSecondLimit),
              kSecondLimit);
  // The offset is looked up by wall time because the instant is not known yet. ICU settles times
  // that the zone's clocks skip or repeat.
  return Date::fromUnixTime(static_cast<double>(seconds - offsetAt(zone, seconds, true)));
}

int daysInMonth(std::int64_t year, std::int64_t month) {
  month = std::clamp<std::int64_t>(month, 1, kMonthsPerYear);
  // For December, month + 1 is 13, which firstDayOf carries into the next year.
  return static_cast<int>(firstDayOf(year, month + 1) - firstDayOf(year, month));
}

int weekday(Date date, TimeZone zone) {
  const std::chrono::sys_days day(std::chrono::days(wallTime(date, zone).quotient));
  return static_cast<int>(std::chrono::weekday(day).c_encoding());
}

Date addingDays(Date date, std::int64_t days, TimeZone zone) {
  DateComponents components = componentsOf(date, zone);
  // Only the day field changes, so across a daylight change the step may be 23 or 25 hours long.
  // dateFrom carries the excess into months and years.
  components.day = saturatingAdd(components.day, days);
  return withFractionOf(date, dateFrom(components, zone));
}

Date addingMonths(Date date, std::int64_t months, TimeZone zone) {
  DateComponents components = componentsOf(date, zone);
  const auto [years, monthIndex] =
      divide(components.month - 1 + limited(months, kYearLimit * kMonthsPerYear), kMonthsPerYear);
  components.year += years;
  components.month = monthIndex + 1;
  // Without this, 31 January plus one month would carry over into March.
  components.day = std::min<std::int64_t>(components.day, daysInMonth(components.year, components.month));
  return withFractionOf(date, dateFrom(components, zone));
}

Date addingYears(Date date, std::int64_t years, TimeZone zone) {
  // Going by months brings the same day limit: 29 February 2024 plus one year is 28 February 2025.
  return addingMonths(date, saturatingMultiply(years, kMonthsPerYear), zone);
}

}  // namespace calendar

}  // namespace ombrel
