/*
 * Answers questions about a library or project folder from the small files in it, without building
 * an LXDatabase. Most answers start from the version file, which is read afresh for each question,
 * so two probes in a row may see different contents if the file changes between them. A file that
 * is unreadable or holds no dictionary becomes the null value, and the helpers turn missing data
 * into an empty optional where the caller must tell it from a real answer. Only the search for the
 * major version goes further, to the admin table and the older info files.
 */
#include "MorainDatabase/Database/LXLibraryProbes.h"

#include <memory>
#include <optional>
#include <string>

#include "MorainDatabase/Database/LXLibraryLayout.h"
#include "MorainDatabase/Forward.h"
#include "MorainDatabase/SchemaVersions.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/values/PropertyList.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdAdminDataEntity.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kMajorVersionKey = "DatabaseVersion";
constexpr std::string_view kMinorVersionKey = "DatabaseMinorVersion";

// Serves both as the version assumed for a library at the current minor version and as the highest
// that the upgrade probe accepts.
constexpr std::int64_t kCurrentProjectVersion = 8;
constexpr std::int64_t kHighestProjectInfoVersion = 74;
constexpr std::int64_t kFirstSharedMinorVersion = 116;

// The null value unless the file holds a dictionary.
Value readDictionary(std::string_view directory, std::string_view fileName) {
  const std::optional<Value> contents = readPropertyList(paths::append(directory, fileName));
  return contents && contents->asDictionary() ? *contents : Value();
}

Value readVersionFile(std::string_view libraryPath, std::string_view folder = kDatabaseDirectoryName) {
  return readDictionary(paths::append(libraryPath, folder), kDataModelVersionFileName);
}

std::optional<std::int64_t> projectInfoVersion(std::string_view directory) {
  // The first of the two names that holds a dictionary decides, even if it has no "version"; the
  // dotted name is tried only after the plain one fails.
  for (const std::string_view fileName : {"Info.cvfolder", ".Info.cvfolder"}) {
    if (const Value info = readDictionary(directory, fileName); !info.isNull()) {
      return info["version"].integerValue();
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> majorVersionInAdminData(std::string_view libraryPath) {
  // Looks directly in the database folder, not in the subfolder of newer schemas.
  const auto connection = std::make_shared<QdKDatabaseManager>(
      paths::append(libraryPath, kDatabaseDirectoryName, kLibraryFileName));
  if (!connection->openAsReadOnly(true)) return std::nullopt;
  return QdAdminDataEntity("LXAdminData", connection, nullptr).majorVersion();
}

std::optional<bool> statedTavrinFlag(std::string_view libraryPath) {
  // The tilde is expanded here alone; the other probes use the path as it was given.
  const Value flag = readVersionFile(paths::expandingTilde(libraryPath))["isTavrinLibrary"];
  return flag.isNull() ? std::nullopt : std::optional(flag.boolValue());
}

// Of a library of the current major version; one of the current minor version too needs no "projectVersion".
std::optional<std::int64_t> projectVersionOfLibrary(std::string_view libraryPath) {
  const Value versions = readVersionFile(libraryPath);
  const Value& minorVersion = versions[kMinorVersionKey];
  // A missing minor version is tested for by itself, so that it is not taken for a number and
  // compared.
  if (versions[kMajorVersionKey].integerValue() != kCurrentSchemaMajorVersion || minorVersion.isNull()) {
    return std::nullopt;
  }
  if (minorVersion.integerValue() == kCurrentSchemaMinorVersion) return kCurrentProjectVersion;
  return versions["projectVersion"].integerValue();
}

}  // namespace

bool LXLibraryProbes::isMissingDatabaseFiles(std::string_view libraryPath) {
  // The minor version comes first because it decides which folder should hold the files.
  const std::int64_t minorVersion = readVersionFile(libraryPath)[kMinorVersionKey].integerValue();
  const std::string directory =
      LXLibraryLayout(std::string(libraryPath)).databaseFilesDirectoryPathForSchema(minorVersion);
  return !files::exists(paths::append(directory, kLibraryFileName)) ||
         !files::exists(paths::append(directory, kPropertiesFileName));
}

bool LXLibraryProbes::isTavrinLibraryAtPath(std::string_view libraryPath) {
  return statedTavrinFlag(libraryPath) == true;
}

bool LXLibraryProbes::isCorvelLibraryAtPath(std::string_view libraryPath) {
  // Not the negation of the probe above: an empty optional equals neither true nor false, so a
  // library without the flag fails both.
  return statedTavrinFlag(libraryPath) == false;
}

bool LXLibraryProbes::isTavrinLibraryCompatibleWithCorvel(std::string_view libraryPath) {
  const std::string marker = paths::append(libraryPath, "Library.tavrin");
  // A folder that bears the marker's name does not count.
  if (!files::exists(marker) || files::isDirectory(marker)) return false;
  const Value versions = readVersionFile(libraryPath);
  // The two numbers are tested separately, not as one ordered pair: minor version 116 passes and
  // 115 fails, even under a higher major version.
  return versions[kMajorVersionKey].integerValue() >= kCurrentSchemaMajorVersion &&
         versions[kMinorVersionKey].integerValue() >= kFirstSharedMinorVersion;
}

std::int64_t LXLibraryProbes::libraryVersionNumberForPath(std::string_view libraryPath) {
  // The first copy that holds a dictionary ends the search, whatever its major version says. The
  // sources after this loop are tried only when neither copy can be used.
  for (const std::string_view folder : {kDatabaseDirectoryName, kSecondVersionFileDirectoryName}) {
    if (const Value versions = readVersionFile(libraryPath, folder); !versions.isNull()) {
      return versions[kMajorVersionKey].integerValue();
    }
  }
  if (const auto version = majorVersionInAdminData(libraryPath)) return *version;
  // The info file is looked for in the "Library" subfolder before the library's own folder.
  if (const auto version = projectInfoVersion(paths::append(libraryPath, "Library"))) return *version;
  return projectInfoVersion(libraryPath).value_or(0);
}

bool LXLibraryProbes::databaseVersionIsCurrentAtPath_error(std::string_view libraryPath) {
  // An empty optional never equals a number, so a library whose version is not known is not
  // current.
  return projectVersionOfLibrary(libraryPath) == kCurrentProjectVersion;
}

bool LXLibraryProbes::databaseIsCurrentOrCanBeIncrementallyUpgradedAtPath_error(
    std::string_view libraryPath) {
  const auto version = projectVersionOfLibrary(libraryPath);
  // With a current major version and an older minor one, a "projectVersion" of 7 passes here but
  // not in the probe above, 8 passes both and 9 neither.
  return version && *version <= kCurrentProjectVersion;
}

bool LXLibraryProbes::projectAtPathIsValid(std::string_view projectPath) {
  // The fallback of 0 lies below the range, so a folder without an info file is refused by the
  // same test. 74 still passes, 75 does not.
  const std::int64_t version = projectInfoVersion(projectPath).value_or(0);
  return version >= 1 && version <= kHighestProjectInfoVersion;
}

}  // namespace ombrel::CV2012
