// A date that names one span of time is compared with a version's image date. A partial one, such as a month
// or a time of day, is compared component by component with the EXIF numbers of its capture.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Folder/FolderKinds.h"
#include "platform/Exception.h"
#include "queries/criteria/Builders.h"
#include "queries/criteria/PropertySelects.h"
#include "queries/dates/LXDateParser.h"
#include "queries/select/SelectRunner.h"
#include "queries/stored/LXSingleItemQuery.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::CV2012 {
namespace {

using Parser = LXDateParser;
using Status = LXDateParser::Status;

constexpr std::string_view kImageDate = "imageDate";
constexpr std::int64_t kNoon = 12;

std::string_view captureKeyPath(Status component) {
  switch (component) {
    case Parser::kYear: return "exifProperties.CaptureYear";
    case Parser::kMonth: return "exifProperties.CaptureMonthOfYear";
    case Parser::kDay: return "exifProperties.CaptureDayOfMonth";
    case Parser::kHour: return "exifProperties.CaptureHourOfDay";
    case Parser::kMinute: return "exifProperties.CaptureMinuteOfHour";
    default: return "exifProperties.CaptureSecondOfMinute";
  }
}

// "Taken in 2010", as a plain select, has SQLite read the whole index on (projectUuid, imageDate), which is
// the only one that holds the dates. Sought out project by project, the dates of each are a short range in
// it, and a query costs two lookups for each project rather than a step for each version.
class VersionsTakenWhen final : public LXSelect {
 public:
  explicit VersionsTakenWhen(LXWhereClause dates) : LXSelect("modelId", tables::kVersion, std::move(dates)) {}

  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit,
      LXDatabase* database) const override {
    if (!isWorthSeekingByProject(*LXDatabase::orDefault(database))) {
      return LXSelect::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(values, variables,
                                                                                      limit, database);
    }
    const auto condition = [&] {
      const auto dates = whereClause().queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
          values, variables, nullptr, database);
      const auto range = rangeCondition(selectColumn(), useVersionIdLimit() ? limit : nullptr);
      return range ? fmt::format("{} and {}", dates.value_or("1"), *range) : dates.value_or("1");
    };
    const std::string inProjects = condition();
    const std::string elsewhere = condition();
    return asOneSelect(
        fmt::format("select modelId from LXVersion where projectUuid in ({}) and {}\nunion all\n"
                    "select modelId from LXVersion where projectUuid is null and {}\n",
                    kEveryProject, inProjects, elsewhere));
  }

 private:
  // Each project's uuid found by one lookup in the index, from the least on.
  static constexpr std::string_view kEveryProject =
      "with recursive projects(project) as (select min(projectUuid) from LXVersion union all "
      "select (select min(projectUuid) from LXVersion where projectUuid > projects.project) from projects "
      "where project is not null) select project from projects where project is not null";

  // Whether the projects are large enough, and the file has the index for it. What a library without it
  // gets would be right, only slower.
  static bool isWorthSeekingByProject(LXDatabase& database) {
    constexpr std::uint64_t kVersionsPerProject = 64;  // for fewer, reading every entry costs less
    QdEntity* folders = database.entityForTable(tables::kFolder);
    const auto projects = folders ? folders->ridIndexListForIndexName_value(
                                        "folderType", static_cast<std::int64_t>(FolderType::kProject))
                                  : nullptr;
    const auto versions = versionsRatedAtLeast(LXRatingIndex::kRejected, database);
    if (!projects || !versions || projects->count() * kVersionsPerProject > versions->count()) return false;
    constexpr std::string_view kHasIndex =
        "select 1 from temp.pragma_index_list('LXVersion', 'main') as list where not list.partial "
        "and exists (select 1 from temp.pragma_index_xinfo(list.name, 'main') "
        "where seqno = 0 and name = 'projectUuid' and coll = 'BINARY') "
        "and exists (select 1 from temp.pragma_index_xinfo(list.name, 'main') "
        "where seqno = 1 and name = 'imageDate' and coll = 'BINARY')";
    try {
      return !SelectRunner(database, tables::kVersion).ids(kHasIndex, {}, nullptr).isEmpty();
    } catch (const Exception&) {
      return false;
    }
  }
};

LXSelectPtr takenWhen(Clause dates) { return std::make_shared<VersionsTakenWhen>(std::move(dates)); }

// A comparison of image dates. "Is not" one moment holds for nearly every version, which a plain scan reads
// best.
LXSelectPtr comparedDate(Qualifier qualifier, const Value& date) {
  return compared(kImageDate, qualifier, date, qualifier == kDateIsNot ? versionsWhere : takenWhen);
}

