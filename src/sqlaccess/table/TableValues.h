#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlaccess/model/Models.h"
#include "sqlaccess/model/QdAddress.h"
#include "sqlaccess/table/QdQuery.h"
#include "sqlaccess/table/TableStatements.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdKeyList;

// The part of a QdEntity that reads and writes column values, always with SQL and without making models.
// Values are typed by their column's declaration; an undeclared expression reads as text, except as noted.
class TableValues : public TableStatements {
 public:
  // ---- One cell of the row with this id

  std::optional<std::string> stringValueForField_forModelId(std::string_view field, Rid id);
  Value numberValueForField_forModelId(std::string_view field, Rid id);
  std::optional<Date> dateValueForField_forModelId(std::string_view field, Rid id);
  std::optional<Bytes> dataValueForField_forModelId(std::string_view field, Rid id);
  std::optional<Bytes> storedBytesForField_forModelId(std::string_view field, Rid id);
  bool boolValueForField_forModelId(std::string_view field, Rid id);
  int intValueForField_forModelId(std::string_view field, Rid id);

  // ---- One column

  // Of the first row; an undeclared expression reads as an integer. Ignores the canceler.
  Value selectOneObject_fromQuery(std::string_view column, const QdQuery& query);
  Value selectOneObject_where(std::string_view column, std::string_view where, QdKArgs args = {}) {
    return selectOneObject_fromQuery(column, QdQuery(where, args));
  }

  // Adds the column's values to `list`, NULL as 0.
  void insertIntoRidList_idsForColumn_fromQuery(QdRidList& list, std::string_view column,
                                                const QdQuery& query);
  void insertIntoRidList_withCanceler_idsForColumn_where(QdRidList& list, const QdKCanceler* canceler,
                                                         std::string_view column, std::string_view where,
                                                         QdKArgs args = {}) {
    insertIntoRidList_idsForColumn_fromQuery(list, column, QdQuery(where, args, canceler));
  }
  void insertIntoRidList_idsForColumn_where(QdRidList& list, std::string_view column, std::string_view where,
                                            QdKArgs args = {}) {
    insertIntoRidList_idsForColumn_fromQuery(list, column, QdQuery(where, args));
  }

  // In the order of the SQL text `order`, without the NULLs. An empty where text selects nothing.
  Array select_orderedBy_where_args(std::string_view column, std::string_view order, std::string_view where,
                                    QdKArgs args = {});
  void appendAddressesToArray_orderedBy_where_args(std::vector<QdAddress>& addresses, std::string_view order,
                                                   std::string_view where, QdKArgs args = {});

  // ---- Rows. An array has the null value for NULL, and a dictionary (by column name) no entry.

  std::vector<Array> selectObjects_fromQuery(const FieldNames& columns, const QdQuery& query);
  std::vector<Array> selectObjects_where(const FieldNames& columns, std::string_view where,
                                         QdKArgs args = {}) {
    return selectObjects_fromQuery(columns, QdQuery(where, args));
  }
  std::vector<Dictionary> selectObjectsAsDictionaries_fromQuery(const FieldNames& columns,
                                                                const QdQuery& query);
  std::vector<Dictionary> selectObjectsAsDictionaries_where(const FieldNames& columns, std::string_view where,
                                                            QdKArgs args = {}) {
    return selectObjectsAsDictionaries_fromQuery(columns, QdQuery(where, args));
  }

  // ---- Rows by key. A row whose key is NULL is left out, and a later row replaces an earlier one.

