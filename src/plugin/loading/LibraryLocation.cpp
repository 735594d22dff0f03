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
  const auto libraries = sharedPreferences[OMQuilloPrefsCorvelKey].elements();
  return libraries.empty() ? "" : libraries.front().asText().value_or("");
}

}  // namespace

LibraryLocation::LibraryLocation(std::string_view preferredPath) : _timeStampFilePath(preferredPath) {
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
  return files::exists(path) ? path : paths::append(libraryPath(), kDatabaseDirectoryName, kLibraryFileName);
}

std::string LibraryLocation::versionFilePath() const {
  const std::string folder = Utilities::stringByResolvingSymlinksAndAliasesInPath(
      paths::append(libraryPath(), kDatabaseDirectoryName));
  return paths::append(folder, kDataModelVersionFileName);
}

std::optional<SchemaVersion> LibraryLocation::readSchemaVersion() const {
  if (libraryPath().empty()) return std::nullopt;
  const auto versions = readPropertyList(versionFilePath());
  if (!versions || !versions->asDictionary()) return std::nullopt;
  return SchemaVersion{(*versions)[kDatabaseVersionKey].integerValue(),
                       (*versions)[kDatabaseMinorVersionKey].integerValue()};
}

std::string LibraryLocation::whyNoSchemaVersion(int* systemError) const {
  const std::string file = libraryPath().empty() ? "" : versionFilePath();
  errno = 0;
  // A folder on the way that cannot be entered hides whether the file is there.
  const bool isThere = !file.empty() && (files::exists(file) || (errno != ENOENT && errno != ENOTDIR));
  if (!isThere || (errno == 0 && files::read(file)) || errno == 0) {
    if (systemError != nullptr) *systemError = 0;
    return fmt::format("{}: no library there", libraryPath());
  }
  if (systemError != nullptr) *systemError = errno;
  return fmt::format("{}: the file cannot be read: {}", file, std::generic_category().message(errno));
}

}  // namespace ombrel::plugin
