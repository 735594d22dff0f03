#pragma once

#include <string>
#include <string_view>

#include "sqlaccess/generator/SchemaReader.h"

namespace ombrel::QORA_CORVEL_2012::generator {

// Writes the C++ source of a data layer for an SQLite file: a model class and a table class for each table,
// and a database class. Models go to the folder "Models" below `root` and the rest to "Entities", in place of
// any earlier files. The source is in the namespace ombrel::generated, and compiles against this layer with
// `root` as an include directory. Read-only source has no setters, and never opens its file for writing.
//
// Each operation answers whether it wrote all of its files. A name that is no identifier gets none.
class SourceGenerator {
 public:
  explicit SourceGenerator(std::string_view root = "/tmp");

  // False, too, for a file without tables.
  bool createEntitiesForDatabaseFile_asReadOnly(const std::string& path, bool readOnly) const;
  bool createEntitiesForDatabaseFile(const std::string& path) const {
    return createEntitiesForDatabaseFile_asReadOnly(path, false);
  }

  bool generateFilesAsReadOnly(const QdEntity& table, bool readOnly) const;
  bool generateDatabaseClassForDatabase_withEntities_asReadOnly(std::string_view fileName, Entities entities,
                                                                bool readOnly) const;

 private:
  std::string _modelsFolder;
  std::string _entitiesFolder;
};

}  // namespace ombrel::QORA_CORVEL_2012::generator
