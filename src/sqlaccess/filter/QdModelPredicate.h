#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sqlaccess/filter/QdFilterTerm.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdFieldDef;

enum class PredicateType {
  kInvalid = 0,
  kEqual = 1,
  kNotEqual = 2,
  kLike = 3,
  kNotLike = 4,
  kIn = 5,
  kNotIn = 6,
  kIsNull = 7,
  kIsNotNull = 8,
};

// Where a test's operand comes from: its own text, a "?" or a "(#?)".
enum class BindType { kConstant = 0, kArgument = 1, kListArgument = 2 };

// One test of one column. It refers to the column's definition, so the table must outlive it.
class QdModelPredicate final : public QdFilterTerm {
 public:
  explicit QdModelPredicate(const QdFieldDef& fieldDef, PredicateType type = PredicateType::kInvalid,
                            Value bindValue = {});
  QdModelPredicate(const QdFieldDef& fieldDef, PredicateType type, BindType bindType, std::size_t argIndex);

  const QdFieldDef& fieldDef() const { return *_fieldDef; }
  const std::string& fieldName() const;
  PredicateType predicateType() const { return _predicateType; }
  BindType bindType() const { return _bindType; }
  std::size_t argIndex() const { return _argIndex; }
  const Value& bindValue() const { return _bindValue; }

  // The operand (for a list: an array, a set or an id set); null when the arguments end before its position.
  const Value& bindingForArguments(const Array& args) const;

  bool canUseRidIndex() const override;
  bool indexesAreLoaded() const override;
  bool canTestModels() const override;
  bool model_passesFilterWithArguments(const QdModel& model, const Array& args) const override;
  // Nothing when no index answers the test, and for a "modelId" test against null.
  std::optional<QdRidList> idListForArgs_limitedToIds(const Array& args,
                                                      const QdRidList* limit) const override;

  std::string sql() const override;
  void appendArguments_toArgs(const Array& args, Array& out) const override;
  std::string descriptionWithIndent(int level) const override;
  std::string description() const { return descriptionWithIndent(0); }

 private:
  bool hasArgumentIn(const Array& args) const {
    return _bindType != BindType::kConstant && _argIndex < args.size();
  }
  std::string sqlWithOperand(std::string_view operatorText, std::string_view operand) const;

  const QdFieldDef* _fieldDef;
  PredicateType _predicateType;
  BindType _bindType = BindType::kConstant;
  std::size_t _argIndex = 0;
  Value _bindValue;
};

}  // namespace ombrel::QORA_CORVEL_2012
