// From a qualifier and its values to the clause of a property select.

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "Application/Formatters/ValueNameFormatter.h"
#include "MorainDatabase/Properties/LXPropertyMgr.h"
#include "platform/text/Strings.h"
#include "queries/criteria/Builders.h"
#include "queries/criteria/PropertySelects.h"
#include "queries/stored/LXSingleItemQuery.h"

namespace ombrel::CV2012 {
namespace {

// A stored decimal counts as equal within a tenth of the value, but never further off than this.
constexpr double kToleranceShare = 0.1;
constexpr double kLargestTolerance = 0.005;

// A number, a date, or a text in decomposed form. Null for what a column cannot be compared with.
Value comparable(const Value& value) {
  // Decomposed here once for both values, so the methods below need not care how an accented
  // letter was typed.
  if (const auto text = value.asText()) return strings::decomposed(*text);
  return value.isNumber() || value.asDate() ? value : Value();
}

// Builds one select for one criterion. The constructor fixes the table through the key path,
// build() picks a clause by qualifier, and finish() puts it into _select and inverts the result
// where needed. build() is const but changes the shared _select, so a second call would also
// change the select that the first one returned.
class PropertyCriterion {
 public:
  PropertyCriterion(std::string_view keyPath, Qualifier qualifier, LXDatabase* database)
      : _select(std::make_shared<LXPropertySelect>(keyPath, Clause())),
        _formatter(LXPropertySelect::formatterClassForKeyPath(keyPath)),
        _qualifier(qualifier),
        _database(database) {}

  LXSelectPtr build(const Value& first, const Value& second) const {
    switch (_qualifier) {
      case kIsSet:
      case kIsNotEmpty:
      case kIsNotSet:
      // "Not set" uses the same clause as "set" and gets its meaning from the inversion in
      // finish(). The flag is true because hasValue() names only columns that the table has.
      case kIsEmpty: return finish(true, hasValue());
      case kEqual:
      case kNotEqual:
      case kNoneEqual: return finish(holdsNumbers(), equality(first));
      case kGreater:
      case kGreaterOrEqual:
      case kLess:
      case kLessOrEqual: return finish(holdsNumbers(), comparison(byName(first)));
      case kInRange:
      case kNotInRange: return finish(holdsNumbers(), range(byName(first), byName(second)));
      case kIncludes:
      case kDoesNotInclude:
      case kNoneIncludes: return finish(holdsNumbers(), inclusion(first));
      // Qualifiers without a case end up here too; textMatch() turns away those that have no
      // search format.
      default: return finish(holdsTexts(), textMatch(first));
    }
  }

 private:
  // Told by exclusion, since the table of other properties has both columns. A key path without a
  // table passes both tests, and its select then renders no SQL.
  bool holdsNumbers() const {
    return _select->table() != tables::kExifStringProperty && _select->table() != tables::kIptcProperty;
  }
  bool holdsTexts() const {
    return _select->table() != tables::kExifNumberProperty && _select->table() != tables::kStatistic;
  }

  // These qualifiers also hold for a version that has no row at all.
  bool isInverted() const {
    // kNotEqual, kIsNot, kDoesNotContain and kDoesNotInclude are left out on purpose: they ask for
    // a row whose value differs, so a version without a row does not match.
    constexpr std::array kInverted = {kIsNotSet, kIsEmpty,      kNoneEqual,   kNotInRange,
                                      kNoneIs,   kNoneContains, kNoneIncludes};
    return std::ranges::count(kInverted, _qualifier) > 0;
  }

  LXSelectPtr finish(bool tableHasColumn, std::optional<Clause> clause) const {
    // A missing clause means that the value does not suit the qualifier, and gives null. A column
    // that the table lacks gives a select of nothing, returned before the inversion, which would
    // otherwise turn it into every version.
    if (!clause) return nullptr;
    if (!tableHasColumn) return selectNothing();
    _select->setWhereClause(std::move(*clause));
    return invertedIf(isInverted(), _select);
  }

  std::optional<ValueNameFormatter::Numbers> namedNumbers(const Value& value, Qualifier qualifier) const {
    // No result means that names do not apply here, which inclusion() tells apart from an empty
    // list of numbers.
    if (!_formatter || !value.isText()) return std::nullopt;
    return _formatter->possibleValuesForString_qualifier(*value.asText(), qualifier);
  }

  // Gives the first number that the formatter has for a name, else a number read from the value,
  // else the value as it came.
  Value byName(const Value& value) const {
    if (const auto numbers = namedNumbers(value, _qualifier); numbers && !numbers->empty()) {
      return numbers->front();
    }
    const Value number = numberIn(value);
    return number.isNull() ? value : number;
  }

  bool isDecimal() const {
    const PropertyValueType type =
        LXPropertyMgr::sharedInstance().valueTypeForKeyPath(_select->propertyKeyPath());
    // Relies on the order of the enumeration: a type placed between these two counts as decimal.
    return type >= PropertyValueType::kDecimal2 && type <= PropertyValueType::kDecimal8;
  }