  ValueMap<Array> selectDictionaryOfObjects_forKey_fromQuery(const FieldNames& columns, std::string_view key,
                                                             const QdQuery& query);
  ValueMap<Array> selectDictionaryOfObjects_forKey_withCanceler_where(const FieldNames& columns,
                                                                      std::string_view key,
                                                                      const QdKCanceler* canceler,
                                                                      std::string_view where,
                                                                      QdKArgs args = {}) {
    return selectDictionaryOfObjects_forKey_fromQuery(columns, key, QdQuery(where, args, canceler));
  }
  ValueMap<Dictionary> selectDictionaryOfDictionaries_forKey_fromQuery(const FieldNames& columns,
                                                                       std::string_view key,
                                                                       const QdQuery& query);
  ValueMap<Dictionary> selectDictionaryOfDictionaries_forKey_withCanceler_where(const FieldNames& columns,
                                                                                std::string_view key,
                                                                                const QdKCanceler* canceler,
                                                                                std::string_view where,
                                                                                QdKArgs args = {}) {
    return selectDictionaryOfDictionaries_forKey_fromQuery(columns, key, QdQuery(where, args, canceler));
  }

  // Both columns as integers, NULL as 0; none when no row was read. Include QdKeyList.h to use the answer.
  std::optional<QdKeyList> keyListForKey_data_fromQuery(std::string_view key, std::string_view data,
                                                        const QdQuery& query);
  std::optional<QdKeyList> keyListForKey_data_where(std::string_view key, std::string_view data,
                                                    std::string_view where, QdKArgs args = {});

  // ---- Values by key. A NULL value takes the default; rows with a NULL key, or still without a value, are
  // left out. An undeclared column or a blob as key runs no SQL, and counts as an incomplete read.

  ValueMap<Value> dictionaryForKey_value_defaultValue_fromQuery(std::string_view key, std::string_view value,
                                                                const Value& defaultValue,
                                                                const QdQuery& query);
  ValueMap<Value> dictionaryForKey_value_defaultValue_where(std::string_view key, std::string_view value,
                                                            const Value& defaultValue, std::string_view where,
                                                            QdKArgs args = {}) {
    return dictionaryForKey_value_defaultValue_fromQuery(key, value, defaultValue, QdQuery(where, args));
  }
  ValueMap<Set> dictionaryOfSetsForKey_value_defaultValue_fromQuery(std::string_view key,
                                                                    std::string_view value,
                                                                    const Value& defaultValue,
                                                                    const QdQuery& query);
  ValueMap<Set> dictionaryOfSetsForKey_value_defaultValue_where(std::string_view key, std::string_view value,
                                                                const Value& defaultValue,
                                                                std::string_view where, QdKArgs args = {}) {
    return dictionaryOfSetsForKey_value_defaultValue_fromQuery(key, value, defaultValue,
                                                               QdQuery(where, args));
  }
  // Only values that are numbers count.
  ValueMap<QdRidList> dictionaryOfListsForKey_value_fromQuery(std::string_view key, std::string_view value,
                                                              const QdQuery& query);
  ValueMap<QdRidList> dictionaryOfListsForKey_value_where(std::string_view key, std::string_view value,
                                                          std::string_view where, QdKArgs args = {}) {
    return dictionaryOfListsForKey_value_fromQuery(key, value, QdQuery(where, args));
  }
  ValueMap<ValueMap<Value>> nestedDictionariesForOuterKey_innerKey_value_fromQuery(std::string_view outer,
                                                                                   std::string_view inner,
                                                                                   std::string_view value,
                                                                                   const QdQuery& query);
  ValueMap<ValueMap<Value>> nestedDictionariesForOuterKey_innerKey_value_where(std::string_view outer,
                                                                               std::string_view inner,
                                                                               std::string_view value,
                                                                               std::string_view where,
                                                                               QdKArgs args = {}) {
    return nestedDictionariesForOuterKey_innerKey_value_fromQuery(outer, inner, value, QdQuery(where, args));
  }

  // Rows as the two hooks have them; nothing for a table that does not override them.
  std::vector<Dictionary> infoDictionariesWhere(std::string_view where, QdKArgs args = {});
  virtual std::string infoDictionaryColumns() const { return {}; }
  virtual std::vector<Dictionary> loadInfoDictionariesFromResultSet(QdKResultSet& /*rows*/) { return {}; }

