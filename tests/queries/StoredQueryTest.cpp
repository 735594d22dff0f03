/*
 * Loads queries from stored values and checks what the resulting objects answer, without running a
 * select against a library. The helpers group and single build the objects from dictionaries that
 * the sample functions supply. A group keeps its criteria in order, so tests read the types back
 * through typesIn or pick a criterion with subqueryWithType. Later tests change the loaded objects
 * and watch what follows: a copy that stays as it was, an announcement to an observer, or a select
 * compiled anew.
 */
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/time/Calendar.h"
#include "queries/dates/QueryClock.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "queries/stored/LXSingleItemQuery.h"
#include "sample/StoredQuery.h"
#include "sqlaccess/table/ReadWatch.h"
#include "support/Environment.h"

namespace ombrel::CV2012 {
namespace {

using sample::criterion;
using testing::ElementsAre;
using enum QueryItemType;

// Gives null when the stored groups nest deeper than kMaxDepth.
std::shared_ptr<LXMultiItemQuery> group(const Value& stored) {
  return LXMultiItemQuery::initWithInfoDictionary(stored);
}
std::shared_ptr<LXSingleItemQuery> single(const Value& stored) {
  return LXSingleItemQuery::initWithInfoDictionary(stored);
}

// Lists the direct children in order. A nested group counts as one entry, and its own children are
// not visited.
std::vector<QueryItemType> typesIn(const LXMultiItemQuery& query) {
  std::vector<QueryItemType> types;
  for (const auto& subquery : query.subqueries()) types.push_back(subquery->type());
  return types;
}

struct Listener final : ChangeObserver {
  void observeChangeToObject_forKeyPath(const void*, std::string_view keyPath) override {
    heard.emplace_back(keyPath);
  }
  std::vector<std::string> heard;
};

TEST(StoredQuery, WithoutEntriesItIsTheDefaultAlbumQuery) {
  for (const Value& stored : {Value(), Value(Dictionary()), Value(Array{1, 2}), Value("text")}) {
    const auto query = group(stored);
    EXPECT_TRUE(query->isEnabled());
    EXPECT_THAT(typesIn(*query), ElementsAre(kRating, kFlagged, kColorLabel, kFullText, kKeywords));
    EXPECT_FALSE(query->hasEnabledPredicates());
  }
  EXPECT_TRUE(LXMultiItemQuery::initWithDefaultForAlbumWithRating(true)->hasEnabledPredicates());
}

TEST(StoredQuery, OlderKeysCountOnlyWithoutTheNewerOnes) {
  // Having entries is enough to leave the default behind: this dictionary does not say whether it
  // is enabled and loads as disabled, while the empty one is enabled.
  const auto older = group(Dictionary{{"queryMatchAll", true}, {"queryIgnoreStackGroupings", false}});
  EXPECT_EQ(older->conjunction(), "AllCriteria");
  EXPECT_EQ(older->preConversionIgnoreStackGroupings(), false);
  EXPECT_FALSE(older->isEnabled());

  // The match type 16 wins over queryMatchAll, and queryStackPicksOnly makes the stored
  // queryIgnoreStackGroupings count as absent, hence nullopt and not true.
  const auto newer = group(Dictionary{{"queryMatchAll", true},
                                      {"queryMatchType", 16},
                                      {"queryIgnoreStackGroupings", true},
                                      {"queryStackPicksOnly", true}});
  EXPECT_EQ(newer->matchType(), MatchType::kExceptAny);
  EXPECT_TRUE(newer->stackPicksOnly());
  EXPECT_EQ(newer->preConversionIgnoreStackGroupings(), std::nullopt);
}

// A query whose deepest groups were left out would select something else, so one that is too deep is none.
TEST(StoredQuery, SkipsWhatIsNoSubqueryAndIsNoneWhenTooDeep) {
  const auto query =
      group(sample::query(sample::kAll, {sample::flagged(), 7, "text", Dictionary{{"queryType", 5}},
                                         Dictionary{{"queryClassName", "LXAlbum"}},
                                         Dictionary{{"queryClassName", 3}}, sample::ratedAtLeast(1)}));
  EXPECT_THAT(typesIn(*query), ElementsAre(kFlagged, kRating));

  const auto nested = [](int groups) {
    Value deep = sample::flagged();
    for (int level = 0; level < groups; ++level) deep = sample::query(sample::kAll, Array(1, deep));
    return deep;
  };
  {
    const ReadWatch reads;
    int depth = 0;
    // Goes one group inward per round. The innermost group holds no album query, so lookup and
    // cast give null and depth ends as the number of groups.
    for (auto level = group(nested(LXMultiItemQuery::kMaxDepth)); level; ++depth) {
      level = std::dynamic_pointer_cast<LXMultiItemQuery>(level->subqueryWithType(kAlbumQuery));
    }
    EXPECT_EQ(depth, LXMultiItemQuery::kMaxDepth);
    EXPECT_TRUE(reads.complete());
  }
  // Tries the first depth past the limit and one far beyond it. Each round has its own ReadWatch,
  // so the first incomplete read cannot pass for the second.
  for (const int groups : {LXMultiItemQuery::kMaxDepth + 1, 500}) {
    const ReadWatch reads;
    EXPECT_EQ(group(nested(groups)), nullptr) << groups;
    EXPECT_FALSE(reads.complete()) << groups;
  }
}

TEST(StoredQuery, UpgradesKeysAndImportGroupNamesAndCopiesThemAll) {
  const auto importGroup = criterion(8, 5, "ignored", "2012-03-01 @ 10:00 - 12 photos");
  EXPECT_EQ(single(criterion(10, 23, "Caption", "x"))->propertyKey(), "Caption/Abstract");
  // An import group drops its property key, and its value is cut before " - 12 photos".
  EXPECT_EQ(single(importGroup)->propertyKey(), std::nullopt);
  EXPECT_EQ(single(importGroup)->firstValue(), "2012-03-01 @ 10:00");

  const auto original = group(sample::query(sample::kAll, {sample::query(sample::kAny, {importGroup}, 3)}));
  const auto copy = original->copy();
  EXPECT_TRUE(copy->isEqual(*original));
  // The changed criterion lies two levels down, so a copy that shared its nested groups with the
  // original would change too and still compare equal.
  std::static_pointer_cast<LXMultiItemQuery>(original->subqueries()[0])->subqueries()[0]->setIsEnabled(false);
  EXPECT_FALSE(copy->isEqual(*original));
}

TEST(StoredQuery, RelativeDatesCountBackFromTheStartOfToday) {
  const auto day = [](int year, int month, int dayOfMonth) {
    return calendar::dateFrom({year, month, dayOfMonth}, TimeZone::utc());
  };
  // This is 13:53:20.25 on 31 March. Counting back from that moment instead of from midnight would
  // miss each expected date.
  const QueryClock::Stopped clock(day(2012, 3, 31) + 50'000.25);
  const auto back = [](int count, std::string_view unit) {
    return single(sample::takenInTheLast(count, unit))->dateFromDateOffset();
  };
  EXPECT_EQ(back(0, "days"), day(2012, 3, 31));
  EXPECT_EQ(back(2, "weeks"), day(2012, 3, 17));
  // There is no 31 February, so one month back from 31 March lands on the last day of that month,
  // the 29th in 2012.
  EXPECT_EQ(back(1, "Months"), day(2012, 2, 29));
  EXPECT_EQ(back(3, "years"), day(2009, 3, 31));
  EXPECT_EQ(back(3, "fortnights"), std::nullopt);

  const auto extreme = single(sample::takenInTheLast(1, "weeks"));
  // Extreme counts must not wrap around. The largest lands before distantPast, and the smallest is
  // negative, so counting back by it runs forward past distantFuture.
  extreme->setTimeValue(std::numeric_limits<std::int64_t>::max());
  EXPECT_LT(extreme->dateFromDateOffset().value(), Date::distantPast());
  extreme->setTimeValue(std::numeric_limits<std::int64_t>::min());
  EXPECT_GT(extreme->dateFromDateOffset().value(), Date::distantFuture());
}

TEST(StoredQuery, SettersCoerceToTheKindOfTheProperty) {
  const auto coerced = [](int type, std::string_view key, const Value& value) {
    const auto query = single(criterion(type, 5, key, "before"));
    query->setFirstValue(value);
    return query->firstValue();
  };
  // The property decides the kind: the text "400" becomes a number for one key, while 16 becomes
  // text for another. Text is stored decomposed, é as e plus a combining accent. Empty text turns
  // into null for Model, but a single space is kept for the rating key.
  EXPECT_EQ(coerced(9, "ISOSpeedRating", "400"), 400);
  EXPECT_EQ(coerced(9, "Latitude", "2.5"), 2.5);
  EXPECT_EQ(coerced(9, "Flash", 16), "16");
  EXPECT_EQ(coerced(9, "Model", "\u00E9"), "e\u0301");
  EXPECT_EQ(coerced(5, "basicProperties.MainRating", " "), " ");
  EXPECT_TRUE(coerced(9, "Model", "").isNull());
}

TEST(StoredQuery, OnlyChangesOfWhatIsEnabledAreAnnounced) {
  const auto query = group({});
  Listener listener;
  query->addChangeObserver(&listener);
  const auto rating = std::static_pointer_cast<LXSingleItemQuery>(query->subqueryWithType(kRating));
  EXPECT_TRUE(rating->isDefaultRatingQuery());

  // None of these three changes touches anything enabled, so nothing is announced, no select is
  // compiled and the sequence number stays 0.
  rating->setFirstValue(2);
  query->addSubquery(LXMultiItemQuery::defaultGeneralQuery());
  query->setMatchType(MatchType::kAny);
  EXPECT_EQ(query->selectForQuery(), nullptr);
  EXPECT_EQ(query->sequenceNumber(), 0U);

  // Enabling is the first announcement. The select is then kept and handed out again until the
  // value changes to 3, which is the second announcement and makes a new one necessary.
  rating->setIsEnabled(true);
  const auto compiled = query->selectForQuery();
  ASSERT_NE(compiled, nullptr);
  EXPECT_EQ(query->selectForQuery(), compiled);
  rating->setFirstValue(3);
  EXPECT_NE(query->selectForQuery(), compiled);
  query->removeSubquery(rating);
  // The removed criterion no longer reports to the query, so "subqueries" stays the last thing
  // heard.
  rating->setFirstValue(4);
  EXPECT_THAT(listener.heard, ElementsAre("", "", "subqueries"));
}

TEST(StoredQuery, UpgradesAFilterAndRenamesItsKeywords) {
  Dictionary unused = sample::query(sample::kAny, {}, 3);
  unused.set("queryIsEnabled", false);
  const auto query = group(sample::query(
      sample::kAll, {sample::ratedAtLeast(1), unused, sample::withKeyword("Old"), criterion(15, 23, "k")}));
  // Four stored entries come out as five, in the order of the default album query but with
  // kLimitedText in the place of kFullText.
  query->upgradeFilter();
  EXPECT_THAT(typesIn(*query), ElementsAre(kRating, kFlagged, kColorLabel, kLimitedText, kKeywords));

  query->updateKeywordArchiveStringFrom_to("Old", "New");
  EXPECT_TRUE(query->subqueryWithType(kKeywords)->isEqual(*group(sample::withKeyword("New"))));
}

TEST(StoredQuery, KnowsWhichChangesAffectIt) {
  const auto affected = [](const Value& stored, std::string_view keyPath, int before = 0, int after = 0) {
    return single(stored)->affectedByKeyPathChange_previousMainRating_currentMainRating(keyPath, before,
                                                                                        after);
  };
  // Going from 2 to 3 crosses the threshold of 3, while 3 and 5 both match and change nothing. The
  // step from -100 to 0 counts although both lie below 3.
  EXPECT_TRUE(affected(sample::ratedAtLeast(3), "mainRating", 2, 3));
  EXPECT_FALSE(affected(sample::ratedAtLeast(3), "mainRating", 3, 5));
  EXPECT_TRUE(affected(sample::ratedAtLeast(3), "mainRating", -100, 0));
  EXPECT_TRUE(affected(sample::containingText("x"), "iptcProperties.Headline"));
  EXPECT_FALSE(affected(sample::containingText("x"), "badges.Offline"));
}

TEST(StoredQuery, ReformatsTypedPixelSizes) {
  // The word after the number is dropped and × becomes x, with a blank towards each number that is
  // there. Text without a separator comes back unchanged.
  EXPECT_EQ(LXSingleItemQuery::reformatPixelSize("640 dots×480"), "640 x 480");
  EXPECT_EQ(LXSingleItemQuery::reformatPixelSize("640 X"), "640 x");
  EXPECT_EQ(LXSingleItemQuery::reformatPixelSize("x480"), "x 480");
  EXPECT_EQ(LXSingleItemQuery::reformatPixelSize("640"), "640");
}

}  // namespace
}  // namespace ombrel::CV2012
