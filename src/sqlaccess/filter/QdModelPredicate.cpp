#include "sqlaccess/filter/QdModelPredicate.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/text/Strings.h"
#include "sqlaccess/filter/Like.h"
#include "sqlaccess/filter/QdModelFilterParser.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/table/Collections.h"
#include "sqlaccess/table/QdFieldDef.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using enum PredicateType;

bool isLikeTest(PredicateType type) { return type == kLike || type == kNotLike; }
bool isListTest(PredicateType type) { return type == kIn || type == kNotIn; }
bool isNullTest(PredicateType type) { return type == kIsNull || type == kIsNotNull; }
bool isNegated(PredicateType type) {
  return type == kNotEqual || type == kNotLike || type == kNotIn || type == kIsNotNull;
}

// Empty for a value that is no list.
Array elementsOf(const Value& list) {
  Array elements;
  forEachMember(list, [&](const Value& element) { elements.push_back(element); });
  return elements;
}

bool listContains(const Value& list, const Value& value) {
  if (const Set* set = list.asSet()) return set->contains(value);
  if (const QdRidList* ids = list.as<QdRidList>()) return value.isNumber() && ids->isSet(ridOf(value));
  return std::ranges::count(list.elements(), value) > 0;
}

// Whether a value that is not null passes the test, or fails it when the test is a negation.
bool matches(PredicateType type, const Value& value, const Value& operand) {
  if (isListTest(type)) return listContains(operand, value);
  if (isLikeTest(type)) {
    return value.isText() && operand.isText() && compareUsingLike(*operand.asText(), *value.asText());
  }
  return value == operand;
}

QdRidList idsForValues(const QdRidIndex& index, const Array& values) {
  QdRidList ids;
  for (const Value& value : values) ids.orRids(index.indexForValue(value).get());
  return ids;
}

QdRidList idsForOtherValues(const QdRidIndex& index, const Array& values) {
  QdRidIndex::IdsByKey others = index.indexesByValue();
  for (const Value& value : values) others.erase(index.convertValueToIndexKey(value));
  QdRidList ids;
  for (const auto& [key, set] : others) ids.orRids(*set);
  return ids;
}

// The limit is usually far smaller than the sets, so it is the one to copy.
QdRidList narrowedLimit(QdRidList limit, const QdRidIndex& index, const Array& values, bool negated) {
  if (negated) {
    for (const Value& value : values) limit.diffRids(index.indexForValue(value).get());
  } else if (values.size() == 1) {
    limit.andRids(index.indexForValue(values.front()).get());
  } else {
    limit.andRids(idsForValues(index, values));
  }
  return limit;
}

std::string sqlLiteral(const Value& value) {
  if (const auto text = value.asText()) return fmt::format("'{}'", strings::replacing(*text, "'", "''"));
  if (value.isNumber()) return value.description();
  if (value.isNull()) return "null";
  std::vector<std::string> literals;
  for (const Value& element : elementsOf(value)) literals.push_back(sqlLiteral(element));
  return strings::joined(literals, ",");
}

}  // namespace

QdModelPredicate::QdModelPredicate(const QdFieldDef& fieldDef, PredicateType type, Value bindValue)
    : _fieldDef(&fieldDef), _predicateType(type), _bindValue(std::move(bindValue)) {}

QdModelPredicate::QdModelPredicate(const QdFieldDef& fieldDef, PredicateType type, BindType bindType,
                                   std::size_t argIndex)
    : _fieldDef(&fieldDef), _predicateType(type), _bindType(bindType), _argIndex(argIndex) {}

const std::string& QdModelPredicate::fieldName() const { return _fieldDef->fieldName(); }

const Value& QdModelPredicate::bindingForArguments(const Array& args) const {
  return hasArgumentIn(args) ? args[_argIndex] : _bindValue;
}

void QdModelPredicate::appendArguments_toArgs(const Array& args, Array& out) const {
  if (hasArgumentIn(args)) out.push_back(args[_argIndex]);
}

bool QdModelPredicate::canUseRidIndex() const {
  if (_predicateType == kInvalid || isLikeTest(_predicateType)) return false;
  if (const auto& index = _fieldDef->ridIndex()) {
    return !index->isNullOnlyIndex() || isNullTest(_predicateType);
  }
  return fieldName() == QdModelId && (_predicateType == kEqual || _predicateType == kIn);
}

bool QdModelPredicate::indexesAreLoaded() const {
  const auto& index = _fieldDef->ridIndex();
  return !index || index->isLoaded();
}

bool QdModelPredicate::canTestModels() const { return _fieldDef->valueSelector() != nullptr; }

bool QdModelPredicate::model_passesFilterWithArguments(const QdModel& model, const Array& args) const {
  if (_predicateType == kInvalid) return false;
  const Value value = _fieldDef->valueOf(model);
  const bool holds = isNullTest(_predicateType)
                         ? value.isNull()
                         : !value.isNull() && matches(_predicateType, value, bindingForArguments(args));
  return holds != isNegated(_predicateType);
}

std::optional<QdRidList> QdModelPredicate::idListForArgs_limitedToIds(const Array& args,
                                                                      const QdRidList* limit) const {
  if (!canUseRidIndex()) return std::nullopt;
  const Value& operand = bindingForArguments(args);
  const auto& index = _fieldDef->ridIndex();
  if (!index) {
    if (operand.isNull()) return std::nullopt;
    QdRidList ids = QdRidList::listFromNumbers(_predicateType == kIn ? operand : Value(Array(1, operand)));
    if (limit) ids.andRids(*limit);
    return ids;
  }
  const Array values = isListTest(_predicateType) ? elementsOf(operand) : Array(1, operand);
  if (limit) return narrowedLimit(*limit, *index, values, isNegated(_predicateType));
  return isNegated(_predicateType) ? idsForOtherValues(*index, values) : idsForValues(*index, values);
}

std::string QdModelPredicate::sqlWithOperand(std::string_view operatorText, std::string_view operand) const {
  std::string head = fieldName() + std::string(operatorText);
  if (isNullTest(_predicateType)) return head;
  if (isListTest(_predicateType)) return fmt::format("{}({})", head, operand);
  return fmt::format("{}{}{}", head, operand, isLikeTest(_predicateType) ? R"( escape '\')" : "");
}

std::string QdModelPredicate::sql() const {
  const std::string_view operatorText = QdModelFilterParser::stringForPredicateType(_predicateType);
  if (_bindType == BindType::kConstant) return sqlWithOperand(operatorText, sqlLiteral(_bindValue));
  return sqlWithOperand(operatorText, _bindType == BindType::kListArgument ? "#?" : "?");
}

std::string QdModelPredicate::descriptionWithIndent(int level) const {
  const std::string_view word = strings::trimmed(QdModelFilterParser::stringForPredicateType(_predicateType));
  const std::string test =
      word.empty() ? fmt::format("QdModelPredicate: Invalid/Unknown predicate type ({}) with fieldDef of {}",
                                 static_cast<int>(_predicateType), fieldName())
                   : sqlWithOperand(fmt::format(" {}{}", word, isNullTest(_predicateType) ? "" : " "),
                                    isListTest(_predicateType) ? "#?" : "?");
  const std::string binding = _bindType == BindType::kConstant
                                  ? fmt::format(" with constant binding: {}\n", _bindValue.description())
                                  : fmt::format(" binding to argument position {}\n", _argIndex);
  return indentForLevel(level) + test + binding;
}

}  // namespace ombrel::QORA_CORVEL_2012
