/*
 * Checks how text typed by a user becomes values that a query can compare. The date tests feed
 * texts to one LXDateParser and read back its status bits, its components and the span of time
 * they cover. The name tests go both ways: a formatter turns typed names into the numbers they
 * stand for under a given qualifier, and turns a number into its name. Names come from the main
 * bundle's string table, which the last test replaces for a while with an empty one.
 */
#include <array>
#include <compare>
#include <optional>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Application/Formatters/ExifNameFormatters.h"
#include "Application/Formatters/LXFlashFormatter.h"
#include "platform/Bundle.h"
#include "queries/dates/LXDateParser.h"
#include "queries/dates/QueryClock.h"
#include "support/Environment.h"
#include "support/TempDir.h"

namespace ombrel::CV2012 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;
using testing::SizeIs;

class DateParser : public testing::Test {
 protected:
  // Two-digit years are read relative to this year: 76 is 50 years ahead and gives 2076, while 77
  // gives 1977. The clock is declared first so that it is constructed before the parser.
  QueryClock::Stopped clock{calendar::dateFrom({2026, 6, 1}, TimeZone::utc())};
  LXDateParser parser;
};

TEST_F(DateParser, ReadsTheComponentsThatATextGives) {
  struct Case {
    const char* text;
    LXDateParser::Status status;
    std::vector<std::int64_t> components;
  };
  // The status has one bit for each part read: 0x1 year, 0x2 month, 0x4 day, 0x10 hour, 0x20
  // minute, 0x40 second, 0x100 AM or PM and 0x200 time zone. "3 PM" is therefore 0x110 with hour
  // 15. A lone 10 can be a month and is taken as one, while 13 becomes a year. One unreadable
  // word, as in "3/4/2010 nowhere", discards the whole text.
  const std::vector<Case> cases = {
      {"2010", 0x1, {2010}},
      {"3/4/2010", 0x7, {2010, 3, 4}},
      {"2010-03-04", 0x7, {2010, 3, 4}},
      {"2010/3/4", 0x7, {2010, 3, 4}},
      {"\u00A0March 4, 2010 ", 0x7, {2010, 3, 4}},
      {"3/2010", 0x3, {2010, 3}},
      {"MAR 2010", 0x3, {2010, 3}},
      {"March 2010", 0x3, {2010, 3}},
      {"10", 0x2, {10}},
      {"13", 0x1, {2013}},
      {"76", 0x1, {2076}},
      {"77", 0x1, {1977}},
      {"10:30", 0x30, {10, 30}},
      {"3 PM", 0x110, {15}},
      {"12 AM", 0x110, {0}},
      {"12 pm", 0x110, {12}},
      {"2010 10:30", 0x31, {2010, 10, 30}},
      {"3/4/2010 GMT", 0x207, {2010, 3, 4}},
      {"3/4/2010 1:02:03 PM Asia/Tokyo", 0x377, {2010, 3, 4, 13, 2, 3}},
      {"", 0, {}},
      {"999", 0, {}},
      {"PM", 0, {}},
      {"Sept 2010", 0, {}},
      {"3/4/2010 nowhere", 0, {}},
      {"-99999999999999999999", 0, {}},
  };
  // The parser is reused, so each text must clear what the one before left behind: the empty text
  // follows a case with all six components and must give none.
  for (const Case& expected : cases) {
    EXPECT_EQ(parser.parseTimestampString(expected.text), expected.status) << expected.text;
    std::vector<std::int64_t> components;
    for (const auto bit : LXDateParser::kComponents) {
      if (const auto value = parser.component(bit)) components.push_back(*value);
    }
    EXPECT_EQ(components, expected.components) << expected.text;
  }
}

TEST_F(DateParser, ASpanRunsThroughItsLastSecond) {
  parser.parseTimestampString("February 2012");
  EXPECT_TRUE(parser.isDateRange());
  EXPECT_EQ(parser.lowestDate()->date.description(), "2012-02-01 00:00:00 +0000");
  EXPECT_EQ(parser.highestDate()->date.description(), "2012-02-29 23:59:59 +0000");

  // Midnight in Tokyo is 15:00 UTC on the day before. The zone stays in force for the highestDate
  // call that follows, which ends nine hours earlier than before.
  EXPECT_EQ(parser.lowestDateUsingTimeZone(TimeZone::named("Asia/Tokyo"))->date.description(),
            "2012-01-31 15:00:00 +0000");
  EXPECT_EQ(parser.highestDate()->date.description(), "2012-02-29 14:59:59 +0000");

  parser.parseTimestampString("2010 10:30");
  EXPECT_FALSE(parser.isDateRange());
  parser.parseTimestampString("2010 and more");
  EXPECT_FALSE(parser.lowestDate());
  // The number does not fit in 64 bits, yet it still gives a date, one beyond distantFuture.
  parser.parseTimestampString("99999999999999999999");
  EXPECT_GT(parser.highestDate()->date, Date::distantFuture());
}

