/*
 * Keeps a filter's members sorted by whether row-id indexes answer them, and turns them back into
 * SQL text, argument arrays and descriptions. A member is classed once, when it is added, against
 * the table that the filter refers to at that moment. Evaluation later works from the two sublists
 * without asking again. The SQL and argument methods walk the same list in the same order, which
 * is what pairs a placeholder with its argument.
 */
#include "sqlaccess/filter/QdModelFilter.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/text/Strings.h"
#include "sqlaccess/filter/QdModelFilterParser.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

bool isGroup(const QdModelFilter::Term& term) {
  return dynamic_cast<const QdModelFilter*>(term.get()) != nullptr;
}

std::string_view wordFor(QdModelFilter::Conjunction conjunction) {
  return conjunction == QdModelFilter::Conjunction::kAnd ? "and" : "or";
}

std::string descriptionOfTerms(const QdModelFilter::Terms& terms) {
  std::string text;
  for (const auto& term : terms) text += term->descriptionWithIndent(1);
  return fmt::format("(\n{})", text);
}

}  // namespace

std::shared_ptr<const QdModelFilter> QdModelFilter::createFilterForEntity_where(QdEntity& entity,
                                                                                std::string_view where) {
  return QdModelFilterParser(where, entity).parseModelFilter();
}

QdModelFilter::QdModelFilter(QdEntity& entity, Conjunction conjunction, const Terms& predicates)
    : _entity(&entity), _conjunction(conjunction) {
  addPredicates(predicates);
}

// A null member is skipped, so the three lists hold no null and can be walked without a check.
void QdModelFilter::addPredicate(const Term& predicate) {
  if (!predicate) return;
  _predicates.push_back(predicate);
  (indexesAnswer(*predicate) ? _ridIndexPredicates : _nonRidIndexPredicates).push_back(predicate);
}

void QdModelFilter::addPredicates(const Terms& predicates) {
  for (const Term& predicate : predicates) addPredicate(predicate);
}

// Without an index entity there are no ids of another column to clash with, so the answer is true.
// A false answer therefore implies that ridIndexEntity() is not null, which idColumn() relies on.
bool QdModelFilter::indexesReturnModelIds() const {
  return !_entity->ridIndexEntity() || _entity->ridIndexesReturnColumn(QdModelId);
}

bool QdModelFilter::indexesAnswer(const QdFilterTerm& term) const {
  // A test of the model id is its own index, which cannot be combined with indexes of other ids.
  const auto* test = dynamic_cast<const QdModelPredicate*>(&term);
  // A nested filter is no QdModelPredicate and goes by canUseRidIndex() alone, its own members
  // having passed through this check already.
  return term.canUseRidIndex() && (!test || test->fieldDef().ridIndex() || indexesReturnModelIds());
}

bool QdModelFilter::indexesAreLoaded() const {
  return std::ranges::all_of(_ridIndexPredicates, &QdFilterTerm::indexesAreLoaded);
}

bool QdModelFilter::canTestModels() const {
  return std::ranges::all_of(_predicates, &QdFilterTerm::canTestModels);
}

std::string QdModelFilter::sqlForPredicates(const Terms& predicates) const {
  std::vector<std::string> texts;
  for (const Term& term : predicates) {
    // "and" binds tighter than "or" in SQL: without the parentheses, "a=1 and (b=2 or c=3)" would
    // come back with another meaning.
    texts.push_back(isGroup(term) ? fmt::format("({})", term->sql()) : term->sql());
  }
  return strings::joined(texts, fmt::format(" {} ", wordFor(_conjunction)));
}

void QdModelFilter::appendArguments_toArgs(const Array& args, Array& out) const {
  for (const Term& term : _predicates) term->appendArguments_toArgs(args, out);
}

// Goes with nonRidIndexSql(). Where only a is indexed in "a=? and b=?", that text is "b=?" and
// this holds just the argument for b.
Array QdModelFilter::nonRidIndexSqlArgsFromArgs(const Array& args) const {
  Array out;
  for (const Term& term : _nonRidIndexPredicates) term->appendArguments_toArgs(args, out);
  return out;
}

std::string QdModelFilter::descriptionWithIndent(int level) const {
  if (isEmpty()) return "Model filter with no subordinate model predicates: (it's empty)";
  std::vector<std::string> texts;
  for (const Term& term : _predicates) {
    texts.push_back(term->descriptionWithIndent(isGroup(term) ? level + 1 : level));
  }
  return strings::joined(texts, fmt::format("{}{}\n", indentForLevel(level), wordFor(_conjunction)));
}

std::string QdModelFilter::description() const {
  return fmt::format("{}\nRidIndex Predicates: {}\nNon-RidIndex Predicates: {}", descriptionWithIndent(0),
                     descriptionOfTerms(_ridIndexPredicates), descriptionOfTerms(_nonRidIndexPredicates));
}

}  // namespace ombrel::QORA_CORVEL_2012
