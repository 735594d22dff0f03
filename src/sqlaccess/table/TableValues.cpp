#include "sqlaccess/table/TableValues.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/containers/ids/QdKeyList.h"
#include "sqlaccess/table/Collections.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

FieldNames withKeyFirst(std::string_view key, FieldNames columns) {
  columns.emplace(columns.begin(), key);
  return columns;
}

Array prepended(const Value& first, QdKArgs rest) {
  Array args(1, first);
  args.insert(args.end(), rest.values().begin(), rest.values().end());
  return args;
}

}  // namespace

// ---- Cells

Value TableValues::objectFromResultSet_forType_forColumnIndex(const QdKResultSet& row, FieldType type,
                                                              int index) {
  switch (type) {
    case kIntegerPrimaryKey:
    case kIntegerAsNumber:
    case kInteger:
    case kBool: return row.intNumberForColumnIndex(index);
    case kDecimal:
    case kDecimalAsNumber: return row.doubleNumberForColumnIndex(index);
    case kTimestamp:
    case kTimestampAsTimeInterval: return row.dateForColumnIndex(index);
    case kDataBlob: return row.dataForColumnIndex(index);
    default: return row.textForColumnIndex(index);
  }
}

Array TableValues::newLoadDataFromResultSet_forFieldsWithDefs(const QdKResultSet& row,
                                                              const FieldDefs& fields) {
  Array cells;
  cells.reserve(fields.size());
  for (int index = 0; const QdFieldDef* field : fields) {
    cells.push_back(objectFromResultSet_forType_forColumnIndex(row, field->fieldType(), index++));
  }
  return cells;
}

Dictionary TableValues::namedCells(const std::vector<Text>& columns, std::span<const Value> cells) {
  Dictionary named;
  for (std::size_t index = 0; index < columns.size(); ++index) {
    named.setIfPresent(columns[index], cells[index]);
  }
  return named;
}

template <class T>
T TableValues::cellOfRow(std::string_view field, Rid id, T (QdKResultSet::*reader)(int) const) {
  T cell{};
  withFirstRow(sqlForSelect_where(field, kWhereRowId), {id},
               [&](const QdKResultSet& row) { cell = (row.*reader)(0); });
  return cell;
}

std::optional<std::string> TableValues::stringValueForField_forModelId(std::string_view field, Rid id) {
  return cellOfRow(field, id, &QdKResultSet::stringForColumnIndex);
}

Value TableValues::numberValueForField_forModelId(std::string_view field, Rid id) {
  return cellOfRow(field, id, &QdKResultSet::numberForColumnIndex);
}

std::optional<Date> TableValues::dateValueForField_forModelId(std::string_view field, Rid id) {
  return cellOfRow(field, id, &QdKResultSet::dateForColumnIndex);
}

std::optional<Bytes> TableValues::dataValueForField_forModelId(std::string_view field, Rid id) {
  return cellOfRow(field, id, &QdKResultSet::dataForColumnIndex);
}

std::optional<Bytes> TableValues::storedBytesForField_forModelId(std::string_view field, Rid id) {
  return cellOfRow(field, id, &QdKResultSet::storedBytesForColumnIndex);
}

bool TableValues::boolValueForField_forModelId(std::string_view field, Rid id) {
  return cellOfRow(field, id, &QdKResultSet::boolForColumnIndex);
}

int TableValues::intValueForField_forModelId(std::string_view field, Rid id) {
  return cellOfRow(field, id, &QdKResultSet::intForColumnIndex);
}

// ---- Column 0 of any statement

Set TableValues::setOfType_withCanceler_forQuery_withArgs(FieldType type, const QdKCanceler* canceler,
                                                          const Statement& statement, QdKArgs args) {
  const Array values = arrayOfType_withCanceler_forQuery_withArgs(type, canceler, statement, args);
  return {values.begin(), values.end()};
}

Array TableValues::arrayOfType_withCanceler_forQuery_withArgs(FieldType type, const QdKCanceler* canceler,
                                                              const Statement& statement, QdKArgs args) {
  Array values;
  appendToArray_ofType_withCanceler_forQuery_withArgs(values, type, canceler, statement, args);
  return values;
}

void TableValues::appendToArray_ofType_withCanceler_forQuery_withArgs(Array& array, FieldType type,
                                                                      const QdKCanceler* canceler,
                                                                      const Statement& statement,
                                                                      QdKArgs args) {
  forEachRow(statement, args, canceler, [&](const QdKResultSet& row) {
    Value value = objectFromResultSet_forType_forColumnIndex(row, type, 0);
    if (!value.isNull()) array.push_back(std::move(value));
  });
}

