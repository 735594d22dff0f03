/*
 * Works out the date that a relative criterion such as "the last 3 weeks" reaches back to. The
 * count and the unit word are set separately, each reported through didChange, and
 * dateFromDateOffset combines them when called, starting from the current local day. One table of
 * units serves the calculation, the default word, the list of choices and the way back from a
 * localized word.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "MorainDatabase/LXStrings.h"
#include "platform/time/Calendar.h"
#include "platform/values/Saturate.h"
#include "queries/dates/QueryClock.h"
#include "queries/stored/LXSingleItemQuery.h"

namespace ombrel::CV2012 {
namespace {

struct TimeUnit {
  std::string_view name;
  std::string_view capitalized;
  Date (*add)(Date, std::int64_t, TimeZone);
  std::int64_t multiple;
};

// The first entry is the default unit, and allTimeUnits lists the words in this order.
constexpr std::array kTimeUnits = std::to_array<TimeUnit>({
    {"days", "Days", calendar::addingDays, 1},
    {"weeks", "Weeks", calendar::addingDays, 7},
    {"months", "Months", calendar::addingMonths, 1},
    {"years", "Years", calendar::addingYears, 1},
});

// Only year, month and day are passed on, which drops the time of day.
Date startOfToday(TimeZone zone) {
  const DateComponents now = calendar::componentsOf(QueryClock::now(), zone);
  return calendar::dateFrom({.year = now.year, .month = now.month, .day = now.day}, zone);
}

}  // namespace

void LXSingleItemQuery::setTimeValue(std::int64_t count) {
  _timeValue = count;
  didChange("timeValue");
}

std::string LXSingleItemQuery::timeUnit() const {
  return _timeUnit ? *_timeUnit : localizeTimeUnit(kTimeUnits.front().name);
}

void LXSingleItemQuery::setTimeUnit(std::optional<std::string> unit) {
  if (unit == _timeUnit) return;
  _timeUnit = std::move(unit);
  didChange("timeUnit");
}

std::optional<Date> LXSingleItemQuery::dateFromDateOffset() const {
  const std::string word = timeUnit();
  const auto* unit = std::ranges::find_if(kTimeUnits, [&](const TimeUnit& known) {
    return word == known.name || word == localizeTimeUnit(known.name) || word == known.capitalized;
  });
  if (unit == kTimeUnits.end()) return std::nullopt;
  const TimeZone zone = TimeZone::local();
  // The negated multiple makes a positive count go back: 3 weeks become 3 * -7 = -21 days.
  // Saturation keeps a huge count from overflowing.
  return unit->add(startOfToday(zone), saturatingMultiply(_timeValue, -unit->multiple), zone);
}

std::vector<std::string> LXSingleItemQuery::allTimeUnits() {
  std::vector<std::string> words;
  for (const TimeUnit& unit : kTimeUnits) words.push_back(localizeTimeUnit(unit.name));
  return words;
}

std::string LXSingleItemQuery::localizeTimeUnit(std::string_view name) {
  return LXStrings::localizedString(name);
}

std::optional<std::string_view> LXSingleItemQuery::unlocalizeTimeUnit(std::string_view word) {
  for (const TimeUnit& unit : kTimeUnits) {
    // The result views a literal in the table, so it stays valid after the word passed in is gone.
    if (word == localizeTimeUnit(unit.name)) return unit.name;
  }
  return std::nullopt;
}

}  // namespace ombrel::CV2012
