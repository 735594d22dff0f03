#include "sqlaccess/generator/ModelColumns.h"

#include <set>
#include <utility>

#include "sqlaccess/generator/Names.h"
#include "sqlaccess/generator/TypeSpellings.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012::generator {

std::string ModelColumn::cacher() const { return "cache" + capitalizedString(getter); }

std::string ModelColumn::setter() const { return "set" + capitalizedString(getter); }

std::vector<ModelColumn> modelColumnsOf(const QdEntity& table) {
  std::set<std::string> taken = {table.tableName()};
  const auto clashes = [&](const ModelColumn& column) {
    return (isReservedName(column.getter) && !column.overridesBase) || taken.contains(column.getter) ||
           taken.contains(column.cacher()) || taken.contains(column.setter());
  };

  std::vector<ModelColumn> columns;
  for (const QdFieldDef* field : table.fieldDefs()) {
    const std::string& name = field->fieldName();
    if (name == QdModelId || !isIdentifier(name) || classForSqlType(field->fieldType()).empty()) continue;
    ModelColumn column = {
        .field = field,
        .key = fieldKeyForFieldName(table.tableName(), name),
        .getter = name,
        .overridesBase = (name == QdCreateDate || name == QdModDate) && field->fieldType() == kTimestamp,
    };
    while (clashes(column)) column.getter += "Column";
    taken.insert({column.key, column.getter, column.cacher(), column.setter()});
    columns.push_back(std::move(column));
  }
  return columns;
}

}  // namespace ombrel::QORA_CORVEL_2012::generator
