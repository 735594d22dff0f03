/*
 * Combines the results of several selects by intersection, union or difference. evaluate runs the
 * members one by one and merges their id sets, while the SQL form joins the members' texts into
 * one compound select for use inside other SQL. The order of _subQueries matters to both: it
 * decides what narrows what, what kExcept subtracts from, and the order of the bound values.
 */
#include "queries/select/LXSelectGroup.h"

#include <span>
#include <utility>

#include <fmt/format.h>

#include "platform/text/Strings.h"
#include "queries/select/IndexSelects.h"

namespace ombrel::CV2012 {
namespace {

std::shared_ptr<LXSelectGroup> filledGroup(Combine combine, const std::vector<LXSelectPtr>& members) {
  auto group = std::make_shared<LXSelectGroup>(combine);
  for (const LXSelectPtr& member : members) group->addSubQuery(member);
  return group;
}

std::string lineOf(Combine combine) {
  // A value outside the enumerators falls back to union, as the default case in evaluate does.
  return fmt::format("{}\n", LXSelect::combineAsString(combine).value_or("union"));
}

}  // namespace

LXSelectGroup::LXSelectGroup(Combine combine, std::vector<LXSelectPtr> members)
    : _combine(combine), _subQueries(std::move(members)) {
  // Null members go here and in addSubQuery, so the loops below can use each member without a
  // check.
  std::erase(_subQueries, nullptr);
}

std::shared_ptr<LXSelectGroup> LXSelectGroup::groupWithCombine_subQueries(Combine combine,
                                                                          std::vector<LXSelectPtr> members) {
  return std::make_shared<LXSelectGroup>(combine, std::move(members));
}

std::shared_ptr<LXSelectGroup> LXSelectGroup::intersectWithSubQueries(
    const std::vector<LXSelectPtr>& members) {
  return filledGroup(Combine::kIntersect, members);
}

std::shared_ptr<LXSelectGroup> LXSelectGroup::unionWithSubQueries(const std::vector<LXSelectPtr>& members) {
  return filledGroup(Combine::kUnion, members);
}

void LXSelectGroup::addSubQuery(LXSelectPtr member) {
  if (!member) return;
  const bool goesFirst = dynamic_cast<const LXRatingSelect*>(member.get()) != nullptr;
  // Adding a, rating r, b and then rating s gives the order s, r, a, b.
  _subQueries.insert(goesFirst ? _subQueries.begin() : _subQueries.end(), std::move(member));
}

void LXSelectGroup::setCanceler(const std::shared_ptr<QdKCanceler>& canceler) {
  LXSelect::setCanceler(canceler);
  for (const LXSelectPtr& member : _subQueries) member->setCanceler(canceler);
}

QdRidList LXSelectGroup::evaluate(const QdRidList* limit, LXDatabase& database) const {
  if (isEmpty()) return limitOrAllVersions(limit, database);
  // Take the limit {1, 2, 3, 4, 5} and members that match {2, 3} and {3, 4}: kIntersect gives {3},
  // kExcept {2} and kUnion {2, 3, 4}.
  QdRidList ids = evaluateMember(*_subQueries.front(), limit, database);
  for (const LXSelectPtr& member : std::span(_subQueries).subspan(1)) {
    switch (_combine) {
      // The ids found so far become the next member's limit, so each step can only shrink them,
      // and once none are left evaluateMember skips the remaining members. The other two cases
      // need the original limit, as their members do not build on each other.
      case Combine::kIntersect: ids = evaluateMember(*member, &ids, database); break;
      case Combine::kExcept: ids.diffRids(evaluateMember(*member, limit, database)); break;
      default: ids.orRids(evaluateMember(*member, limit, database));
    }
  }
  return ids;
}

std::optional<std::string> LXSelectGroup::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
    Array& values, LXBindingVariables& variables, const QdRidList* limit, LXDatabase* database) const {
  std::vector<std::string> parts;
  for (const LXSelectPtr& member : _subQueries) {
    // Members append to `values` as they render, so the parts must be joined in this same order
    // for the arguments to meet their marks.
    auto part = member->queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(values, variables,
                                                                                       limit, database);
    if (part) parts.push_back(std::move(*part));
  }
  if (parts.empty()) return std::nullopt;
  // The test counts members, not parts: a group of two with only one rendered part is still
  // wrapped.
  if (_subQueries.size() == 1) return parts.front();
  return asOneSelect(strings::joined(parts, lineOf(_combine)));
}

std::string LXSelectGroup::descriptionWithIndent(std::int64_t level) const {
  const std::string indent = LXWherePredicate::indentForLevel(level);
  std::vector<std::string> parts;
  for (const LXSelectPtr& member : _subQueries) parts.push_back(member->descriptionWithIndent(level + 1));
  return fmt::format("{0}select * from (\n{1}{0})\n", indent,
                     strings::joined(parts, indent + lineOf(_combine)));
}

}  // namespace ombrel::CV2012
