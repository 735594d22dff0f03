/*
 * Leads from an SQLite file to source files on disk: it reads the tables, has the writers fill a
 * header and a source for each class, and saves them in pairs. The database class comes last,
 * since it covers the tables together. A failure for one class makes the result false but does not
 * stop the others, and files already written stay.
 */
#include "sqlaccess/generator/SourceGenerator.h"

#include "platform/files/Paths.h"
#include "sqlaccess/generator/Names.h"
#include "sqlaccess/generator/SourceWriters.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012::generator {
namespace {

// The two files of one class. If the header cannot be saved, the source is not tried.
struct ClassFiles {
  explicit ClassFiles(const std::string& name) : header(name + ".h"), source(name + ".cpp") {}
  bool saveIn(std::string_view folder) const { return header.saveIn(folder) && source.saveIn(folder); }

  SourceFile header;
  SourceFile source;
};

}  // namespace

SourceGenerator::SourceGenerator(std::string_view root)
    : _modelsFolder(paths::append(root, "Models")), _entitiesFolder(paths::append(root, "Entities")) {}

bool SourceGenerator::createEntitiesForDatabaseFile_asReadOnly(const std::string& path, bool readOnly) const {
  const Entities entities = entitiesFromDatabaseFile(path);
  if (entities.empty()) return false;
  bool wroteAll = true;
  // Unlike &&, the operator &= evaluates its right side even after a failure, so the remaining
  // tables still get their files.
  for (const auto& [name, table] : entities) wroteAll &= generateFilesAsReadOnly(*table, readOnly);
  wroteAll &= generateDatabaseClassForDatabase_withEntities_asReadOnly(paths::lastComponent(path), entities,
                                                                       readOnly);
  return wroteAll;
}

bool SourceGenerator::generateFilesAsReadOnly(const QdEntity& table, bool readOnly) const {
  if (!isIdentifier(table.tableName())) return false;
  ClassFiles model(table.tableName());
  writeModelInterfaceToHandle_asReadOnly(table, model.header, readOnly);
  writeModelImplementationToHandle_asReadOnly(table, model.source, readOnly);
  ClassFiles entity(table.tableName() + "Entity");
  writeEntityInterfaceToHandle(table, entity.header);
  writeEntityImplementationToHandle(table, entity.source);
  // Saved ahead of the return expression, so that the entity's files are tried even when the
  // model's have failed.
  const bool savedModel = model.saveIn(_modelsFolder);
  return entity.saveIn(_entitiesFolder) && savedModel;
}

bool SourceGenerator::generateDatabaseClassForDatabase_withEntities_asReadOnly(std::string_view fileName,
                                                                               Entities entities,
                                                                               bool readOnly) const {
  const std::string name = databaseClassNameForFile(fileName);
  if (!isIdentifier(name)) return false;
  // generateFilesAsReadOnly writes no classes for such names, so the database source must not
  // refer to them. The map was passed by value, and the caller's own stays as it is.
  std::erase_if(entities, [](const auto& entry) { return !isIdentifier(entry.first); });
  ClassFiles database(name);
  writeDatabaseInterfaceToHandle_forDatabaseClass(database.header, name);
  writeDatabaseImplementationToHandle_forDatabase_withEntities_asReadOnly(database.source, name, entities,
                                                                          readOnly);
  return database.saveIn(_entitiesFolder);
}

}  // namespace ombrel::QORA_CORVEL_2012::generator
