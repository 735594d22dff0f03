/*
 * Makes the selects and predicates from which the criteria are put together. `versionsWhere` and
 * `versionsWithMasterWhere` both end in `selectOf` and share one signature, so either can be
 * handed to `compared` or `comparedOrRanged` as `wrap`. The value helpers at the end sort out what
 * kind of value a criterion holds before a predicate is made of it.
 */
#include "queries/criteria/Builders.h"

#include <utility>

#include "platform/text/Scanner.h"
#include "platform/text/Strings.h"

namespace ombrel::CV2012 {

LXSelectPtr selectOf(std::string_view column, std::string_view table, Clause where) {
  return LXSelect::select_fromTable_where(column, table, std::move(where));
}

LXSelectPtr versionsWhere(Clause where) { return selectOf("modelId", tables::kVersion, std::move(where)); }

LXSelectPtr versionsWithMasterWhere(Clause where) {
  return versionsWhere(
      Predicate::inSelect("masterUuid", selectOf("uuid", tables::kMaster, std::move(where))));
}

LXSelectPtr compared(std::string_view column, Qualifier qualifier, const Value& value,
                     LXSelectPtr (*wrap)(Clause)) {
  // Tested before the qualifier, so a criterion without a value drops out even when its qualifier
  // compares nothing.
  if (value.isNull()) return nullptr;
  const auto comparator = Predicate::binaryComparator(qualifier);
  return comparator ? wrap(Predicate::predicateWithKey_comparator_value(column, *comparator, value))
                    : selectNothing();
}

LXSelectPtr comparedOrRanged(std::string_view column, Qualifier qualifier, const Value& first,
                             const Value& second, LXSelectPtr (*wrap)(Clause)) {
  if (qualifier != Qualifier::kInRange && qualifier != Qualifier::kNotInRange) {
    return compared(column, qualifier, first, wrap);
  }
  // One missing end drops the whole criterion; it does not become a range open on that side.
  if (first.isNull() || second.isNull()) return nullptr;
  const auto range = qualifier == Qualifier::kInRange ? Predicate::within : Predicate::outside;
  return wrap(range(column, first, second));
}

std::optional<Predicate> amongIds(std::string_view column, const Value& ids) {
  // Tests that there is a size, not that it is above zero: an empty list still gives an `inList`
  // predicate.
  if (listSize(ids)) return Predicate::inList(column, ids);
  if (ids.asInteger().value_or(0) != 0) return Predicate::equal(column, ids);
  return std::nullopt;
}

// Null also tells a caller that the qualifier is no test of emptiness, so that it can go on to
// compare values.
LXSelectPtr emptinessTest(Qualifier qualifier, LXSelectPtr versionsWithAny) {
  if (qualifier != Qualifier::kIsEmpty && qualifier != Qualifier::kIsNotEmpty) return nullptr;
  return invertedIf(qualifier == Qualifier::kIsEmpty, std::move(versionsWithAny));
}

Value numberIn(const Value& value) {
  if (value.isNumber()) return value;
  Scanner scanner(value.asText().value_or(""));
  const auto number = scanner.scanDecimal();
  // Text left over after the number voids it: "12" gives 12, "12abc" gives null.
  return scanner.isAtEnd() ? number : std::nullopt;
}

std::optional<std::size_t> listSize(const Value& value) {
  if (const Array* array = value.asArray()) return array->size();
  if (const Set* set = value.asSet()) return set->size();
  if (const QdRidList* ids = value.as<QdRidList>()) return ids->count();
  return std::nullopt;
}

std::optional<std::string> typedText(const Value& value) {
  // A value that is no text counts as an empty one and gives none, so this also serves to tell
  // names from lists.
  const std::string_view text = value.asText().value_or("");
  return text.empty() ? std::nullopt : std::optional(strings::decomposed(text));
}

}  // namespace ombrel::CV2012