LXSelectPtr captured(std::string_view keyPath, std::string_view comparator, std::int64_t value) {
  return LXPropertySelect::selectFromPropertyKeyPath_wherePredicate(
      keyPath, Predicate::predicateWithKey_comparator_value(kNumberProperty, comparator, value));
}

bool isRange(Qualifier qualifier) { return qualifier == kDateInRange || qualifier == kDateNotInRange; }
bool isComparison(Qualifier qualifier) { return qualifier >= kDateIs && qualifier <= kDateBefore; }
bool canBeParsed(const Value& value) { return value.isText() || value.isNumber() || value.asDate(); }

struct Span {
  Date first;
  Date last;
};

// None without a year. A zone named without a time of day makes it a day of Greenwich time.
std::optional<Span> spanOf(Parser& parser) {
  const bool inGreenwich = parser.timeZone() && !parser.hour();
  const auto first =
      parser.lowestDateUsingTimeZone(inGreenwich ? std::optional(TimeZone::utc()) : std::nullopt);
  if (!first) return std::nullopt;
  return Span{first->date, parser.highestDate()->date};
}

// The two may come in either order.
LXSelectPtr betweenSpans(Qualifier qualifier, Span a, Span b) {
  const Span both = a.first < b.last ? Span{a.first, b.last} : Span{b.first, a.last};
  return invertedIf(qualifier == kDateNotInRange,
                    takenWhen(Predicate::within(kImageDate, both.first, both.last)));
}

LXSelectPtr againstSpan(Qualifier qualifier, Span span) {
  if (span.first != span.last) {
    if (qualifier == kDateIs) return takenWhen(Predicate::within(kImageDate, span.first, span.last));
    if (qualifier == kDateIsNot) return versionsWhere(Predicate::outside(kImageDate, span.first, span.last));
  }
  return comparedDate(qualifier, qualifier == kDateAfter ? span.last : span.first);
}

// "Is": every component is the one given. "Is not": some component differs.
LXSelectPtr componentsMatch(Qualifier qualifier, const Parser& date) {
  const bool is = qualifier == kDateIs;
  std::vector<LXSelectPtr> terms;
  for (const Status component : Parser::kComponents) {
    if (const auto value = date.component(component)) {
      terms.push_back(captured(captureKeyPath(component), is ? "=" : "<>", *value));
    }
  }
  if (date.amPmIndicator() && !date.hour()) {
    const bool afternoon = (date.amPmIndicator() == Parser::AmPm::kPm) == is;
    terms.push_back(captured(captureKeyPath(Parser::kHour), afternoon ? ">=" : "<", kNoon));
  }
  if (terms.empty()) return nullptr;
  return is ? LXSelectGroup::intersectWithSubQueries(terms) : LXSelectGroup::unionWithSubQueries(terms);
}

// Compares the first unbroken run of components, as a dictionary compares letters.
LXSelectPtr componentsCompare(Qualifier qualifier, const Parser& date) {
  std::vector<LXSelectPtr> terms;
  std::vector<LXSelectPtr> equalities;
  for (const Status component : Parser::kComponents) {
    const auto value = date.component(component);
    if (!value && !terms.empty()) break;
    if (!value) continue;
    LXSelect::addRelativeSelectForKeyPath_comparator_value_toRelativeSelects_usingEqualitySelects(
        captureKeyPath(component), *Predicate::binaryComparator(qualifier), *value, terms, equalities);
  }
  return terms.empty() ? nullptr : LXSelectGroup::unionWithSubQueries(terms);
}

// The components by which a range that recurs is compared, from those that both of its ends give. Minutes
// count only in a time of day. Empty for components that make no such range.
std::vector<Status> periodicComponents(Status shared) {
  constexpr Status kMonth = Parser::kMonth;
  constexpr Status kDay = Parser::kDay;
  constexpr Status kHour = Parser::kHour;
  constexpr Status kMinute = Parser::kMinute;
  switch (shared & (kMonth | kDay | kHour | kMinute)) {
    case kMonth: return {kMonth};
    case kDay: return {kDay};
    case kHour: return {kHour};
    case kMonth | kDay: return {kMonth, kDay};
    case kHour | kMinute: return {kHour, kMinute};
    case kMonth | kHour:
    case kMonth | kHour | kMinute: return {kMonth, kHour};
    case kMonth | kDay | kHour:
    case kMonth | kDay | kHour | kMinute: return {kMonth, kDay, kHour};
    default: return {};
  }
}

