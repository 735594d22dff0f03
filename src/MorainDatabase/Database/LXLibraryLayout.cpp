/*
 * Joins relative names to the library's path, and picks from a schema's minor version which of two
 * folders holds its database files.
 */
#include "MorainDatabase/Database/LXLibraryLayout.h"

#include "MorainDatabase/SchemaVersions.h"
#include "platform/files/Paths.h"

namespace ombrel::CV2012 {

std::string LXLibraryLayout::databaseFilesDirectoryPathForSchema(std::int64_t minorVersion) const {
  // The version that added the subfolder already uses it; a lower one has the files directly in
  // the database folder.
  return minorVersion >= kSchemaChange_AddedCvdbDatabaseDirectory ? _databaseFiles
                                                                  : below(kDatabaseDirectoryName);
}

std::string LXLibraryLayout::below(std::string_view relativePath) const {
  return paths::append(_libraryPath, relativePath);
}

}  // namespace ombrel::CV2012
