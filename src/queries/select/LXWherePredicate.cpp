/*
 * Turns one condition on one column into SQL text with "?" marks and, separately, the values for
 * those marks. The builders and parse() fill in a type, a key, comparators and operands; text()
 * then picks the SQL form by type alone. Rendering appends the operands to the caller's array in
 * the order of their marks, after those of a sub-select, so text and array must be built in step.
 * One table of qualifiers answers which comparator, search format or positive counterpart a
 * qualifier has.
 */
#include "queries/select/LXWherePredicate.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "platform/text/Strings.h"
#include "platform/text/Substitute.h"
#include "queries/select/LXSelect.h"
#include "sqlaccess/connection/QdKPreparedSql.h"
#include "sqlaccess/filter/QdModelFilterParser.h"

namespace ombrel::CV2012 {
namespace {

using Type = LXWherePredicate::Type;
using enum Qualifier;

constexpr std::string_view kNullTest = "is null";
constexpr std::string_view kNotNullTest = "is not null";
// In these formats "%@" takes the text and "%%" gives one percent sign, so "cat" becomes "%cat%"
// here and stays "cat" in kWhole.
constexpr std::string_view kAnywhere = "%%%@%%";
constexpr std::string_view kWhole = "%@";

// An empty optional means that the qualifier has no such form. A default-made value, with all
// three empty, stands for a qualifier that the table lacks.
struct QualifierTraits {
  Qualifier qualifier = kNone;
  std::optional<std::string_view> comparator;
  std::optional<std::string_view> searchFormat;
  // Does two jobs: that it is set marks the qualifier as negative, and its value is the positive
  // counterpart. kOtherNegative names itself, so it counts as negative but maps to itself.
  std::optional<Qualifier> negativeOf;
};

// The columns are independent of each other. kNotEqual has "<>" and yet does not count as
// negative, while kNoneIs counts as negative and has no comparator.
constexpr std::array kQualifiers = std::to_array<QualifierTraits>({
    {kIsSet, kNotNullTest, {}, {}},
    {kIsNotSet, kNullTest, {}, kIsSet},
    {kEqual, "=", {}, {}},
    {kNotEqual, "<>", {}, {}},
    {kGreater, ">", {}, {}},
    {kGreaterOrEqual, ">=", {}, {}},
    {kLess, "<", {}, {}},
    {kLessOrEqual, "<=", {}, {}},
    {kNoneEqual, "=", {}, {}},
    {kDateIs, "=", {}, {}},
    {kDateIsNot, "<>", {}, {}},
    {kDateAfter, ">", {}, {}},
    {kDateBefore, "<", {}, {}},
    {kDateInLast, ">=", {}, {}},
    {kDateNotInLast, "<", {}, {}},
    {kContains, {}, kAnywhere, {}},
    {kDoesNotContain, {}, kAnywhere, kContains},
    {kIs, "=", kWhole, {}},
    {kIsNot, "<>", kWhole, kIs},
    {kBeginsWith, {}, "%@%%", {}},
    {kEndsWith, {}, "%%%@", {}},
    {kIsEmpty, kNullTest, {}, {}},
    {kIsNotEmpty, kNotNullTest, {}, kIsEmpty},
    {kNoneIs, {}, kWhole, kIs},
    {kNoneContains, {}, kAnywhere, kContains},
    {kOtherNegative, {}, {}, kOtherNegative},
    {kIncludes, "=", {}, {}},
    {kDoesNotInclude, "<>", {}, {}},
    {kHasAny, kNotNullTest, {}, {}},
    {kHasNone, kNullTest, {}, {}},
});

QualifierTraits traitsOf(Qualifier qualifier) {
  const auto* traits = std::ranges::find(kQualifiers, qualifier, &QualifierTraits::qualifier);
  return traits != kQualifiers.end() ? *traits : QualifierTraits();
}

// The first value belongs to `comparator` and the second to `altComparator`, the order in which
// text() writes their marks. Both must be non-null, because addValue() drops a null and a range
// has two marks.
LXWherePredicate range(Type type, std::string_view key, std::string_view comparator, Value value,
                       std::string_view altComparator, Value altValue) {
  auto predicate = LXWherePredicate::predicateWithKey_comparator_value(key, comparator, std::move(value));
  predicate.setPredicateType(type);
  predicate.setAltComparator(altComparator);
  predicate.addValue(std::move(altValue));
  return predicate;
}

// Expects a lowercased word with "is" and "not" already taken off: "is not null" arrives as "null"
// with isNegated set and gives kIsNotNull. An unknown word gives kNone, which parse() turns into
// none.
Type typeOfOperator(std::string_view word, bool isNegated) {
  constexpr std::array<std::string_view, 7> kComparators = {"<>", "<=", ">=", "<", ">", "=", "!="};
  if (word == "null" || word == "isnull") return isNegated ? Type::kIsNotNull : Type::kIsNull;
  if (word == "notnull") return Type::kIsNotNull;
  if (word == "like") return isNegated ? Type::kNotLike : Type::kLike;
  if (word == "in") return isNegated ? Type::kNotIn : Type::kIn;
  return std::ranges::count(kComparators, word) > 0 ? Type::kComparison : Type::kNone;
}

}  // namespace

LXWherePredicate LXWherePredicate::predicateWithKey_predicateType(std::string_view key, Type type) {
  return LXWherePredicate(key, type);
}

LXWherePredicate LXWherePredicate::predicateWithKey_comparator_value(std::string_view key,
                                                                     std::string_view comparator,
                                                                     Value value) {
  LXWherePredicate predicate(key, Type::kComparison);
  predicate.setComparator(comparator);
  predicate.addValue(std::move(value));
  return predicate;
}

std::optional<LXWherePredicate> LXWherePredicate::predicateWithKey_qualifier_value(std::string_view key,
                                                                                   Qualifier qualifier,
                                                                                   const Value& value) {
  // The null tests come before the look at the value, since they need none and must work when it
  // is null.
  if (qualifier == kIsSet || qualifier == kIsNotEmpty) return LXWherePredicate(key, Type::kIsNotNull);
  if (qualifier == kIsNotSet || qualifier == kIsEmpty) return LXWherePredicate(key, Type::kIsNull);
  // In SQL a comparison with null is never true, so a missing value gives no predicate instead of
  // one that matches nothing.
  if (value.isNull()) return std::nullopt;
  // Relies on the numeric order of the enum. Each qualifier from kContains to kEndsWith needs a
  // search format in the table, because the result of searchPattern() is dereferenced unchecked.
  if (qualifier >= kContains && qualifier <= kEndsWith) {
    return like(key, *searchPattern(qualifier, value.description()),
                isNegativeQualifier(qualifier) ? Type::kNotLike : Type::kLike);
  }
  // kHasAny and kHasNone end here with none: their comparators are null tests, which
  // binaryComparator() filters out.
  const auto comparator = binaryComparator(qualifier);
  if (!comparator) return std::nullopt;
  return predicateWithKey_comparator_value(key, *comparator, value);
}

LXWherePredicate LXWherePredicate::andRangeForKey(std::string_view key, std::string_view comparator,
                                                  Value value, std::string_view altComparator,
                                                  Value altValue) {
  return range(Type::kAndRange, key, comparator, std::move(value), altComparator, std::move(altValue));
}

LXWherePredicate LXWherePredicate::orRangeForKey(std::string_view key, std::string_view comparator,
                                                 Value value, std::string_view altComparator,
                                                 Value altValue) {
  return range(Type::kOrRange, key, comparator, std::move(value), altComparator, std::move(altValue));
}

LXWherePredicate LXWherePredicate::equal(std::string_view key, Value value) {
  return predicateWithKey_comparator_value(key, "=", std::move(value));
}

// Both ends count as inside, and outside() uses the strict comparators to match. With 3 and 7, the
// value 7 is within and 8 is outside; a NULL column is neither.
LXWherePredicate LXWherePredicate::within(std::string_view key, Value low, Value high) {
  return andRangeForKey(key, ">=", std::move(low), "<=", std::move(high));
}

LXWherePredicate LXWherePredicate::outside(std::string_view key, Value low, Value high) {
  return orRangeForKey(key, "<", std::move(low), ">", std::move(high));
}

LXWherePredicate LXWherePredicate::like(std::string_view key, std::string_view pattern, Type type) {
  LXWherePredicate predicate(key, type);
  predicate.addValue(Value(pattern));
  return predicate;
}

// The list goes straight into the operands, not through addValue(), so the single "(#?)" mark has
// its operand whatever the list is.
LXWherePredicate LXWherePredicate::inList(std::string_view key, Operand list, Type type) {
  LXWherePredicate predicate(key, type);
  predicate._values.push_back(std::move(list));
  return predicate;
}

// Has no operands of its own; the values come from the sub-select when it is rendered.
LXWherePredicate LXWherePredicate::inSelect(std::string_view key, std::shared_ptr<const LXSelect> select,
                                            Type type) {
  LXWherePredicate predicate(key, type);
  predicate.setSubSelect(std::move(select));
  return predicate;
}

// Reads a key, an optional "is", an optional "not", an operator and at most one mark. With "name
// not like ?" and the values ["A%"], "not" sets the negation, "like" then gives kNotLike, and "A%"
// becomes the operand.
std::optional<LXWherePredicate> LXWherePredicate::parse(std::string_view text, const Array& values) {
  const Array tokens = QdModelFilterParser::sqlTokensForString(text).value_or(Array());
  // The shortest condition is a key and an operator, such as "name notnull". Text that cannot be
  // split into tokens arrives here as an empty array and fails the same test.
  if (tokens.size() < 2 || !tokens.front().isText()) return std::nullopt;
  std::size_t next = 1;
  // Lowercases what it takes, so operators match in either case; the key is read directly from the
  // first token and keeps its case. Callers must know that a token is left.
  const auto take = [&] { return strings::lowercased(tokens[next++].description()); };
  const auto hasMore = [&] { return next < tokens.size(); };

  std::string word = take();
  // A closing "is" or "not" is not skipped, since no operator would follow. It reaches
  // typeOfOperator() as the operator, is unknown there and ends in none.
  if (word == "is" && hasMore()) word = take();
  const bool isNegated = word == "not" && hasMore();
  if (isNegated) word = take();

  LXWherePredicate predicate(*tokens.front().asText(), typeOfOperator(word, isNegated));
  if (predicate._type == Type::kNone) return std::nullopt;
  if (predicate._type == Type::kComparison) predicate.setComparator(word);
  // Relies on the numbering of Type: the types up to kNotIn take one operand, and the null tests
  // come after them. A token behind a null test is therefore left over and makes the parse fail
  // below.
  if (predicate._type <= Type::kNotIn && hasMore()) {
    const std::string mark = take();
    if ((mark == "?" || mark == "(#?)") && !values.empty()) predicate.addValue(values.front());
  }
  if (hasMore()) return std::nullopt;
  return predicate;
}

std::optional<std::string_view> LXWherePredicate::convertQualifierToComparator(Qualifier qualifier) {
  return traitsOf(qualifier).comparator;
}

std::optional<std::string_view> LXWherePredicate::binaryComparator(Qualifier qualifier) {
  const auto comparator = convertQualifierToComparator(qualifier);
  // An empty optional equals neither test and is returned as it is, so none stays none.
  return comparator == kNullTest || comparator == kNotNullTest ? std::nullopt : comparator;
}

std::optional<std::string_view> LXWherePredicate::searchFormatForQualifier(Qualifier qualifier) {
  return traitsOf(qualifier).searchFormat;
}

std::optional<std::string> LXWherePredicate::searchPattern(Qualifier qualifier, std::string_view text) {
  const auto format = searchFormatForQualifier(qualifier);
  if (!format) return std::nullopt;
  // The text is escaped before it enters the format. Its own percent signs then match literally,
  // while those of the format remain wildcards.
  return substitute(*format, Array(1, QdKPreparedSql::escapeLikeSpecialChars(text)));
}

bool LXWherePredicate::isNegativeQualifier(Qualifier qualifier) {
  return traitsOf(qualifier).negativeOf.has_value();
}

Qualifier LXWherePredicate::positiveQualifier(Qualifier qualifier) {
  return traitsOf(qualifier).negativeOf.value_or(qualifier);
}

std::string LXWherePredicate::indentForLevel(std::int64_t level) {
  constexpr std::size_t kBlanksPerLevel = 4;
  // Negative levels count as 0; cast to an unsigned size they would ask for a huge string. Level 2
  // gives 8 blanks.
  return std::string(static_cast<std::size_t>(std::max<std::int64_t>(level, 0)) * kBlanksPerLevel, ' ');
}

void LXWherePredicate::setComparatorFromQualifier(Qualifier qualifier) {
  // A qualifier without a comparator clears the one set before.
  setComparator(convertQualifierToComparator(qualifier).value_or(""));
}

void LXWherePredicate::addValue(Operand value) {
  // A binding variable is kept without a look at its value, which is known only once it is
  // resolved during rendering.
  const Value* plain = std::get_if<Value>(&value);
  if (!plain || !plain->isNull()) _values.push_back(std::move(value));
}

// `gap` goes around the comparators: the SQL is written with none, as "rating>=?", and the
// description with a blank, as "rating >= ?". The number and order of the marks must agree with
// _values.
std::optional<std::string> LXWherePredicate::text(std::string_view subSelect, std::string_view gap) const {
  const auto comparison = [&](std::string_view comparator) {
    return fmt::format("{0}{1}{2}{1}?", _key, gap, comparator);
  };
  switch (_type) {
    case Type::kComparison: return comparison(_comparator);
    case Type::kLike: return fmt::format("{} like ?{}", _key, escapeClause());
    case Type::kNotLike: return fmt::format("{} not like ?{}", _key, escapeClause());
    // A list has one mark however long it is, because it is bound as one operand.
    case Type::kIn: return _key + " in (#?)";
    case Type::kNotIn: return _key + " not in (#?)";
    case Type::kInSelect: return fmt::format("{} in ({})", _key, subSelect);
    case Type::kNotInSelect: return fmt::format("{} not in ({})", _key, subSelect);
    case Type::kAndRange:
      return fmt::format("({} and {})", comparison(_comparator), comparison(_altComparator));
    // The parentheses keep the "or" together when the condition is joined to others by "and",
    // which binds tighter in SQL.
    case Type::kOrRange:
      return fmt::format("({} or {})", comparison(_comparator), comparison(_altComparator));
    case Type::kIsNotNull: return fmt::format("({} {})", _key, kNotNullTest);
    case Type::kIsNull: return fmt::format("({} {})", _key, kNullTest);
    default: return std::nullopt;
  }
}

// SQLite matches a pattern faster when it need not look out for an escape character, and only a pattern with
// a backslash in it has one.
std::string_view LXWherePredicate::escapeClause() const {
  const Value* pattern = _values.empty() ? nullptr : std::get_if<Value>(&_values.front());
  const auto text = pattern ? pattern->asText() : std::nullopt;
  // Without a plain text as first operand the clause stays in: a variable's pattern is not known
  // yet and may hold a backslash.
  return text && text->find('\\') == std::string_view::npos ? "" : R"( escape '\')";
}

std::optional<std::string> LXWherePredicate::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
    Array& values, LXBindingVariables& variables, const QdRidList* limit, LXDatabase* database) const {
  std::optional<std::string> subSelect;
  if (_subSelect && (_type == Type::kInSelect || _type == Type::kNotInSelect)) {
    // The sub-select is rendered first, so its values enter the array before any operand of this
    // predicate.
    subSelect = _subSelect->queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
        values, variables, _type == Type::kInSelect ? limit : nullptr, database);
  }
  auto sql = text(subSelect.value_or(""), "");
  // A predicate without a type leaves here before anything is added to the values, so the caller's
  // array still fits its text.
  if (!sql) return std::nullopt;
  for (const Operand& operand : _values) {
    const auto* variable = std::get_if<LXBindingVariable>(&operand);
    // Variables are resolved anew at each rendering and are not stored back, so one predicate can
    // serve with different variables.
    values.push_back(variable ? variable->resolve(variables, database) : std::get<Value>(operand));
  }
  return sql;
}

std::string LXWherePredicate::descriptionWithIndent(std::int64_t level) const {
  constexpr std::size_t kValuesPerLine = 10;
  std::string bindings;
  // Each operand is followed by a comma, and after every tenth a new line begins, indented one
  // level deeper than the predicate.
  for (std::size_t count = 0; const Operand& operand : _values) {
    bindings += std::visit([](const auto& value) { return value.description(); }, operand) + ", ";
    if (++count % kValuesPerLine == 0) bindings += "\n" + indentForLevel(level + 1);
  }
  // Here a missing SQL form becomes a message with the type's number, the key and the bindings, so
  // a predicate without a type can still be logged.
  const std::string form =
      text(_subSelect ? _subSelect->description() : "", " ")
          .value_or(
              fmt::format("LXWherePredicate: Invalid/Unknown predicate type ({}) with key of {} values: {}",
                          static_cast<int>(_type), _key, bindings));
  return indentForLevel(level) + form + (_values.empty() ? "" : " with Bindings: ( " + bindings + ")");
}

}  // namespace ombrel::CV2012
