#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorainDatabase/Forward.h"
#include "platform/values/Value.h"
#include "queries/select/LXBindingVariable.h"
#include "queries/stored/QueryCodes.h"

namespace ombrel::CV2012 {

// One condition on one column. The key and the comparators are written into the SQL, so they must be the
// program's own texts; whatever comes from a library or a user goes in as a value.
class LXWherePredicate {
 public:
  enum class Type : std::int32_t {
    kNone = 0,
    kComparison = 1,
    kLike = 2,
    kNotLike = 3,
    kIn = 4,
    kNotIn = 5,
    kInSelect = 6,
    kNotInSelect = 7,
    kAndRange = 8,
    kOrRange = 9,
    kIsNotNull = 10,
    kIsNull = 11,
  };
  using Operand = std::variant<Value, LXBindingVariable>;

  explicit LXWherePredicate(std::string_view key, Type type = Type::kNone) : _type(type), _key(key) {}

  static LXWherePredicate predicateWithKey_predicateType(std::string_view key, Type type);
  static LXWherePredicate predicateWithKey_comparator_value(std::string_view key, std::string_view comparator,
                                                            Value value);
  // A null test, a pattern or a comparison. None for a qualifier that is none of these, ranges among them.
  static std::optional<LXWherePredicate> predicateWithKey_qualifier_value(std::string_view key,
                                                                          Qualifier qualifier,
                                                                          const Value& value);
  static LXWherePredicate andRangeForKey(std::string_view key, std::string_view comparator, Value value,
                                         std::string_view altComparator, Value altValue);
  static LXWherePredicate orRangeForKey(std::string_view key, std::string_view comparator, Value value,
                                        std::string_view altComparator, Value altValue);
  // Reads one condition such as "name not like ?". None unless the whole text is understood.
  static std::optional<LXWherePredicate> parse(std::string_view text, const Array& values);

  // Shorthands for the builders.
  static LXWherePredicate equal(std::string_view key, Value value);
  static LXWherePredicate within(std::string_view key, Value low, Value high);
  static LXWherePredicate outside(std::string_view key, Value low, Value high);
  static LXWherePredicate like(std::string_view key, std::string_view pattern, Type type = Type::kLike);
  // The list is an array, a set, an id set or a variable.
  static LXWherePredicate inList(std::string_view key, Operand list, Type type = Type::kIn);
  static LXWherePredicate inSelect(std::string_view key, std::shared_ptr<const LXSelect> select,
                                   Type type = Type::kInSelect);

  // "=", "<>", "<", "<=", ">", ">=", "is null" or "is not null".
  static std::optional<std::string_view> convertQualifierToComparator(Qualifier qualifier);
  // The first six of those: the ones that take a value.
  static std::optional<std::string_view> binaryComparator(Qualifier qualifier);
  // A format for substitute(), such as "%%%@%%"; none for a qualifier that is no text match.
  static std::optional<std::string_view> searchFormatForQualifier(Qualifier qualifier);
  // The text, escaped, in that format.
  static std::optional<std::string> searchPattern(Qualifier qualifier, std::string_view text);
  static bool isNegativeQualifier(Qualifier qualifier);
  static Qualifier positiveQualifier(Qualifier qualifier);
  static std::string indentForLevel(std::int64_t level);

  const std::string& predicateKey() const { return _key; }
  Type predicateType() const { return _type; }
  void setPredicateType(Type type) { _type = type; }
  // Empty for none.
  const std::string& comparator() const { return _comparator; }
  void setComparator(std::string_view comparator) { _comparator = comparator; }
  void setComparatorFromQualifier(Qualifier qualifier);
  const std::string& altComparator() const { return _altComparator; }
  void setAltComparator(std::string_view comparator) { _altComparator = comparator; }
  const std::shared_ptr<const LXSelect>& subSelect() const { return _subSelect; }
  void setSubSelect(std::shared_ptr<const LXSelect> select) { _subSelect = std::move(select); }
  const std::vector<Operand>& values() const { return _values; }
  // Ignores the null value.
  void addValue(Operand value);

  // See LXSelect. None for a predicate without a type; the limit goes to a sub-select of kInSelect only.
  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit, LXDatabase* database) const;

  std::string description() const { return descriptionWithIndent(0); }
  std::string descriptionWithIndent(std::int64_t level) const;

 private:
  std::optional<std::string> text(std::string_view subSelect, std::string_view gap) const;
  std::string_view escapeClause() const;

  Type _type;
  std::string _key;
  std::string _comparator;
  std::string _altComparator;
  std::shared_ptr<const LXSelect> _subSelect;
  std::vector<Operand> _values;
};

}  // namespace ombrel::CV2012