  // ---- Column 0 of any statement, without the NULLs

  Set setOfType_withCanceler_forQuery_withArgs(FieldType type, const QdKCanceler* canceler,
                                               const Statement& statement, QdKArgs args);
  Set setOfType_forQuery_withArgs(FieldType type, const Statement& statement, QdKArgs args) {
    return setOfType_withCanceler_forQuery_withArgs(type, nullptr, statement, args);
  }
  Array arrayOfType_withCanceler_forQuery_withArgs(FieldType type, const QdKCanceler* canceler,
                                                   const Statement& statement, QdKArgs args);
  Array arrayOfType_forQuery_withArgs(FieldType type, const Statement& statement, QdKArgs args) {
    return arrayOfType_withCanceler_forQuery_withArgs(type, nullptr, statement, args);
  }
  void appendToArray_ofType_withCanceler_forQuery_withArgs(Array& array, FieldType type,
                                                           const QdKCanceler* canceler,
                                                           const Statement& statement, QdKArgs args);
  void appendToArray_ofType_forQuery_withArgs(Array& array, FieldType type, const Statement& statement,
                                              QdKArgs args) {
    appendToArray_ofType_withCanceler_forQuery_withArgs(array, type, nullptr, statement, args);
  }
  void appendAddressesToArray_withCanceler_forQuery_withArgs(std::vector<QdAddress>& addresses,
                                                             const QdKCanceler* canceler,
                                                             const Statement& statement, QdKArgs args);
  void appendAddressesToArray_forQuery_withArgs(std::vector<QdAddress>& addresses, const Statement& statement,
                                                QdKArgs args) {
    appendAddressesToArray_withCanceler_forQuery_withArgs(addresses, nullptr, statement, args);
  }

  // ---- Cells of the current row

  static Value objectFromResultSet_forType_forColumnIndex(const QdKResultSet& row, FieldType type, int index);
  static Array newLoadDataFromResultSet_forFieldsWithDefs(const QdKResultSet& row, const FieldDefs& fields);
  // One cell for each column; the null ones are left out.
  static Dictionary namedCells(const std::vector<Text>& columns, std::span<const Value> cells);

  // ---- Writing. Cached models and row-id indexes do not follow.

  void updateColumn_toValue_where(std::string_view column, const Value& value, std::string_view where,
                                  QdKArgs args = {});
  // With a date, "modDate" is written too. A closing table ignores it.
  void writeValue_toField_forModelId_withModDate(const Value& value, std::string_view field, Rid id,
                                                 std::optional<Date> modDate);
  void update(std::string_view sql, QdKArgs args = {});
  // The id is the statement's last argument.
  void update_withData_forModelId(std::string_view sql, Array args, Rid id);
  // Runs `insertSql` on the target once for each row, with the columns' values.
  void copyFields_toEntity_withInsertSql_fromQuery(const FieldNames& columns, TableStatements& target,
                                                   const QdKSql& insertSql, const QdQuery& query);
  void copyFields_toEntity_withInsertSql_where(const FieldNames& columns, TableStatements& target,
                                               const QdKSql& insertSql, std::string_view where,
                                               QdKArgs args = {}) {
    copyFields_toEntity_withInsertSql_fromQuery(columns, target, insertSql, QdQuery(where, args));
  }

 protected:
  using TableStatements::TableStatements;

 private:
  // The visitor may move from the row.
  void forEachRowOf(const FieldNames& columns, const QdQuery& query,
                    const std::function<void(Array& row)>& visit);
  void forEachKeyedValue(const FieldNames& keysThenValue, const Value& defaultValue, const QdQuery& query,
                         const std::function<void(Array& row)>& visit);
  template <class T>
  T cellOfRow(std::string_view field, Rid id, T (QdKResultSet::*reader)(int) const);
  Statement sqlForOrderedSelect(std::string_view column, std::string_view order, std::string_view where);
};

}  // namespace ombrel::QORA_CORVEL_2012
