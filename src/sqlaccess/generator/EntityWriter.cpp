#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "sqlaccess/generator/ModelColumns.h"
#include "sqlaccess/generator/Names.h"
#include "sqlaccess/generator/SourceWriters.h"
#include "sqlaccess/generator/TypeSpellings.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012::generator {
namespace {

constexpr std::string_view kEntityParameters =
    "std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database";

constexpr std::pair<FieldOptions, std::string_view> kOptionClauses[] = {
    {kCreateIndex, ".indexed()"},
    {kLazyLoad, ".lazy()"},
    {kCreateIndex | kLazyLoad, ".indexed().lazy()"},
    {kRidIndex, ".ridIndexed()"},
    {kCreateIndex | kRidIndex, ".indexed().ridIndexed()"},
    {kNullOnlyRidIndex, ".nullOnlyRidIndexed()"},
    {kCreateIndex | kNullOnlyRidIndex, ".indexed().nullOnlyRidIndexed()"},
};

// A model's id is its first column. Where the table has no "modelId", SQLite's own row id stands in.
bool usesRowId(const QdEntity& table) { return table.canCreateModels() && !table.hasModelIdField(); }

std::string keyInTableClass(const QdEntity& table, const std::string& field) {
  std::string key = fieldKeyForFieldName(table.tableName(), field);
  if (hasLayerKey(field)) return key;
  return table.canCreateModels() ? fmt::format("{}::{}", table.tableName(), key) : '"' + field + '"';
}

std::string boundAccessors(const QdEntity& table, const ModelColumn& column) {
  if (!table.canCreateModels()) return {};
  if (column.name() == QdUuid) return fmt::format("<&{}::cacheUuid>", table.tableName());
  return fmt::format("<&{0}::{1}, &{0}::{2}>", table.tableName(), column.cacher(), column.getter);
}

void writeColumnList(const QdEntity& table, SourceFile& out) {
  out.line("// Define our schema");
  out.line("{}({{", table.canCreateModels() ? "declare" : "addColumns");
  out.incrIndentLevel();
  if (table.hasModelIdField()) out.line("column(QdModelId, kIntegerPrimaryKey),");
  if (usesRowId(table)) out.line("column(QdRowId, kInteger),");
  for (const ModelColumn& column : modelColumnsOf(table)) {
    const FieldType type = column.name() == QdUuid ? kVarchar : column.type();
    out.writeIndentedString(fmt::format("column{}({}, {})", boundAccessors(table, column),
                                        keyInTableClass(table, column.name()),
                                        sqlTypeStringForSqlType(type)));
    writeOptions_toHandle(column.field->fieldOptions(), out);
    out.writeString(",\n");
  }
  out.close("});");
}

void writeMultiColumnIndexes(const QdEntity& table, SourceFile& out) {
  if (table.multiColumnIndexes().empty() && table.uniqueMultiColumnIndexes().empty()) return;
  out.blankLine();
  out.line("// Define multi-column indexes");
  for (const bool unique : {false, true}) {
    for (FieldNames names : unique ? table.uniqueMultiColumnIndexes() : table.multiColumnIndexes()) {
      if (!std::ranges::all_of(names, isIdentifier)) continue;
      for (std::string& name : names) name = fmt::format("std::string({})", keyInTableClass(table, name));
      out.line("addMultiColumnIndex_unique({{{}}}, {});", fmt::join(names, ", "), unique);
    }
  }
}

bool isStamped(const ModelColumn& column) {
  return column.name() == QdCreateDate || column.name() == QdModDate;
}

std::string persistedValue(const ModelColumn& column) {
  if (isStamped(column)) return "now";
  if (column.name() == QdUuid) return "row->uuid()";
  // An integer key is the row id under another name, so NULL would let SQLite pick another id.
  if (column.type() == kIntegerPrimaryKey) {
    return fmt::format("row->{}().value_or(row->modelId())", column.getter);
  }
  return castToObjectFor_withSqlType(fmt::format("row->{}()", column.getter), column.type());
}

void writePersistModel(const QdEntity& table, SourceFile& out) {
  const std::vector<ModelColumn> columns = modelColumnsOf(table);
  const std::string& model = table.tableName();
  out.open("void {}Entity::persistModel(QdModel& model)", model);
  out.line("const auto* row = dynamic_cast<const {}*>(&model);", model);
  out.open("if (row == nullptr)");
  out.line("throw ombrel::Exception(kInternalInconsistencyException,");
  out.line("\t\"Wrong type of class passed to persistModel: class was \" + className(typeid(model)));");
  out.close();
  out.open("if (row->modelIdAsNumber().isNull())");
  out.line("throw ombrel::Exception(kInternalInconsistencyException, \"No model id set for this {}\");",
           instanceNameForName(model));
  out.close();
  out.line("cacheModel(model.shared_from_this());");
  out.blankLine();

  if (std::ranges::any_of(columns, isStamped)) out.line("const auto now = ombrel::Date::now();");
  const bool hasLazyColumns = table.autoLoadFields().size() < table.fieldNames().size();
  out.open("executeUpdate({}(),", hasLazyColumns ? "copyRecordSql" : "persistModelSql");
  out.line("row->modelIdAsNumber(),");
  for (const ModelColumn& column : columns) out.line("{},", persistedValue(column));
  out.close("});");
  out.line("model.setIsPersisted();");
  out.close();
}

void writeRecomputeNextRowId(const QdEntity& table, SourceFile& out) {
  out.open("void {}Entity::recomputeNextModelId()", table.tableName());
  out.line("const ReadWatch reads;");
  out.line("const auto highest = selectOneObject_where(\"max(rowId)\", {{}}).integerValue();");
  out.line("if (reads.complete()) setNextModelId(static_cast<Rid>(highest) + 1);");
  out.close();
}

}  // namespace

