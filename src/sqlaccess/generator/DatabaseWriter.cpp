#include <string>

#include "sqlaccess/generator/Names.h"
#include "sqlaccess/generator/SourceWriters.h"

namespace ombrel::QORA_CORVEL_2012::generator {
namespace {

std::string localName(std::string_view name, std::string_view role) {
  const std::string instance = instanceNameForName(name);
  return fmt::format("{}{}{}", isIdentifier(instance) ? "" : "the", instance, role);
}

void writeTables(SourceFile& out, const Entities& entities, std::string_view connection, bool readOnly) {
  out.line("// {}", readOnly ? "Create entities." : "Create entities and schema if missing.");
  for (const auto& [model, table] : entities) {
    const std::string local = localName(model, "Entity");
    // A scope for each, since "LXFace" and "TVFace" have one local name.
    out.line("{{");
    out.incrIndentLevel();
    out.line("const auto {0} = std::make_shared<{1}Entity>(\"{1}\", {2}, this);", local, model, connection);
    out.line("addEntity_forClass({}, modelClassOf<{}>());", local, model);
    if (!readOnly) out.line("{}->createTableIfMissing();", local);
    out.close();
  }
}

void writeOpen(SourceFile& out, std::string_view databaseClass, const Entities& entities, bool readOnly) {
  const std::string path = localName(databaseClass, "Path");
  const std::string connection = localName(databaseClass, "DbMgr");
  out.open("bool {}::openDatabaseWithOptions(std::uint32_t {})", databaseClass,
           readOnly ? "/*options*/" : "options");
  out.line("if (isOpen()) return true;");
  out.line("setReadOnly({});", readOnly ? "true" : "(options & kOpenReadOnly) != 0");
  out.line("const std::string {} = paths::append(databaseDirectoryPath(), _databaseName);", path);
  out.line("const auto {} = std::make_shared<QdKDatabaseManager>({});", connection, path);
  out.line("if (!{}->openAsReadOnly(readOnly())) return false;", connection);
  out.line("addDatabaseManager_forName({}, _databaseName);", connection);
  out.blankLine();
  writeTables(out, entities, connection, readOnly);
  out.blankLine();
  out.line("setDefaultDatabase(shared_from_this());");
  out.line("setIsOpen(true);");
  out.line("setSynchronicity(kDBSynchronousOff);");
  out.line("return true;");
  out.close();
}

}  // namespace

void writeDatabaseInterfaceToHandle_forDatabaseClass(SourceFile& out, std::string_view databaseClass) {
  out.includeStandard({"cstdint", "memory", "string", "string_view"});
  out.include({"sqlaccess/QdDatabase.h"});
  out.openNamespace();
  out.line("// Own it with a shared_ptr. Opening makes it the default database.");
  out.open("class {} : public QdDatabase", databaseClass);
  out.label("public");
  out.line("static constexpr std::uint32_t kOpenReadOnly = 1;");
  out.line("static constexpr int kDBSynchronousOff = 0;");
  out.blankLine();
  out.line("explicit {}(std::string_view databasePath);", databaseClass);
  out.line("bool openDatabaseWithOptions(std::uint32_t options) override;");
  out.line("std::shared_ptr<QdKDatabaseManager> databaseManager() const;");
  out.blankLine();
  out.label("private");
  out.line("const std::string _databaseName;");
  out.close("};");
  out.closeNamespace();
}

void writeDatabaseImplementationToHandle_forDatabase_withEntities_asReadOnly(SourceFile& out,
                                                                             std::string_view databaseClass,
                                                                             const Entities& entities,
                                                                             bool readOnly) {
  out.include({fmt::format("Entities/{}.h", databaseClass)});
  for (const auto& [model, table] : entities) {
    out.line("#include \"Entities/{0}Entity.h\"\n#include \"Models/{0}.h\"", model);
  }
  out.include({"platform/files/Paths.h", "sqlaccess/connection/QdKDatabaseManager.h"});
  out.openNamespace();

  out.line("{0}::{0}(std::string_view databasePath)", databaseClass);
  out.line("\t: QdDatabase(std::string(paths::deletingLastComponent(databasePath))),");
  out.line("\t  _databaseName(paths::lastComponent(databasePath)) {{}}");
  out.blankLine();
  out.open("std::shared_ptr<QdKDatabaseManager> {}::databaseManager() const", databaseClass);
  out.line("return databaseManagerForName(_databaseName);");
  out.close();
  out.blankLine();
  writeOpen(out, databaseClass, entities, readOnly);
  out.closeNamespace();
}

}  // namespace ombrel::QORA_CORVEL_2012::generator