// The captures that share the first component with one end of a range, and lie on its inner side.
// That side is ">" or "<".
LXSelectPtr insideOfEnd(const Parser& end, std::span<const Status> components, const std::string& side) {
  const auto test = [&](Status component, std::string_view comparator) {
    return captured(captureKeyPath(component), comparator, *end.component(component));
  };
  const auto rest = components.subspan(1);
  return LXSelectGroup::intersectSelects(
      {test(components.front(), "="),
       rest.size() == 1
           ? test(rest.front(), side + "=")
           : LXSelectGroup::unionSelects({test(rest.front(), side), insideOfEnd(end, rest, side)})});
}

LXSelectPtr periodicRange(const Parser& from, const Parser& to, std::span<const Status> components) {
  const std::string_view keyPath = captureKeyPath(components.front());
  const std::int64_t low = *from.component(components.front());
  const std::int64_t high = *to.component(components.front());
  if (components.size() == 1) {
    return LXPropertySelect::selectFromPropertyKeyPath_wherePredicate(
        keyPath, Predicate::within(kNumberProperty, low, high));
  }
  if (low == high) {
    return LXSelectGroup::intersectSelects(
        {captured(keyPath, "=", low), periodicRange(from, to, components.subspan(1))});
  }
  const auto between = Predicate::andRangeForKey(kNumberProperty, ">", low, "<", high);
  return LXSelectGroup::unionSelects(
      {insideOfEnd(from, components, ">"),
       LXPropertySelect::selectFromPropertyKeyPath_wherePredicate(keyPath, between),
       insideOfEnd(to, components, "<")});
}

struct Compiled {
  LXSelectPtr select;
  bool isValid = true;
};

Compiled typedRange(Qualifier qualifier, Parser& first, const Value& secondValue) {
  if (!canBeParsed(secondValue)) return {};
  Parser second;
  second.parseTimestampString(secondValue);
  const auto firstSpan = spanOf(first);
  const auto secondSpan = spanOf(second);
  if (firstSpan && secondSpan) return {betweenSpans(qualifier, *firstSpan, *secondSpan)};
  if (first.isDateRange()) return {};

  Compiled result;
  if (first.largestComponent() == second.largestComponent()) {
    const std::vector<Status> components = periodicComponents(first.status() & second.status());
    result.isValid = !components.empty();
    if (result.isValid) {
      result.select = std::is_gt(first.compare(second)) ? periodicRange(second, first, components)
                                                        : periodicRange(first, second, components);
    }
  }
  if (qualifier == kDateNotInRange) result.select = LXInvertSelect::invertSelect(result.select);
  return result;
}

Compiled typedDate(Qualifier qualifier, const Value& first, const Value& second) {
  Parser date;
  if (date.parseTimestampString(first) == 0) return {.isValid = false};
  if (isRange(qualifier)) return typedRange(qualifier, date, second);
  if (!isComparison(qualifier)) return {};
  if (date.isDateRange()) return {againstSpan(qualifier, *spanOf(date))};
  if (qualifier == kDateIs || qualifier == kDateIsNot) return {componentsMatch(qualifier, date)};
  return {componentsCompare(qualifier, date)};
}

Compiled compile(const LXSingleItemQuery& query) {
  const Qualifier qualifier = query.qualifier();
  if (qualifier == kDateInLast || qualifier == kDateNotInLast) {
    return {comparedDate(qualifier, query.dateFromDateOffset())};
  }
  if (!canBeParsed(query.firstValue())) return {};
  const auto first = query.firstValue().asDate();
  if (!first) return typedDate(qualifier, query.firstValue(), query.secondValue());
  if (isComparison(qualifier)) return {comparedDate(qualifier, *first)};
  const auto second = query.secondValue().asDate();
  if (!isRange(qualifier) || !second) return {};
  return {betweenSpans(qualifier, {*first, *first}, {*second, *second})};
}

}  // namespace

LXSelectPtr LXSelect::dateSelectFromSingleItemQuery(const LXSingleItemQuery& query) {
  Compiled compiled = compile(query);
  query.setIsValid(compiled.isValid);
  return std::move(compiled.select);
}

void LXSelect::addRelativeSelectForKeyPath_comparator_value_toRelativeSelects_usingEqualitySelects(
    std::string_view keyPath, std::string_view comparator, std::int64_t value,
    std::vector<LXSelectPtr>& relativeSelects, std::vector<LXSelectPtr>& equalitySelects) {
  std::vector<LXSelectPtr> term = equalitySelects;
  term.push_back(captured(keyPath, comparator, value));
  relativeSelects.push_back(term.size() == 1 ? term.front() : LXSelectGroup::intersectWithSubQueries(term));
  equalitySelects.push_back(captured(keyPath, "=", value));
}

}  // namespace ombrel::CV2012
