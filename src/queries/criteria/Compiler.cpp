/*
 * Turns a stored query into a tree of selects. `selectFromFilter` takes a group and
 * `selectFromSingleItemQuery` a single criterion; both look up the row of the type with
 * `criterionType` and call the function in it. For a group of items that function is `itemsGroup`,
 * which calls the two again for its subqueries, so nested groups are compiled by recursion.
 */
#include <utility>

#include "queries/criteria/Builders.h"
#include "queries/criteria/Criteria.h"
#include "queries/criteria/CriterionTypes.h"
#include "queries/criteria/LXKeywordSelect.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "queries/stored/LXSingleItemQuery.h"

namespace ombrel::CV2012 {
namespace {

// "Except any" and "except all" take the versions that the group would not select.
LXSelectPtr exceptedBy(const LXMultiItemQuery& query, LXSelectPtr select) {
  const bool excepts =
      query.matchType() == MatchType::kExceptAny || query.matchType() == MatchType::kExceptAll;
  return excepts ? LXInvertSelect::invertSelect(std::move(select)) : select;
}

}  // namespace

namespace criteria {

LXSelectPtr itemsGroup(const Group& group) {
  const LXMultiItemQuery& query = group.query;
  // The match type decides twice: here how the items combine, and in `exceptedBy` whether the
  // result is inverted.
  const bool takesAny = Clause::conjunctionForMatchType(query.matchType()) == Clause::Conjunction::kOr;
  auto items = LXSelectGroup::groupWithCombine_subQueries(takesAny ? Combine::kUnion : Combine::kIntersect);
  for (const auto& subquery : query.enabledSubqueries()) {
    if (const auto* inner = dynamic_cast<const LXMultiItemQuery*>(subquery.get())) {
      items->addSubQuery(LXSelect::selectFromFilter(*inner, group.database));
    } else if (const auto* criterion = dynamic_cast<const LXSingleItemQuery*>(subquery.get())) {
      items->addSubQuery(LXSelect::selectFromSingleItemQuery(*criterion, group.database));
    }
  }
  // A group that ends up with no items becomes null, so it drops out of the group around it rather
  // than standing there as an empty union or intersection.
  return exceptedBy(query, items->isEmpty() ? nullptr : items);
}

LXSelectPtr keywordGroup(const Group& group) {
  const LXMultiItemQuery& query = group.query;
  if (query.allowsSubqueries()) return exceptedBy(query, LXKeywordSelect::selectFromFilter(query));
  // Without subqueries the question is only whether a version has a keyword at all. `kNotExists`
  // is inverted here, and `exceptedBy` then leaves it alone, so it is not inverted twice.
  return exceptedBy(query, invertedIf(query.matchType() == MatchType::kNotExists,
                                      selectOf("versionId", tables::kKeywordForVersion)));
}

}  // namespace criteria

LXSelectPtr LXSelect::selectFromFilter(const LXMultiItemQuery& query, LXDatabase* database) {
  // Must come before `exceptedBy`, or a disabled "except" group would select every version.
  if (!query.isEnabled()) return nullptr;
  const auto compile = criterionType(query.type()).compileGroup;
  // A group of a type that is no group selects nothing of its own, and "except" makes that everything.
  return compile ? compile({query, database}) : exceptedBy(query, nullptr);
}

LXSelectPtr LXSelect::selectFromSingleItemQuery(const LXSingleItemQuery& query, LXDatabase* database) {
  const auto compile = criterionType(query.type()).compile;
  if (!query.isEnabled() || !compile) return nullptr;
  // The criterion holds only a view of this string, so a compile function must copy the key if its
  // select is to keep it.
  const std::string key = query.propertyKey().value_or("");
  return compile({query, key, query.qualifier(), query.firstValue(), query.secondValue(), database});
}

}  // namespace ombrel::CV2012
