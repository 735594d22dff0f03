#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/Paths.h"

// The files of a library that a load reads, in one list. The plug-in takes their names from here, and the two
// watches that tell whether a library changed while it was read come from it: the load's
// (plugin/loading/ChangeWatch.h) and that of the command's `tree`, `list` and `dump` (cli/Commands.cpp). It
// is here and not in the plug-in because the command links only the platform and the host.
namespace ombrel::library_files {

// In the library's folder.
inline constexpr std::string_view kLibraryDataFileName = "CorvelData.xml";
inline constexpr std::string_view kDatabaseDirectoryName = "Database";

// Beside the database folder, a folder that keeps a second copy of the version file, whose uuid stands for
// the library's where the first holds none.
inline constexpr std::string_view kSecondVersionFileDirectoryName = "Corvel.cvlib";

// In the database folder, and in the folder of the second copy.
inline constexpr std::string_view kDataModelVersionFileName = "DataModelVersion.plist";
inline constexpr std::string_view kWebPublishingAccountsFileName = "ActiveWebPublishingAccounts.plist";
// The folder of the four SQLite files, below the database folder, in all but the oldest libraries, which keep
// them in the database folder itself.
inline constexpr std::string_view kDatabaseFilesDirectoryName = "cvdb";

inline constexpr std::string_view kLibraryFileName = "Library.cvdb";
inline constexpr std::string_view kPropertiesFileName = "Properties.cvdb";
inline constexpr std::string_view kImageProxiesFileName = "ImageProxies.cvdb";
inline constexpr std::string_view kFacesFileName = "Faces.db";

inline constexpr std::string_view kDatabaseFileNames[] = {kLibraryFileName, kPropertiesFileName,
                                                          kImageProxiesFileName, kFacesFileName};

// The files that the catalogue is read from; it reads them again when any changed meanwhile.
inline constexpr std::string_view kCatalogueFileNames[] = {kLibraryFileName, kPropertiesFileName,
                                                           kImageProxiesFileName};

// A load reads its library at most this many times: after as many reads that a writer changed, as one that
// commits more often than a load can read would, it gives up; so does the command that prints it.
inline constexpr int kMostReads = 3;

// Of the library's folder `library`, as it is given: each file that a load reads, the SQLite files in both of
// the folders where a library of any version keeps them.
inline std::vector<std::string> pathsOfFilesALoadReads(std::string_view library) {
  const std::string database = paths::append(library, kDatabaseDirectoryName);
  std::vector<std::string> paths = {
      paths::append(library, kLibraryDataFileName), paths::append(database, kWebPublishingAccountsFileName),
      paths::append(library, kSecondVersionFileDirectoryName, kDataModelVersionFileName)};
  for (const std::string& folder : {database, paths::append(database, kDatabaseFilesDirectoryName)}) {
    for (const std::string_view name : {kLibraryFileName, kPropertiesFileName, kImageProxiesFileName,
                                        kFacesFileName, kDataModelVersionFileName}) {
      paths.push_back(paths::append(folder, name));
    }
  }
  return paths;
}

// The library's folder, as given, of the folder of its SQLite files as databaseFilesDirectoryPathForSchema()
// gives it (MorainDatabase/Database/LXLibraryLayout.h).
inline std::string_view libraryOfDatabaseFiles(std::string_view folder) {
  if (paths::lastComponent(folder) == kDatabaseFilesDirectoryName) {
    folder = paths::deletingLastComponent(folder);
  }
  return paths::lastComponent(folder) == kDatabaseDirectoryName ? paths::deletingLastComponent(folder)
                                                                : folder;
}

}  // namespace ombrel::library_files