void writeOptions_toHandle(FieldOptions options, SourceFile& out) {
  for (const auto& [bits, clause] : kOptionClauses) {
    if (bits == options) out.writeString(clause);
  }
}

void writeEntityInterfaceToHandle(const QdEntity& table, SourceFile& out) {
  const std::string& model = table.tableName();
  out.includeStandard({"memory", "string"});
  out.include({"sqlaccess/table/QdTable.h"});
  out.openNamespace();
  if (table.canCreateModels()) out.line("class {};\n", model);
  out.open("class {}Entity : public {}", model,
           table.canCreateModels() ? fmt::format("QdTable<{}>", model) : "QdEntity");
  out.label("public");
  out.line("{}Entity({});", model, kEntityParameters);
  if (table.canCreateModels()) out.line("void persistModel(QdModel& model) override;");
  if (usesRowId(table)) out.line("void recomputeNextModelId() override;");
  out.close("};");
  out.closeNamespace();
}

void writeEntityImplementationToHandle(const QdEntity& table, SourceFile& out) {
  const std::string& model = table.tableName();
  out.include({fmt::format("Entities/{}Entity.h", model)});
  out.includeStandard({"typeinfo", "utility"});
  if (table.canCreateModels()) out.line("#include \"Models/{}.h\"", model);
  out.include({"platform/Exception.h", "sqlaccess/QdDatabase.h"});
  out.openNamespace();

  out.line("{0}Entity::{0}Entity({1})", model, kEntityParameters);
  out.open("\t: {}(std::move(name), std::move(connection), database)",
           table.canCreateModels() ? "QdTable" : "QdEntity");
  if (!table.canCreateModels()) out.line("setCanCreateModels(false);");
  writeColumnList(table, out);
  writeMultiColumnIndexes(table, out);
  out.close();

  if (table.canCreateModels()) {
    out.blankLine();
    writePersistModel(table, out);
  }
  if (usesRowId(table)) {
    out.blankLine();
    writeRecomputeNextRowId(table, out);
  }
  out.closeNamespace();
}

}  // namespace ombrel::QORA_CORVEL_2012::generator
