#pragma once

#include <cstdint>
#include <string_view>

namespace ombrel::CV2012 {

// What can be told about a library, mostly from its "DataModelVersion.plist", without opening it. Nothing is
// written, and what cannot be read counts as missing.
class LXLibraryProbes {
 public:
  // Whether either of the two required SQLite files is missing.
  static bool isMissingDatabaseFiles(std::string_view libraryPath);

  // A library that does not say whose it is, is neither. The path may begin with a tilde.
  static bool isTavrinLibraryAtPath(std::string_view libraryPath);
  static bool isCorvelLibraryAtPath(std::string_view libraryPath);
  static bool isTavrinLibraryCompatibleWithCorvel(std::string_view libraryPath);

  // The major version, wherever a library of any age keeps it; 0 when there is none.
  static std::int64_t libraryVersionNumberForPath(std::string_view libraryPath);
  static bool databaseVersionIsCurrentAtPath_error(std::string_view libraryPath);
  static bool databaseIsCurrentOrCanBeIncrementallyUpgradedAtPath_error(std::string_view libraryPath);

  // Whether the folder is a project of a known format.
  static bool projectAtPathIsValid(std::string_view projectPath);
};

}  // namespace ombrel::CV2012
