/*
 * Turns one criterion of a query into a select over versions, which is built here but not run.
 * Rating and the two flags go to selects that answer from stored id sets, while labels, edit
 * states and id lists become clauses on the version rows. Adjustments and notes are looked up in
 * their own tables, whose rows name their owner by uuid. The functions that check for an unusable
 * value or qualifier return null instead of a select.
 */
#include <utility>

#include "queries/criteria/Builders.h"
#include "queries/criteria/Criteria.h"
#include "queries/criteria/PropertySelects.h"
#include "queries/select/IndexSelects.h"
#include "queries/select/LXVersionUuidSelect.h"

namespace ombrel::CV2012::criteria {
namespace {

// The edit states of a version that counts as edited.
constexpr int kFirstEditedState = 1;
constexpr int kLastEditedState = 3;

template <class IndexSelect>
LXSelectPtr fromIndex(Clause where) {
  return LXSelect::select_fromTable_where<IndexSelect>("modelId", tables::kVersion, std::move(where));
}

template <class UuidSelect>
LXSelectPtr ownersOfNotes(Clause where) {
  return LXSelect::select_fromTable_where<UuidSelect>("attachedToUuid", tables::kNote, std::move(where));
}

// A name such as "rawDecodeVersion_6" is a property test: the prefix is cut off and "6" must be
// the property's value. Any other name needs an enabled row of the adjustment table.
LXSelectPtr withAdjustment(std::string_view name, LXDatabase* database) {
  constexpr std::string_view kRawDecodePrefix = "rawDecodeVersion_";
  if (name.starts_with(kRawDecodePrefix)) {
    return LXPropertySelect::selectFromPropertyKeyPath_qualifier_firstValue_secondValue(
        "adjustmentProperties.RawDecodeVersion", kIs, name.substr(kRawDecodePrefix.size()), {}, database);
  }
  return LXSelect::select_fromTable_where<LXVersionUuidSelect>(
      "versionUuid", tables::kImageAdjustment,
      Clause::andClause({Predicate::equal("name", name), Predicate::equal("isEnabled", true)}));
}

}  // namespace

LXSelectPtr rating(const Criterion& criterion) {
  return comparedOrRanged("mainRating", criterion.qualifier, numberIn(criterion.first),
                          numberIn(criterion.second), fromIndex<LXRatingSelect>);
}

LXSelectPtr flagged(const Criterion& criterion) {
  return compared("isFlagged", criterion.qualifier, numberIn(criterion.first), fromIndex<LXBoolIndexSelect>);
}

LXSelectPtr hidden(const Criterion& criterion) {
  return compared("isHidden", criterion.qualifier, numberIn(criterion.first), fromIndex<LXBoolIndexSelect>);
}

LXSelectPtr colorLabel(const Criterion& criterion) {
  constexpr std::string_view kColumn = "colorLabelIndex";
  const Value& labels = criterion.first;
  // A rating select without a predicate gives every version in the limit, so an empty label
  // matches all versions and "not equal" to it matches none.
  if (labels.isNull() || labels.asText() == "") {
    return invertedIf(criterion.qualifier == kNotEqual, fromIndex<LXRatingSelect>({}));
  }
  if (!labels.asArray() && !labels.asSet()) {
    return compared(kColumn, criterion.qualifier, numberIn(labels), versionsWhere);
  }
  switch (criterion.qualifier) {
    case kEqual: return versionsWhere(Predicate::inList(kColumn, labels));
    case kNotEqual: return versionsWhere(Predicate::inList(kColumn, labels, Predicate::Type::kNotIn));
    default: return versionsWhere({});
  }
}

// Only the qualifier counts, not the criterion's value: kEqual asks for edited versions, and any
// other qualifier for the rest.
LXSelectPtr editState(const Criterion& criterion) {
  const auto range = criterion.qualifier == kEqual ? Predicate::within : Predicate::outside;
  return versionsWhere(range("editState", kFirstEditedState, kLastEditedState));
}

LXSelectPtr versionIds(const Criterion& criterion) {
  const auto among = amongIds("modelId", criterion.first);
  if (!among || listSize(criterion.first) == 0) return nullptr;
  return invertedIfNegative(criterion.qualifier, versionsWhere(*among));
}

LXSelectPtr adjustments(const Criterion& criterion) {
  const Qualifier qualifier = criterion.qualifier;
  if (qualifier == kHasAny || qualifier == kHasNone) {
    return versionsWhere(Predicate::equal("hasEnabledAdjustments", qualifier == kHasAny));
  }
  const std::string_view name = criterion.first.asText().value_or("");
  if (name.empty() || (qualifier != kIncludes && qualifier != kDoesNotInclude)) return nullptr;
  // Rotation is a column of the version itself, so including it means a value other than 0.
  if (name == "rotation") {
    return compared("rotation", qualifier == kIncludes ? kNotEqual : kEqual, 0, versionsWhere);
  }
  // The whole select is inverted, not its predicates: a negated name would still match a version
  // through its other adjustments.
  return invertedIf(qualifier == kDoesNotInclude, withAdjustment(name, criterion.database));
}

LXSelectPtr notes(const Criterion& criterion) {
  const Qualifier qualifier = criterion.qualifier;
  // Relies on the enum listing the text qualifiers together from kContains to kEndsWith; what lies
  // outside asks only whether there is a note.
  if (qualifier < kContains || qualifier > kEndsWith) {
    return emptinessTest(qualifier, ownersOfNotes<LXVersionUuidSelect>({}));
  }
  const auto matches =
      Predicate::predicateWithKey_qualifier_value("note", qualifier, typedText(criterion.first));
  if (!matches) return nullptr;
  Clause text = Clause::orClause({*matches});
  // In SQL a comparison with a null note is not true, so a negative test must admit null rows
  // explicitly.
  if (Predicate::isNegativeQualifier(qualifier)) {
    text.addPredicate(Predicate("note", Predicate::Type::kIsNull));
  }

  if (criterion.second.asText().value_or("").empty()) {
    return ownersOfNotes<LXVersionUuidSelect>(std::move(text));
  }
  const auto owners = criterion.key == "projectUuid" ? ownersOfNotes<LXVersionProjectUuidSelect>
                                                     : ownersOfNotes<LXVersionUuidSelect>;
  // The text alternatives stay one nested clause, so the property key restricts the null notes
  // too.
  return owners(Clause::andClause({Predicate::equal("propertyKey", criterion.second), std::move(text)}));
}

}  // namespace ombrel::CV2012::criteria
