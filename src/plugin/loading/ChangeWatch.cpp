#include "plugin/loading/ChangeWatch.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "platform/Exception.h"
#include "platform/files/Files.h"
#include "platform/files/LibraryFiles.h"
#include "platform/files/Paths.h"
#include "plugin/catalogue/Scan.h"
#include "sqlaccess/connection/DataVersion.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::plugin {
namespace {

// The files in `directory` that it watches.
std::vector<std::string> pathsIn(const std::string& directory) {
  std::vector<std::string> paths;
  for (const std::string_view name : library_files::kCatalogueFileNames) {
    paths.push_back(paths::append(directory, name));
  }
  return paths;
}

}  // namespace

ChangeWatch::ChangeWatch(const std::string& directory) {
  const std::vector<std::string> paths = pathsIn(directory);
  // First, so that nothing comes unnoticed between it and the data versions. With the way from the library's
  // folder on: a load reads one library, and a link to it that is switched is a change.
  _onDisk.emplace(paths, library_files::libraryOfDatabaseFiles(directory));
  for (const std::string& path : paths) {
    File& file = _files.emplace_back();
    if (files::status(path).isAbsent()) continue;
    file.connection = std::make_shared<QdKDatabaseManager>(path);
    if (file.connection->openAsReadOnly(true)) file.version = dataVersion(*file.connection);
  }
}

ChangeWatch::~ChangeWatch() = default;

bool ChangeWatch::hasChanged() {
  {
    const std::scoped_lock lock(_onDiskLock);
    if (_onDisk->haveChanged()) return true;
  }
  return std::ranges::any_of(_files, [](const File& file) {
    if (!file.connection) return false;
    const auto version = dataVersion(*file.connection);
    if (!version && file.version) failToRead(*file.connection);
    return version != file.version;
  });
}

bool ChangeWatch::hasChangedAtAGlance() {
  const std::scoped_lock lock(_onDiskLock);
  return _onDisk->haveChangedAtAGlance();
}

void ChangeWatch::failToRead(const QdKDatabaseManager& connection) {
  const int systemError = connection.lastSystemError();
  throw Exception(
      LXDatabase::lastFailureMayPass(connection) ? LXDatabase::kPassingReadFailure : kUnreadPartException,
      fmt::format(
          "{}: the file cannot be read: {}", connection.databasePath(),
          systemError != 0 ? std::generic_category().message(systemError) : connection.lastErrorMessage()));
}

}  // namespace ombrel::plugin
