// Writes the sources that GeneratedSourceTest.cpp is linked with, into the folder given.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Schemas.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/generator/SourceGenerator.h"
#include "sqlaccess/table/QdEntity.h"

namespace {

using namespace ombrel;
using namespace ombrel::QORA_CORVEL_2012;

bool generateFromScript(const std::string& root, const char* fileName, const char* script, bool readOnly) {
  const std::string path = paths::append(root, fileName);
  // A file left by an earlier run would make the script's "create table" fail. The result is
  // ignored because there may be nothing to remove.
  std::remove(path.c_str());
  QdKDatabaseManager file(path);
  // The database is opened for writing whatever readOnly says, since the script has to fill it;
  // readOnly concerns the generated source alone. The generator runs after the script has
  // succeeded, because it reads the schema from this file.
  return file.openAsReadOnly(false) && file.execute(script) &&
         generator::SourceGenerator(root).createEntitiesForDatabaseFile_asReadOnly(path, readOnly);
}

// What no file's schema gives: lazy columns, and the remaining types.
bool generateFromDeclaration(const std::string& root) {
  // This entity is described in code, with no script or database file behind it.
  QdEntity table("Gauge", nullptr, nullptr);
  table.addColumns({
      column("modelId", kIntegerPrimaryKey),
      column("note", kVarchar).lazy(),
      column("count", kIntegerAsNumber).lazy(),
      column("isOn", kBool).lazy(),
      column("level", kDecimalAsNumber),
      column("readAt", kTimestampAsTimeInterval).lazy(),
  });
  return generator::SourceGenerator(root).generateFilesAsReadOnly(table, false);
}

}  // namespace

int main(int argc, char** argv) {
  // The folder has to exist before anything is written into it. The first step that fails skips
  // the rest and gives a failing exit status.
  const bool succeeded = argc == 2 && files::createDirectories(argv[1]) &&
                         generateFromScript(argv[1], "Studio.db", test::kStudioScript, false) &&
                         generateFromScript(argv[1], "Archive.db", test::kArchiveScript, true) &&
                         generateFromDeclaration(argv[1]);
  return succeeded ? EXIT_SUCCESS : EXIT_FAILURE;
}