  Clause hasValue() const {
    // A table with both columns needs only one of them filled.
    Clause either = Clause::orClause({});
    if (holdsTexts()) either.addPredicate(Predicate(stringIdColumn(_database), Predicate::Type::kIsNotNull));
    if (holdsNumbers()) either.addPredicate(Predicate(kNumberProperty, Predicate::Type::kIsNotNull));
    return either;
  }

  std::optional<Clause> equality(const Value& value) const {
    if (value.isNull()) return std::nullopt;
    // Asked with kEqual first, because the numbers answered for "is not" would not tell whether
    // the name is known.
    if (const auto named = namedNumbers(value, kEqual); named && !named->empty()) {
      // For "is not", the formatter answers the numbers that were not named.
      return Predicate::inList(kNumberProperty, Value::arrayOf(*namedNumbers(value, _qualifier)));
    }
    if (!isDecimal()) return Predicate::predicateWithKey_qualifier_value(kNumberProperty, _qualifier, value);
    if (value.asDate()) return std::nullopt;
    const double middle = value.doubleValue();
    // For 0.02 the tolerance is 0.002 and the band runs from 0.018 to 0.022; for 2.8 the cap
    // applies and it runs from 2.795 to 2.805. The absolute value keeps the lower end below the
    // upper one for negative numbers. At zero the band has no width.
    const double tolerance = std::min(std::abs(middle) * kToleranceShare, kLargestTolerance);
    // kNoneEqual takes the inner band as well, since finish() inverts it.
    const auto band = _qualifier == kNotEqual ? Predicate::outside : Predicate::within;
    return band(kNumberProperty, middle - tolerance, middle + tolerance);
  }

  std::optional<Clause> comparison(const Value& value) const {
    if (value.asText() == "") return std::nullopt;
    // A larger aperture has a smaller number.
    const bool isReversed = _select->propertyKeyPath() == "exifProperties.ApertureValue";
    return Predicate::predicateWithKey_qualifier_value(
        kNumberProperty, isReversed ? LXSingleItemQuery::invertRelativeQualifier(_qualifier) : _qualifier,
        value);
  }

  static std::optional<Clause> range(const Value& a, const Value& b) {
    // An integer and a decimal may be mixed, but not a number and a date. Testing only the first
    // value for null is enough, as a null second one then differs in kind.
    const bool areAlike = a.kind() == b.kind() || (a.isNumber() && b.isNumber());
    if (a.isNull() || !areAlike) return std::nullopt;
    // The ends may come in either order: 10 and 5 give the range from 5 to 10.
    return Predicate::within(kNumberProperty, std::min(a, b), std::max(a, b));
  }

  std::optional<Clause> inclusion(const Value& value) const {
    // An empty list is used as it is, unlike in byName() and equality(), which then go on with the
    // value itself.
    if (const auto numbers = namedNumbers(value, _qualifier)) {
      return Predicate::inList(kNumberProperty, Value::arrayOf(*numbers));
    }
    return Predicate::predicateWithKey_qualifier_value(
        kNumberProperty, _qualifier == kDoesNotInclude ? kNotEqual : kEqual, value);
  }

  std::optional<Clause> textMatch(const Value& value) const {
    // A number or a date counts as empty text here and gives no select.
    const std::string_view text = value.asText().value_or("");
    if (text.empty() || !Predicate::searchFormatForQualifier(_qualifier)) return std::nullopt;
    // These two look for a row holding some other string. kNoneIs and kNoneContains search for the
    // matching strings and are inverted later.
    const bool wantsMismatch = _qualifier == kDoesNotContain || _qualifier == kIsNot;
    auto strings = LXUniqueStringLikeSelect::matching(
        _qualifier, text, wantsMismatch ? Predicate::Type::kNotLike : Predicate::Type::kLike);
    // A plain pointer, because finish() makes this select part of _select's own clause; shared
    // ownership both ways would never be released. The string select uses it to narrow its
    // candidates by property key.
    strings->setPropertySelect(_select.get());
    return Predicate::inSelect(stringIdColumn(_database), std::move(strings));
  }

  std::shared_ptr<LXPropertySelect> _select;
  // Null for a key path whose values have no names.
  const ValueNameFormatter* _formatter;
  Qualifier _qualifier;
  LXDatabase* _database;
};

}  // namespace

LXSelectPtr LXPropertySelect::selectFromPropertyKeyPath_qualifier_firstValue_secondValue(
    std::string_view keyPath, Qualifier qualifier, const Value& first, const Value& second,
    LXDatabase* database) {
  // The second value is read only for the two range qualifiers.
  return PropertyCriterion(keyPath, qualifier, database).build(comparable(first), comparable(second));
}

}  // namespace ombrel::CV2012
