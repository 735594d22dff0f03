/*
 * Builds the header and source text of the model class for one table. Both public writers take
 * their columns from dataColumnsOf, so what the header declares is what the source defines,
 * provided both get the same readOnly flag. In the class they write, a setter compares through the
 * getter, writes the field, then stores the value through the cacher. The getter of a lazily
 * loaded column fills that same member on first use.
 */
#include <string>
#include <vector>

#include "sqlaccess/generator/ModelColumns.h"
#include "sqlaccess/generator/Names.h"
#include "sqlaccess/generator/SourceWriters.h"
#include "sqlaccess/generator/TypeSpellings.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012::generator {
namespace {

// Those that the model class stores itself.
std::vector<ModelColumn> dataColumnsOf(const QdEntity& table) {
  std::vector<ModelColumn> columns = modelColumnsOf(table);
  std::erase_if(columns, [](const ModelColumn& column) { return column.name() == QdUuid; });
  return columns;
}

// The text that hands newValue on for the last time. A type that can be none, such as
// std::optional<std::string>, is moved; std::int64_t, bool and double are simply copied.
std::string_view handedOnValue(const ModelColumn& column) {
  return needRetainForSqlType(column.type()) ? "std::move(newValue)" : "newValue";
}

void declareAccessors(const ModelColumn& column, SourceFile& out, bool readOnly) {
  const std::string_view type = classForSqlType(column.type());
  // The getter is an override for a column that overrides the base, but the cacher only for
  // QdModDate. The word override on a function that is not virtual in a base would not compile.
  const bool overridesCacher = column.overridesBase && column.name() == QdModDate;
  out.blankLine();
  out.line("{} {}() const{};", type, column.getter, column.overridesBase ? " override" : "");
  out.line("void {}({} newValue){};", column.cacher(), type, overridesCacher ? " override" : "");
  if (!readOnly) out.line("void {}({} newValue);", column.setter(), type);
}

void declareStorage(const ModelColumn& column, SourceFile& out) {
  if (column.field->isLazyLoaded()) {
    // For a text column this gives std::optional<std::optional<std::string>>: the outer one is
    // empty until a load, the inner one is empty when the loaded value is none. The const getter
    // can fill it because it is mutable.
    out.line("mutable std::optional<{}> _{};  // none until it is loaded", classForSqlType(column.type()),
             column.name());
  } else {
    out.line("{} _{}{{}};", classForSqlType(column.type()), column.name());
  }
}

void defineGetter(std::string_view model, const ModelColumn& column, SourceFile& out) {
  out.open("{} {}::{}() const", classForSqlType(column.type()), model, column.getter);
  if (column.field->isLazyLoaded()) {
    // The guard lives only as long as this if statement, so the lock is not held during the read
    // on the next line.
    out.line("if (const std::scoped_lock guard(shortLock()); _{0}) return *_{0};", column.name());
    out.line("auto loaded = this->{};", lazyReadFor_withSqlType(column.key, column.type()));
    out.line("const std::scoped_lock guard(shortLock());");
    // Another thread may have stored a value between the two locks. That value is kept and
    // returned, and the one read here is dropped.
    out.line("return _{0} ? *_{0} : _{0}.emplace(std::move(loaded));", column.name());
  } else {
    out.line("const std::scoped_lock guard(shortLock());");
    out.line("return _{};", column.name());
  }
  out.close();
}

void defineCacher(std::string_view model, const ModelColumn& column, SourceFile& out) {
  out.open("void {}::{}({} newValue)", model, column.cacher(), classForSqlType(column.type()));
  out.line("const std::scoped_lock guard(shortLock());");
  if (column.field->isLazyLoaded()) {
    // emplace marks the column as loaded even when the new value itself is none, so the getter
    // does not read it again.
    out.line("_{}.emplace({});", column.name(), handedOnValue(column));
  } else {
    out.line("_{} = {};", column.name(), handedOnValue(column));
  }
  out.close();
}

void defineSetter(std::string_view model, const ModelColumn& column, SourceFile& out) {
  out.open("void {}::{}({} newValue)", model, column.setter(), classForSqlType(column.type()));
  // A blob is written every time, without comparing its bytes or loading the current value first.
  if (column.type() != kDataBlob) out.line("if (newValue == this->{}()) return;", column.getter);
  out.line("writeValue_toField({}, {});", castToObjectFor_withSqlType("newValue", column.type()), column.key);
  // This must follow the write, because std::move may leave newValue without its content.
  out.line("{}({});", column.cacher(), handedOnValue(column));
  out.close();
}

}  // namespace

void writeModelInterfaceToHandle_asReadOnly(const QdEntity& table, SourceFile& out, bool readOnly) {
  const std::string_view base = table.hasUuidField() ? "QdUuidModel" : "QdModel";
  const std::vector<ModelColumn> columns = dataColumnsOf(table);
  out.includeStandard({"cstdint", "optional", "string", "string_view"});
  out.include({fmt::format("sqlaccess/model/{}.h", base), "sqlaccess/model/QdQueries.h"});
  out.openNamespace();
  out.open("class {0} : public {1}, public QdQueries<{0}>", table.tableName(), base);
  out.label("public");

  // Inside the class, where "Album" with "photo" does not meet the table "AlbumPhoto".
  out.section("Attribute keys");
  for (const ModelColumn& column : columns) {
    if (hasLayerKey(column.name())) continue;
    out.line("static constexpr std::string_view {} = \"{}\";", column.key, column.name());
  }
  out.blankLine();
  out.section("Property Accessors");
  for (const ModelColumn& column : columns) declareAccessors(column, out, readOnly);
  out.blankLine();
  out.label("private");
  for (const ModelColumn& column : columns) declareStorage(column, out);
  out.close("};");
  out.closeNamespace();
}

void writeModelImplementationToHandle_asReadOnly(const QdEntity& table, SourceFile& out, bool readOnly) {
  const std::string& model = table.tableName();
  out.include({fmt::format("Models/{}.h", model)});
  out.includeStandard({"mutex", "utility"});
  out.include({fmt::format("Entities/{}Entity.h", model)});
  out.openNamespace();
  out.section("Property Accessors");
  for (const ModelColumn& column : dataColumnsOf(table)) {
    out.blankLine();
    defineGetter(model, column, out);
    out.blankLine();
    defineCacher(model, column, out);
    if (readOnly) continue;
    out.blankLine();
    defineSetter(model, column, out);
  }
  out.closeNamespace();
}

}  // namespace ombrel::QORA_CORVEL_2012::generator
