#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Forward.h"
#include "platform/values/Value.h"
#include "queries/select/LXWhereClause.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::CV2012 {

using LXSelectPtr = std::shared_ptr<LXSelect>;

// How the members of a group combine.
enum class Combine : std::int32_t { kIntersect = 0, kUnion = 1, kExcept = 2 };

// A node of a compiled query; by itself, "select distinct column from table where clause".
//
// A node's SQL runs on the database file that holds its table, so its sub-selects must stay within that file.
// Files meet as id sets (LXSelectGroup, LXInvertSelect) or through an LXBindingVariable. Evaluating changes
// no node, so any number of threads may evaluate one tree. Throughout, a null limit means the whole library,
// and a null database the default one.
class LXSelect {
 public:
  LXSelect() = default;
  // The column and the table are written into the SQL: never pass a text from outside.
  LXSelect(std::string_view column, std::string_view table, LXWhereClause where = {})
      : _selectColumn(column), _table(table), _whereClause(std::move(where)) {}
  LXSelect(const LXSelect&) = delete;
  LXSelect& operator=(const LXSelect&) = delete;
  virtual ~LXSelect() = default;

  template <class Node = LXSelect>
  static std::shared_ptr<Node> select_fromTable_where(std::string_view column, std::string_view table,
                                                      LXWhereClause where = {}) {
    return std::make_shared<Node>(column, table, std::move(where));
  }
  template <class Node = LXSelect>
  static std::shared_ptr<Node> select_fromTable_wherePredicate(std::string_view column,
                                                               std::string_view table,
                                                               std::optional<LXWherePredicate> predicate) {
    return select_fromTable_where<Node>(column, table, predicate ? std::move(*predicate) : LXWhereClause());
  }

  // The compiler. Null stands for no condition: the query is disabled, or nothing in it can be used. The tree
  // holds ids looked up in `database`, and is good for that database only.
  static LXSelectPtr selectFromFilter(const LXMultiItemQuery& query, LXDatabase* database = nullptr);
  static LXSelectPtr selectFromSingleItemQuery(const LXSingleItemQuery& query,
                                               LXDatabase* database = nullptr);
  // Also records in the criterion whether its typed date was understood.
  static LXSelectPtr dateSelectFromSingleItemQuery(const LXSingleItemQuery& query);
  // Adds the next term of a comparison that runs from the largest date component to the smallest.
  static void addRelativeSelectForKeyPath_comparator_value_toRelativeSelects_usingEqualitySelects(
      std::string_view keyPath, std::string_view comparator, std::int64_t value,
      std::vector<LXSelectPtr>& relativeSelects, std::vector<LXSelectPtr>& equalitySelects);
  // Looks for a text in keywords, properties, place names and face names.
  static LXSelectPtr anyTextSelectForType_qualifier_searchValue(QueryItemType type, Qualifier qualifier,
                                                                std::string_view text,
                                                                LXDatabase* database = nullptr);
  // The stored numbers that a number, or a text that is wholly one, can stand for.
  static std::optional<LXWhereClause> anyTextNumberSearch(const Value& value);

  static std::optional<std::string_view> combineAsString(Combine combine);
  // A compound select as one, which a later member of another compound leaves whole.
  static std::string asOneSelect(std::string_view sql);

  // The matching versions within the limit. When a statement or a lookup on the way fails anywhere in the
  // tree there are none: a partial answer, once inverted, would show pictures that were never asked for. A
  // ReadWatch then sees an incomplete read. A read that only narrows what a statement compares, or chooses
  // how it reads, is done without when it fails.
  QdRidList matchingVersionIdsLimitedTo_fromDatabase(const QdRidList* limit, LXDatabase* database) const;
  // The values of the column, without NULL, in no order and perhaps more than once. Raises when the statement
  // fails.
  Array matchingObjectsFromDatabase(LXDatabase* database) const;

  // The node as one SQL select, its arguments appended to `values` in the order of their marks. None for a
  // node that has no SQL form or is known to select nothing. Raises when a lookup on the way fails.
  virtual std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit, LXDatabase* database) const;
  std::optional<std::string> queryWithBindingValues_bindingVariables_fromDatabase(
      Array& values, LXBindingVariables& variables, LXDatabase* database) const {
    return queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(values, variables, nullptr,
                                                                          database);
  }

  const std::string& selectColumn() const { return _selectColumn; }
  void setSelectColumn(std::string_view column) { _selectColumn = column; }
  const std::string& table() const { return _table; }
  void setTable(std::string_view table) { _table = table; }
  const LXWhereClause& whereClause() const { return _whereClause; }
  void setWhereClause(LXWhereClause where) { _whereClause = std::move(where); }
  // A cancelled statement counts as a failed one.
  const std::shared_ptr<QdKCanceler>& canceler() const { return _canceler; }
  virtual void setCanceler(const std::shared_ptr<QdKCanceler>& canceler) { _canceler = canceler; }
  // Whether the SQL may be bounded by the limit's first and last id.
  bool useVersionIdLimit() const { return _useVersionIdLimit; }
  void setUseVersionIdLimit(bool use) { _useVersionIdLimit = use; }

  std::string description() const { return descriptionWithIndent(0); }
  virtual std::string descriptionWithIndent(std::int64_t level) const;

 protected:
  // The work behind matchingVersionIdsLimitedTo_fromDatabase; raises on failure. The limit is not empty.
  virtual QdRidList evaluate(const QdRidList* limit, LXDatabase& database) const;
  // How one node evaluates another.
  static QdRidList evaluateMember(const LXSelect& member, const QdRidList* limit, LXDatabase& database);
  // Renders the node, starting from the given variables, and runs it.
  QdRidList evaluateSql(LXBindingVariables variables, const QdRidList* limit, LXDatabase& database) const;
  static QdRidList limitOrAllVersions(const QdRidList* limit, LXDatabase& database);
  // The limit, where writing its range into the SQL helps SQLite; else null.
  static const QdRidList* renderedLimit(const QdRidList* limit, LXDatabase& database);

  // "select distinct column from table", and " where" with the conditions that are present.
  std::string sqlWhere(const std::vector<std::optional<std::string>>& conditions) const;
  // "(column between first and last)", in two ranges where the limit's ids cross SQLite's sign; none
  // without a limit.
  static std::optional<std::string> rangeCondition(std::string_view column, const QdRidList* limit);

 private:
  std::string _selectColumn;
  std::string _table;
  LXWhereClause _whereClause;
  std::shared_ptr<QdKCanceler> _canceler;
  bool _useVersionIdLimit = true;
};

}  // namespace ombrel::CV2012
