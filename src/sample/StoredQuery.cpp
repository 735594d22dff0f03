/*
 * Builds the nested dictionaries that describe a smart album's search. Single conditions come from
 * one helper and are combined by another, which sets how they match; the named functions fill in
 * the codes and property keys for common searches.
 */
#include "sample/StoredQuery.h"

namespace ombrel::sample {
namespace {

// Stored numbers, so a change here changes what is written.
enum Type { kKeywords = 4, kRating = 5, kDate = 6, kKeyword = 7, kText = 14, kFlagged = 22 };
enum Qualifier { kEquals = 5, kAtLeast = 8, kWithinTheLast = 18, kContains = 23 };

}  // namespace

Dictionary criterion(int type, int qualifier, std::string_view key, Value first, Value second) {
  Dictionary stored = {{"queryClassName", "LXSingleItemQuery"},
                       {"queryIsEnabled", true},
                       {"queryType", type},
                       {"queryQualifier", qualifier}};
  if (!key.empty()) stored.set("queryPropertyKey", key);
  // setIfPresent leaves out a null value, so ratedAtLeast(3) has a first value of 3 and no second
  // one.
  stored.setIfPresent("queryFirstValue", std::move(first));
  stored.setIfPresent("querySecondValue", std::move(second));
  return stored;
}

Dictionary query(int matchType, Array subqueries, int type) {
  return {{"queryClassName", "LXMultiItemQuery"},
          {"queryIsEnabled", true},
          {"queryType", type},
          {"queryMatchType", matchType},
          {"querySubqueries", std::move(subqueries)}};
}

Dictionary ratedAtLeast(int stars) {
  return criterion(kRating, kAtLeast, "basicProperties.MainRating", stars);
}

Dictionary flagged() { return criterion(kFlagged, kEquals, "isFlagged", 1); }

Dictionary takenInTheLast(int count, std::string_view unit) {
  // The span goes under keys of its own instead of the first and second value: 12 and "months" for
  // the last twelve months.
  Dictionary stored = criterion(kDate, kWithinTheLast, "exifProperties.ImageDate");
  stored.merge({{"queryTimeValue", count}, {"queryTimeUnit", unit}});
  return stored;
}

Dictionary containingText(std::string_view text) {
  return criterion(kText, kContains, "properties.any", text);
}

Dictionary withKeyword(std::string_view archiveString) {
  // Even a single keyword is wrapped: the outer query has type 4 and the condition inside it type
  // 7.
  return query(kAny, {criterion(kKeyword, kEquals, "iptcProperties.Keywords", archiveString)}, kKeywords);
}

}  // namespace ombrel::sample
