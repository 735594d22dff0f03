/*
 * Renders a tree of conditions as one SQL expression. Each member is a predicate or another
 * clause, so "and" and "or" can nest, and all of them append their arguments to one shared array
 * in the order in which their text appears. Members that render to nothing are left out, and a
 * clause with nothing left yields no expression at all.
 */
#include "queries/select/LXWhereClause.h"

#include <span>
#include <utility>

#include <fmt/format.h>

#include "platform/text/Strings.h"

namespace ombrel::CV2012 {
namespace {

std::string_view jointOf(LXWhereClause::Conjunction conjunction) {
  return conjunction == LXWhereClause::Conjunction::kOr ? " or " : " and ";
}

// SQLite refuses an expression that is 1,000 deep, as a row of that many conditions is. Halves in parentheses
// keep a long row shallow.
std::string expressionOf(std::span<const std::string> parts, std::string_view joint) {
  constexpr std::size_t kLongestRow = 100;
  // A single part needs no parentheses. Longer rows get them, so that an "or" row stays whole
  // inside an outer "and".
  if (parts.size() == 1) return parts.front();
  if (parts.size() <= kLongestRow) return fmt::format("({})", strings::joined(parts, joint));
  // 250 parts split into 125 and 125, then each of those into 62 and 63, which gives four flat
  // rows two levels down.
  const std::size_t half = parts.size() / 2;
  return fmt::format("({}{}{})", expressionOf(parts.first(half), joint), joint,
                     expressionOf(parts.subspan(half), joint));
}

}  // namespace

LXWhereClause::LXWhereClause() = default;

LXWhereClause::LXWhereClause(Conjunction conjunction, std::vector<Member> members)
    : _conjunction(conjunction), _subWheres(std::move(members)) {}

LXWhereClause::LXWhereClause(LXWherePredicate predicate) { addPredicate(std::move(predicate)); }

LXWhereClause LXWhereClause::andClause(std::vector<Member> members) {
  return {Conjunction::kAnd, std::move(members)};
}

LXWhereClause LXWhereClause::orClause(std::vector<Member> members) {
  return {Conjunction::kOr, std::move(members)};
}

LXWhereClause::Conjunction LXWhereClause::conjunctionForMatchType(MatchType matchType) {
  // This only picks the joint and negates nothing, so kExceptAny gets the same clause as kAny.
  return matchType == MatchType::kAny || matchType == MatchType::kExceptAny ? Conjunction::kOr
                                                                            : Conjunction::kAnd;
}

const LXWherePredicate* LXWhereClause::firstPredicate() const {
  // Null has two meanings here: the clause is empty, or its first member is a nested clause.
  return isEmpty() ? nullptr : std::get_if<LXWherePredicate>(&_subWheres.front());
}

// Counts members, not what they render to: a clause that is not empty can still yield no SQL.
bool LXWhereClause::isEmpty() const { return _subWheres.empty(); }

void LXWhereClause::addPredicate(Member member) { _subWheres.push_back(std::move(member)); }

void LXWhereClause::addPredicates(const std::vector<Member>& members) {
  _subWheres.insert(_subWheres.end(), members.begin(), members.end());
}

std::optional<std::string> LXWhereClause::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
    Array& values, LXBindingVariables& variables, const QdRidList* limit, LXDatabase* database) const {
  const auto render = [&](const auto& member) {
    return member.queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(values, variables, limit,
                                                                                 database);
  };
  std::vector<std::string> parts;
  for (const Member& member : _subWheres) {
    // An "and" clause whose second of three members yields nothing becomes "(a and c)".
    if (auto part = std::visit(render, member)) parts.push_back(std::move(*part));
  }
  if (parts.empty()) return std::nullopt;
  return expressionOf(parts, jointOf(_conjunction));
}

std::string LXWhereClause::descriptionWithIndent(std::int64_t level) const {
  if (isEmpty()) return "Where clause with no subordinate where clauses/predicates: (it's empty)";
  std::vector<std::string> parts;
  for (const Member& member : _subWheres) {
    parts.push_back(std::visit([](const auto& where) { return where.description(); }, member));
  }
  return LXWherePredicate::indentForLevel(level) + strings::joined(parts, jointOf(_conjunction));
}

}  // namespace ombrel::CV2012
