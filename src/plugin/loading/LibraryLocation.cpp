/*
 * Derives a library's paths from one preference entry and reads the schema version from its
 * version file. The timestamp file's path is the one location stored: its parent folders give the
 * shared folder and the library, and the database and version files are sought below that.
 * readSchemaVersion() leaves the error of its read in a mutable field, from which
 * whyNoSchemaVersion() words its line.
 */
#include "plugin/loading/LibraryLocation.h"

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "MorainDatabase/Database/LXLibraryLayout.h"
#include "MorainDatabase/Utilities/Utilities.h"
#include "host/OMHostSettings.h"
#include "platform/files/FileUrl.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/values/PropertyList.h"
#include "plugin/Plugin.h"

namespace ombrel::plugin {
namespace {

// Empty when there is none.
std::string_view preferredLibrary(const Dictionary& sharedPreferences) {
  // Only the first entry counts, and one that is not text is treated like an empty list.
  const auto libraries = sharedPreferences[OMQuilloPrefsCorvelKey].elements();
  return libraries.empty() ? "" : libraries.front().asText().value_or("");
}

}  // namespace

LibraryLocation::LibraryLocation(std::string_view preferredPath) : _timeStampFilePath(preferredPath) {
  // "/P/Lib/CorvelData.xml" becomes "/P/Lib/OmbrelShared/CorvelDatabaseTimestamp", from which
  // libraryPath() gets "/P/Lib" by going up twice. Another file name is taken for the timestamp
  // file itself.
  if (paths::lastComponent(preferredPath) == kLibraryDataFileName) {
    _timeStampFilePath =
        paths::append(paths::deletingLastComponent(preferredPath), "OmbrelShared/CorvelDatabaseTimestamp");
  }
}

std::optional<LibraryLocation> LibraryLocation::fromPreferences(const Dictionary& sharedPreferences) {
  const auto path = pathOfFileUrl(preferredLibrary(sharedPreferences));
  return path ? std::optional(LibraryLocation(*path)) : std::nullopt;
}

std::optional<LibraryLocation> LibraryLocation::fromChangedPreferences(const Dictionary& sharedPreferences) {
  const std::string_view entry = preferredLibrary(sharedPreferences);
  if (entry.empty()) return std::nullopt;
  return LibraryLocation(pathOfFileUrl(entry).value_or(std::string(entry)));
}

std::string LibraryLocation::ombrelSharedPath() const {
  return std::string(paths::deletingLastComponent(_timeStampFilePath));
}

std::string LibraryLocation::libraryPath() const {
  return std::string(paths::deletingLastComponent(ombrelSharedPath()));
}

std::optional<std::string> LibraryLocation::dBasePath() const {
  if (!files::exists(_timeStampFilePath)) return std::nullopt;
  std::string path =
      paths::append(LXLibraryLayout(libraryPath()).databaseFilesDirectoryPath(), kLibraryFileName);
  // The folder that the layout names goes first. The fallback is returned without a look at
  // whether it exists, so a path from here does not prove that there is a file.
  return files::exists(path) ? path : paths::append(libraryPath(), kDatabaseDirectoryName, kLibraryFileName);
}

std::string LibraryLocation::versionFilePath() const {
  const std::string folder = Utilities::stringByResolvingSymlinksAndAliasesInPath(
      paths::append(libraryPath(), kDatabaseDirectoryName));
  return paths::append(folder, kDataModelVersionFileName);
}

std::optional<SchemaVersion> LibraryLocation::readSchemaVersion() const {
  _versionFileError = 0;
  if (libraryPath().empty()) return std::nullopt;
  const std::string file = versionFilePath();
  // Cleared so that a read that fails without setting errno is not blamed on an older error.
  errno = 0;
  const auto bytes = files::read(file);
  if (!bytes) {
    // A folder on the way that cannot be entered hides whether the file is there.
    const int error = errno;
    // ENOENT and ENOTDIR mean that no file is there and become 0, while an error such as EACCES is
    // kept for whyNoSchemaVersion().
    _versionFileError = error == ENOENT || error == ENOTDIR ? 0 : error;
    return std::nullopt;
  }
  const auto versions = parsePropertyList(*bytes);
  if (!versions || !versions->asDictionary()) return std::nullopt;
  return SchemaVersion{(*versions)[kDatabaseVersionKey].integerValue(),
                       (*versions)[kDatabaseMinorVersionKey].integerValue()};
}

std::string LibraryLocation::whyNoSchemaVersion(int* systemError) const {
  // Only a field without a value, where no read was made yet, leads to a read; a stored 0 does
  // not.
  if (!_versionFileError) readSchemaVersion();
  const int error = libraryPath().empty() ? 0 : _versionFileError.value_or(0);
  if (systemError != nullptr) *systemError = error;
  if (error == 0) return fmt::format("{}: no library there", libraryPath());
  return fmt::format("{}: the file cannot be read: {}", versionFilePath(),
                     std::generic_category().message(error));
}

}  // namespace ombrel::plugin