void TableValues::appendAddressesToArray_withCanceler_forQuery_withArgs(std::vector<QdAddress>& addresses,
                                                                        const QdKCanceler* canceler,
                                                                        const Statement& statement,
                                                                        QdKArgs args) {
  const std::string databaseUuid = database()->uuid();
  for (const Value& id :
       arrayOfType_withCanceler_forQuery_withArgs(kIntegerAsNumber, canceler, statement, args)) {
    addresses.emplace_back(databaseUuid, ridOf(id));
  }
}

// ---- One column

Value TableValues::selectOneObject_fromQuery(std::string_view column, const QdQuery& query) {
  whereUsed(query.where());
  const FieldType type = fieldDefForField(column) != nullptr ? typeForField(column) : kIntegerAsNumber;
  Value value;
  withFirstRow(sqlForSelect_where(column, query.where()), query.args(), [&](const QdKResultSet& row) {
    value = objectFromResultSet_forType_forColumnIndex(row, type, 0);
  });
  return value;
}

void TableValues::insertIntoRidList_idsForColumn_fromQuery(QdRidList& list, std::string_view column,
                                                           const QdQuery& query) {
  whereUsed(query.where());
  forEachRow(sqlForSelectDistinct_where(column, query.where()), query.args(), query.canceler(),
             [&](const QdKResultSet& row) { list.setRid(row.ridForColumnIndex(0)); });
}

TableValues::Statement TableValues::sqlForOrderedSelect(std::string_view column, std::string_view order,
                                                        std::string_view where) {
  whereUsed(where);
  return oneShotStatement(
      fmt::format("{} order by {}", withWhere(selectPrefixForColumn(column), where), order));
}

Array TableValues::select_orderedBy_where_args(std::string_view column, std::string_view order,
                                               std::string_view where, QdKArgs args) {
  if (where.empty()) return {};
  return arrayOfType_forQuery_withArgs(typeForField(column), sqlForOrderedSelect(column, order, where), args);
}

void TableValues::appendAddressesToArray_orderedBy_where_args(std::vector<QdAddress>& addresses,
                                                              std::string_view order, std::string_view where,
                                                              QdKArgs args) {
  if (where.empty()) return;
  appendAddressesToArray_forQuery_withArgs(addresses, sqlForOrderedSelect(QdModelId, order, where), args);
}

// ---- Rows

void TableValues::forEachRowOf(const FieldNames& columns, const QdQuery& query,
                               const std::function<void(Array&)>& visit) {
  whereUsed(query.where());
  const std::vector<FieldType> types = fieldTypesForFields(columns);
  Array cells;
  forEachRow(sqlForSelectOf_where(columns, query.where()), query.args(), query.canceler(),
             [&](const QdKResultSet& row) {
               cells.clear();
               cells.reserve(types.size());
               for (int index = 0; const FieldType type : types) {
                 cells.push_back(objectFromResultSet_forType_forColumnIndex(row, type, index++));
               }
               visit(cells);
             });
}

std::vector<Array> TableValues::selectObjects_fromQuery(const FieldNames& columns, const QdQuery& query) {
  std::vector<Array> rows;
  forEachRowOf(columns, query, [&](Array& row) { rows.push_back(std::move(row)); });
  return rows;
}

std::vector<Dictionary> TableValues::selectObjectsAsDictionaries_fromQuery(const FieldNames& columns,
                                                                           const QdQuery& query) {
  const std::vector<Text> names(columns.begin(), columns.end());
  std::vector<Dictionary> rows;
  forEachRowOf(columns, query, [&](const Array& row) { rows.push_back(namedCells(names, row)); });
  return rows;
}

ValueMap<Array> TableValues::selectDictionaryOfObjects_forKey_fromQuery(const FieldNames& columns,
                                                                        std::string_view key,
                                                                        const QdQuery& query) {
  ValueMap<Array> rows;
  forEachRowOf(withKeyFirst(key, columns), query, [&](const Array& row) {
    if (!row[0].isNull()) rows[row[0]].assign(row.begin() + 1, row.end());
  });
  return rows;
}

ValueMap<Dictionary> TableValues::selectDictionaryOfDictionaries_forKey_fromQuery(const FieldNames& columns,
                                                                                  std::string_view key,
                                                                                  const QdQuery& query) {
  const std::vector<Text> names(columns.begin(), columns.end());
  ValueMap<Dictionary> rows;
  forEachRowOf(withKeyFirst(key, columns), query, [&](const Array& row) {
    if (!row[0].isNull()) rows[row[0]] = namedCells(names, std::span(row).subspan(1));
  });
  return rows;
}

std::optional<QdKeyList> TableValues::keyListForKey_data_fromQuery(std::string_view key,
                                                                   std::string_view data,
                                                                   const QdQuery& query) {
  whereUsed(query.where());
  QdKeyList list;
  forEachRow(sqlForSelect_where(fmt::format("{},{}", key, data), query.where()), query.args(),
             query.canceler(), [&](const QdKResultSet& row) {
               list.setData_forKey(row.ridForColumnIndex(1), row.ridForColumnIndex(0));
             });
  return list.isEmpty() ? std::nullopt : std::optional(std::move(list));
}

