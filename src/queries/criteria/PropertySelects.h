#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Properties/PropertyTypes.h"
#include "queries/select/LXSelectGroup.h"

// Selects on the property tables, which hold one row for each version and key: a number, or the ids of a
// unique string and of its lower-case search form.
namespace ombrel::CV2012 {

class LXPropertySelect;
class LXPropertySelectGroup;
class ValueNameFormatter;

inline constexpr std::string_view kNumberProperty = "numberProperty";

// "searchStringId", or "stringId" in a library whose rows do not all have one yet.
std::string_view stringIdColumn(LXDatabase* database);

// The ids of the unique strings that match a pattern. Before SQL compares any, it narrows them by the
// character index and by what the select that it serves can tell.
class LXUniqueStringLikeSelect final : public LXSelect {
 public:
  using LXSelect::LXSelect;

  // The predicate is on "stringProperty". Only a positive one can be narrowed by its text.
  static std::shared_ptr<LXUniqueStringLikeSelect> likeSelectForString_wherePredicate(
      std::string_view text, LXWherePredicate predicate);
  // The strings whose search form matches a typed text as the qualifier says, or with kNotLike does not.
  static std::shared_ptr<LXUniqueStringLikeSelect> matching(
      Qualifier qualifier, std::string_view text,
      LXWherePredicate::Type type = LXWherePredicate::Type::kLike);

  const std::optional<std::string>& likeString() const { return _likeString; }
  void setLikeString(std::optional<std::string> text) { _likeString = std::move(text); }
  // The select or group that owns this one.
  const LXPropertySelect* propertySelect() const { return _propertySelect; }
  void setPropertySelect(const LXPropertySelect* owner) { _propertySelect = owner; }
  const LXPropertySelectGroup* propertyGroup() const { return _propertyGroup; }
  void setPropertyGroup(const LXPropertySelectGroup* owner) { _propertyGroup = owner; }
  // A table of few rows, which alone asks for the strings by its "searchStringId": only the strings that it
  // refers to are compared.
  const std::string& consumingTable() const { return _consumingTable; }
  void setConsumingTable(std::string_view table) { _consumingTable = table; }

  // The limit holds version ids.
  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit,
      LXDatabase* database) const override;
  std::string descriptionWithIndent(std::int64_t level) const override;

 private:
  std::optional<QdRidList> candidates(const QdRidList* limit, LXDatabase& database) const;

  std::optional<std::string> _likeString;
  const LXPropertySelect* _propertySelect = nullptr;
  const LXPropertySelectGroup* _propertyGroup = nullptr;
  std::string _consumingTable;
};

// The versions whose row for one key path satisfies a clause. A key path without a table selects nothing.
class LXPropertySelect final : public LXSelect {
 public:
  LXPropertySelect(std::string_view keyPath, LXWhereClause where);

  static LXSelectPtr selectFromPropertyKeyPath_where(std::string_view keyPath, LXWhereClause where) {
    return std::make_shared<LXPropertySelect>(keyPath, std::move(where));
  }
  static LXSelectPtr selectFromPropertyKeyPath_wherePredicate(std::string_view keyPath,
                                                              LXWherePredicate predicate) {
    return selectFromPropertyKeyPath_where(keyPath, std::move(predicate));
  }
  // Null when the qualifier or the values cannot be used. Matching a text where only numbers are stored, or
  // the reverse, selects nothing.
  static LXSelectPtr selectFromPropertyKeyPath_qualifier_firstValue_secondValue(
      std::string_view keyPath, Qualifier qualifier, const Value& first, const Value& second,
      LXDatabase* database = nullptr);
  // Null for a property whose numbers have no names.
  static const ValueNameFormatter* formatterClassForKeyPath(std::string_view keyPath);

  const std::string& propertyKeyPath() const { return _propertyKeyPath; }
  // Also chooses the table.
  void setPropertyKeyPath(std::string_view keyPath);
  const std::string& propertyKey() const { return _propertyKey; }
  PropertyType propertyType() const { return _propertyType; }
  // Keeps the rows of this key, which is bound and never written into the SQL.
  LXWhereClause propertyKeyRestriction() const;

  // The candidates that the limit's versions use, where finding out is cheaper than comparing them all.
  QdRidList stringIdLimitFromVersionIdLimit_stringIds_fromDatabase(const QdRidList* limit,
                                                                   QdRidList candidates,
                                                                   LXDatabase* database) const;

  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit,
      LXDatabase* database) const override;
  std::string descriptionWithIndent(std::int64_t level) const override;

 private:
  QdRidList evaluate(const QdRidList* limit, LXDatabase& database) const override;
  std::optional<QdRidList> fromBothIndexes(const QdRidList* limit, LXDatabase& database) const;

  std::string _propertyKeyPath;
  std::string _propertyKey;
  PropertyType _propertyType = PropertyType::kNone;
};

// A union over the property tables, run as one statement. Its members share the variable kMatchingStringIds,
// which it fills once from its string selection.
class LXPropertySelectGroup final : public LXSelectGroup {
 public:
  LXPropertySelectGroup();

  const LXSelectPtr& stringSelectionSelect() const { return _stringSelectionSelect; }
  void setStringSelectionSelect(LXSelectPtr select) { _stringSelectionSelect = std::move(select); }

  // As LXPropertySelect's, over all the text tables.
  QdRidList stringIdLimitFromVersionIdLimit_stringIds_fromDatabase(const QdRidList* limit,
                                                                   QdRidList candidates,
                                                                   LXDatabase* database) const;

  std::string descriptionWithIndent(std::int64_t level) const override;

 private:
  QdRidList evaluate(const QdRidList* limit, LXDatabase& database) const override;

  LXSelectPtr _stringSelectionSelect;
};

}  // namespace ombrel::CV2012