TEST_F(DateParser, ComparesOnlyTheComponentsThatBothGive) {
  const struct {
    const char* first;
    const char* second;
    std::weak_ordering order;
  } cases[] = {
      {"March 2010", "2011", std::weak_ordering::less},
      {"March", "2011", std::weak_ordering::equivalent},
      {"3/4/2010", "3/2/2010", std::weak_ordering::greater},
      {"3/4", "10:30", std::weak_ordering::equivalent},
      {"3/4/2010 10:30", "3/4/2010 10:15", std::weak_ordering::greater},
  };
  LXDateParser other;
  // Equivalent means that no shared component differs, not that the dates are equal. "March" ties
  // with "2011" because they share none, so ties do not carry over from one pair to the next.
  for (const auto& [first, second, order] : cases) {
    parser.parseTimestampString(first);
    other.parseTimestampString(second);
    EXPECT_EQ(parser.compare(other), order) << first << " against " << second;
  }
}

TEST(ValueNames, TypedNamesGiveTheirNumbers) {
  EXPECT_THAT(
      LXExposureModeFormatter().possibleValuesForString_qualifier("manual exposure", Qualifier::kEqual),
      Optional(ElementsAre(1)));
  // A fullwidth comma separates names as a semicolon does, blanks and case are ignored, and the
  // unknown x is left out without spoiling the other two.
  EXPECT_THAT(
      LXMeteringModeFormatter().possibleValuesForString_qualifier(" SPOT\uFF0COther;x", Qualifier::kEqual),
      Optional(ElementsAre(3, 255)));
  // Negative qualifiers give the remaining numbers: Manual Exposure is 1, which leaves 0 and 2.
  EXPECT_THAT(LXExposureModeFormatter().possibleValuesForString_qualifier("Manual Exposure",
                                                                          Qualifier::kDoesNotInclude),
              Optional(ElementsAre(0, 2)));
  EXPECT_THAT(LXSaturationFormatter().possibleValuesForString_qualifier(
                  "low saturation\uFE54 High Saturation\uFF1BBright\uFE50", Qualifier::kEqual),
              Optional(ElementsAre(1, 2)));
  EXPECT_THAT(LXFocusModeFormatter().possibleValuesForString_qualifier("Auto Focus", Qualifier::kNotEqual),
              Optional(ElementsAre(0, 2)));
  // When no name is known the answer is nullopt, which is different from an empty list.
  EXPECT_EQ(LXSceneCaptureFormatter().possibleValuesForString_qualifier("Bright", Qualifier::kEqual),
            std::nullopt);

  const LXFlashFormatter flash;
  // The two names fix two bits of a seven-bit number, which leaves 32 of 128 numbers. The negated
  // form below gives the other 96.
  EXPECT_THAT(flash.possibleValuesForString_qualifier("Flash Fired, flash red eye", Qualifier::kIncludes),
              Optional(SizeIs(32)));
  EXPECT_THAT(
      flash.possibleValuesForString_qualifier("Flash Fired, flash red eye", Qualifier::kDoesNotInclude),
      Optional(SizeIs(96)));
  // The name is known, but no number equals it alone, so the list is present and empty.
  EXPECT_THAT(flash.possibleValuesForString_qualifier("Flash Fired", Qualifier::kEqual), Optional(IsEmpty()));
  EXPECT_THAT(flash.possibleValuesForString_qualifier("No Flash", Qualifier::kIncludes),
              Optional(ElementsAre(32)));
}

TEST(ValueNames, OneFormatterServesManyThreadsFromItsFirstLookUp) {
  const LXExposureModeFormatter formatter;
  std::array<std::optional<ValueNameFormatter::Numbers>, 4> answers;
  {
    std::vector<std::jthread> threads;
    for (auto& answer : answers) {
      // The formatter is new, so these threads make its very first look-ups together. Each writes
      // to its own element of answers, and the inner block joins them all before the results are
      // read.
      threads.emplace_back([&] {
        answer = formatter.possibleValuesForString_qualifier("manual exposure", Qualifier::kEqual);
      });
    }
  }
  for (const auto& answer : answers) EXPECT_THAT(answer, Optional(ElementsAre(1)));
}

TEST(ValueNames, WithoutAStringTableNumbersAreNamedByTheKeys) {
  const test::TempDir empty;
  const auto bundle = Bundle::main();
  // The main bundle is shared by the whole process, so the earlier one is put back at the end for
  // the tests that follow.
  Bundle::setMain(std::make_shared<Bundle>(empty.path()));

  EXPECT_EQ(LXWhiteBalanceFormatter().stringForObjectValue(1017), "UnderwaterWB");
  EXPECT_EQ(LXWhiteBalanceFormatter().stringForObjectValue(6), "Other");
  EXPECT_EQ(LXSceneCaptureFormatter().stringForObjectValue("3"), "NightScene");
  EXPECT_EQ(LXSceneCaptureFormatter().stringForObjectValue({}), "Standard");
  // 0x19 has the fired bit 0x1 and the automatic mode 0x18. In 0x25 the bit 0x20 outweighs the
  // fired bit, and in 5 the strobe result is named instead of it.
  EXPECT_EQ(LXFlashFormatter().stringForObjectValue(0x19), "FlashFired, FlashAutoMode");
  EXPECT_EQ(LXFlashFormatter().stringForObjectValue(0x10), "FlashNotFired");
  EXPECT_EQ(LXFlashFormatter().stringForObjectValue(0x25), "NoFlash");
  EXPECT_EQ(LXFlashFormatter().stringForObjectValue(5), "StrobeNotDetected");
  Bundle::setMain(bundle);
}

}  // namespace
}  // namespace ombrel::CV2012