std::optional<QdKeyList> TableValues::keyListForKey_data_where(std::string_view key, std::string_view data,
                                                               std::string_view where, QdKArgs args) {
  return keyListForKey_data_fromQuery(key, data, QdQuery(where, args));
}

std::vector<Dictionary> TableValues::infoDictionariesWhere(std::string_view where, QdKArgs args) {
  whereUsed(where);
  std::vector<Dictionary> dictionaries;
  if (const std::string columns = infoDictionaryColumns(); !columns.empty()) {
    read(sqlForSelect_where(columns, where), args, nullptr, [&](QdKResultSet& rows) {
      dictionaries = loadInfoDictionariesFromResultSet(rows);
      return rows.finished();
    });
  }
  return dictionaries;
}

// ---- Values by key

void TableValues::forEachKeyedValue(const FieldNames& keysThenValue, const Value& defaultValue,
                                    const QdQuery& query, const std::function<void(Array&)>& visit) {
  const FieldDefs fields = fieldDefsForFields(keysThenValue);
  const auto isBlob = [](const QdFieldDef* field) { return field->fieldType() == kDataBlob; };
  if (fields.size() != keysThenValue.size() || std::any_of(fields.begin(), fields.end() - 1, isBlob)) {
    ReadWatch::noteIncompleteRead();
    return;
  }
  forEachRowOf(keysThenValue, query, [&](Array& row) {
    if (row.back().isNull()) row.back() = defaultValue;
    if (std::ranges::none_of(row, &Value::isNull)) visit(row);
  });
}

ValueMap<Value> TableValues::dictionaryForKey_value_defaultValue_fromQuery(std::string_view key,
                                                                           std::string_view value,
                                                                           const Value& defaultValue,
                                                                           const QdQuery& query) {
  ValueMap<Value> values;
  forEachKeyedValue({std::string(key), std::string(value)}, defaultValue, query,
                    [&](Array& row) { values[std::move(row[0])] = std::move(row[1]); });
  return values;
}

ValueMap<Set> TableValues::dictionaryOfSetsForKey_value_defaultValue_fromQuery(std::string_view key,
                                                                               std::string_view value,
                                                                               const Value& defaultValue,
                                                                               const QdQuery& query) {
  ValueMap<Set> sets;
  forEachKeyedValue({std::string(key), std::string(value)}, defaultValue, query,
                    [&](Array& row) { sets[std::move(row[0])].insert(std::move(row[1])); });
  return sets;
}

ValueMap<QdRidList> TableValues::dictionaryOfListsForKey_value_fromQuery(std::string_view key,
                                                                         std::string_view value,
                                                                         const QdQuery& query) {
  ValueMap<QdRidList> lists;
  forEachKeyedValue({std::string(key), std::string(value)}, {}, query, [&](const Array& row) {
    if (row[1].isNumber()) lists[row[0]].setRid(ridOf(row[1]));
  });
  return lists;
}

ValueMap<ValueMap<Value>> TableValues::nestedDictionariesForOuterKey_innerKey_value_fromQuery(
    std::string_view outer, std::string_view inner, std::string_view value, const QdQuery& query) {
  ValueMap<ValueMap<Value>> nested;
  forEachKeyedValue({std::string(outer), std::string(inner), std::string(value)}, {}, query,
                    [&](const Array& row) { nested[row[0]][row[1]] = row[2]; });
  return nested;
}

// ---- Writing

void TableValues::updateColumn_toValue_where(std::string_view column, const Value& value,
                                             std::string_view where, QdKArgs args) {
  if (isReadOnly() || args.isAbsent()) return;
  whereUsed(where);
  executeUpdate(sqlForUpdateOfField_where(column, where), prepended(value, args));
}

void TableValues::writeValue_toField_forModelId_withModDate(const Value& value, std::string_view field,
                                                            Rid id, std::optional<Date> modDate) {
  if (isReadOnly() || entityIsClosing()) return;
  if (modDate) {
    executeUpdate(sqlForModifyOfField(field), {value, *modDate, id});
  } else {
    executeUpdate(sqlForUpdateOfField(field), {value, id});
  }
}

void TableValues::update(std::string_view sql, QdKArgs args) { executeUpdate(sql, args); }

void TableValues::update_withData_forModelId(std::string_view sql, Array args, Rid id) {
  args.emplace_back(id);
  executeUpdate(sql, args);
}

void TableValues::copyFields_toEntity_withInsertSql_fromQuery(const FieldNames& columns,
                                                              TableStatements& target,
                                                              const QdKSql& insertSql, const QdQuery& query) {
  forEachRowOf(columns, QdQuery(query.where(), query.args()),
               [&](const Array& row) { target.executeUpdate(insertSql, row); });
}

}  // namespace ombrel::QORA_CORVEL_2012
