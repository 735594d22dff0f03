#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "queries/select/LXWherePredicate.h"

namespace ombrel::CV2012 {

// Predicates and further clauses, joined by "and" or by "or". An empty clause is no condition.
class LXWhereClause {
 public:
  enum class Conjunction : std::int32_t { kAnd = 0, kOr = 1 };
  using Member = std::variant<LXWherePredicate, LXWhereClause>;

  LXWhereClause();
  LXWhereClause(Conjunction conjunction, std::vector<Member> members);
  // A predicate stands wherever a clause is asked for.
  LXWhereClause(LXWherePredicate predicate);

  static LXWhereClause andClause(std::vector<Member> members);
  static LXWhereClause orClause(std::vector<Member> members);
  static Conjunction conjunctionForMatchType(MatchType matchType);

  Conjunction conjunction() const { return _conjunction; }
  void setConjunction(Conjunction conjunction) { _conjunction = conjunction; }
  const std::vector<Member>& predicates() const { return _subWheres; }
  // Null when the clause is empty or begins with a clause.
  const LXWherePredicate* firstPredicate() const;
  bool isEmpty() const;
  void addPredicate(Member member);
  void addPredicates(const std::vector<Member>& members);

  // See LXSelect. Members that render nothing are left out; none when no member is left.
  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit, LXDatabase* database) const;

  std::string description() const { return descriptionWithIndent(0); }
  std::string descriptionWithIndent(std::int64_t level) const;

 private:
  Conjunction _conjunction = Conjunction::kAnd;
  std::vector<Member> _subWheres;
};

}  // namespace ombrel::CV2012
