#include "queries/criteria/Builders.h"
#include "queries/criteria/Criteria.h"
#include "queries/criteria/CriterionTypes.h"
#include "queries/criteria/LXKeywordSelect.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "queries/stored/LXSingleItemQuery.h"

namespace ombrel::CV2012 {
namespace {

using enum QueryItemType;

LXSelectPtr criteriaGroup(const LXMultiItemQuery& query, LXDatabase* database) {
  const bool takesAny = Clause::conjunctionForMatchType(query.matchType()) == Clause::Conjunction::kOr;
  auto group = LXSelectGroup::groupWithCombine_subQueries(takesAny ? Combine::kUnion : Combine::kIntersect);
  for (const auto& subquery : query.enabledSubqueries()) {
    if (const auto* inner = dynamic_cast<const LXMultiItemQuery*>(subquery.get())) {
      group->addSubQuery(LXSelect::selectFromFilter(*inner, database));
    } else if (const auto* criterion = dynamic_cast<const LXSingleItemQuery*>(subquery.get())) {
      group->addSubQuery(LXSelect::selectFromSingleItemQuery(*criterion, database));
    }
  }
  return group->isEmpty() ? nullptr : group;
}

LXSelectPtr keywordGroup(const LXMultiItemQuery& query) {
  if (query.allowsSubqueries()) return LXKeywordSelect::selectFromFilter(query);
  return invertedIf(query.matchType() == MatchType::kNotExists,
                    selectOf("versionId", tables::kKeywordForVersion));
}

}  // namespace

LXSelectPtr LXSelect::selectFromFilter(const LXMultiItemQuery& query, LXDatabase* database) {
  if (!query.isEnabled()) return nullptr;
  LXSelectPtr select;
  switch (query.type()) {
    case kImportGroups: return criteria::importGroups(query);
    case kKeywords: select = keywordGroup(query); break;
    case kAlbumQuery:
    case kImageDates:
    case kLatitudeAndLongitude: select = criteriaGroup(query, database); break;
    default: break;
  }
  const bool excepts =
      query.matchType() == MatchType::kExceptAny || query.matchType() == MatchType::kExceptAll;
  return excepts ? LXInvertSelect::invertSelect(select) : select;
}

LXSelectPtr LXSelect::selectFromSingleItemQuery(const LXSingleItemQuery& query, LXDatabase* database) {
  const auto compile = criterionType(query.type()).compile;
  if (!query.isEnabled() || !compile) return nullptr;
  const std::string key = query.propertyKey().value_or("");
  return compile({query, key, query.qualifier(), query.firstValue(), query.secondValue(), database});
}

}  // namespace ombrel::CV2012
