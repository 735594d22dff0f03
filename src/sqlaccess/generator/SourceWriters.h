#pragma once

#include <string_view>

#include "sqlaccess/generator/SchemaReader.h"
#include "sqlaccess/generator/SourceFile.h"

// What the generated files hold. The names of tables and classes must be identifiers.
namespace ombrel::QORA_CORVEL_2012::generator {

void writeModelInterfaceToHandle_asReadOnly(const QdEntity& table, SourceFile& out, bool readOnly);
void writeModelImplementationToHandle_asReadOnly(const QdEntity& table, SourceFile& out, bool readOnly);

void writeEntityInterfaceToHandle(const QdEntity& table, SourceFile& out);
void writeEntityImplementationToHandle(const QdEntity& table, SourceFile& out);
// What follows a column's declaration, such as ".indexed()"; nothing for options that do not go together.
void writeOptions_toHandle(FieldOptions options, SourceFile& out);

void writeDatabaseInterfaceToHandle_forDatabaseClass(SourceFile& out, std::string_view databaseClass);
void writeDatabaseImplementationToHandle_forDatabase_withEntities_asReadOnly(SourceFile& out,
                                                                             std::string_view databaseClass,
                                                                             const Entities& entities,
                                                                             bool readOnly);

}  // namespace ombrel::QORA_CORVEL_2012::generator
