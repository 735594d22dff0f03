/*
 * Checks calendar arithmetic, the lookup of time zones and the conversion of dates to and from
 * text. The expected values come from the C library or are worked out by hand around leap days,
 * summer time and the ends of the number range.
 */
#include <cmath>
#include <ctime>
#include <limits>
#include <random>

#include <gmock/gmock.h>

#include "platform/time/Calendar.h"
#include "platform/time/DateFormat.h"
#include "support/Environment.h"

namespace ombrel {
namespace {

TEST(Calendar, AgreesWithTheCLibrary) {
  // The fixed seed makes a failing round repeatable. The range below reaches about 63,000 years to
  // either side of 1970.
  std::mt19937_64 random(1);
  for (int round = 0; round < 2000; ++round) {
    const std::time_t seconds = std::uniform_int_distribution<std::time_t>(-2e12, 2e12)(random);
    std::tm fields{};
    ::gmtime_r(&seconds, &fields);
    // `tm_year` counts from 1900 and `tm_mon` from 0.
    const DateComponents expected{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                                  fields.tm_hour,        fields.tm_min,     fields.tm_sec};
    const Date date = Date::fromUnixTime(static_cast<double>(seconds));
    ASSERT_EQ(calendar::componentsOf(date, TimeZone::utc()), expected);
    ASSERT_EQ(calendar::dateFrom(expected, TimeZone::utc()), date);
    ASSERT_EQ(calendar::weekday(date, TimeZone::utc()), fields.tm_wday);
  }
  EXPECT_EQ(Date::distantPast().description(), "0001-01-01 00:00:00 +0000");
  EXPECT_EQ(Date::distantFuture().description(), "4001-01-01 00:00:00 +0000");
}

TEST(Calendar, ArithmeticFollowsTheClocksOfTheZoneAndSaturates) {
  const TimeZone paris = TimeZone::withAbbreviation("CET").value();
  const Date noon = calendar::dateFrom({2012, 3, 31, 12}, paris);
  EXPECT_EQ(noon.description(), "2012-03-31 10:00:00 +0000");
  // February has no 31st, so the day becomes the 29th of a leap year. Noon is kept on the clock:
  // it is 10:00 UTC in summer time but 11:00 in winter.
  EXPECT_EQ(calendar::addingMonths(noon, -1, paris).description(), "2012-02-29 11:00:00 +0000");
  // The seven days span the clock change of 25 March, so they aren't 7 * 86400 seconds. The half
  // second survives.
  EXPECT_EQ(calendar::addingDays(noon + 0.5, -7, paris), calendar::dateFrom({2012, 3, 24, 12}, paris) + 0.5);

  using Limits = std::numeric_limits<std::int64_t>;
  // An overflow that wrapped around would land on the wrong side of these bounds.
  EXPECT_LT(calendar::addingYears(noon, Limits::min(), paris), Date::distantPast());
  EXPECT_GT(calendar::addingDays(noon, Limits::max(), paris), Date::distantFuture());
  for (const double seconds : {std::nan(""), HUGE_VAL, -1e300}) {
    EXPECT_NE(localizedDateText(Date(seconds), DateStyle::kMedium, DateStyle::kLong, paris), "");
  }
}

TEST(TimeZone, ComesFromItsNameOrTheEnvironment) {
  EXPECT_EQ(TimeZone::named("../../etc/passwd"), std::nullopt);
  EXPECT_EQ(TimeZone::named("GMT+0200").value().secondsFromGMT(Date()), 7200);
  // In the last form the sign counts westwards, so JST-9 is nine hours ahead of GMT.
  for (const char* setting : {"Asia/Tokyo", ":Asia/Tokyo", "JST-9"}) {
    const test::ScopedVariable zone("TZ", setting);
    EXPECT_EQ(TimeZone::local().secondsFromGMT(Date()), 9 * 3600) << setting;
  }
}

TEST(DateFormat, WritesAndReadsDates) {
  const TimeZone tokyo = TimeZone::named("Asia/Tokyo").value();
  // In Tokyo this is 00:30:05 on the next day, which `%I` writes as 12 AM.
  const Date date = calendar::dateFrom({2012, 3, 1, 15, 30, 5}, TimeZone::utc());
  EXPECT_EQ(localizedDateText(date, DateStyle::kMedium, DateStyle::kNone, tokyo), "Mar 2, 2012");
  EXPECT_EQ(formatCalendarDate(date, "%Y-%m-%d %I:%M:%S %p %z", tokyo), "2012-03-02 12:30:05 AM +0900");
  EXPECT_EQ(parseCalendarDate("2012-03-02  12:30:05 AM +0900", "%Y-%m-%d %I:%M:%S %p %z"), date);
  EXPECT_EQ(parseCalendarDate("20120301-153005", "%Y%m%d-%H%M%S"), date);
  // Month 13 is refused, not carried over into the next year.
  EXPECT_EQ(parseCalendarDate("20121301-153005", "%Y%m%d-%H%M%S"), std::nullopt);
}

}  // namespace
}  // namespace ombrel
