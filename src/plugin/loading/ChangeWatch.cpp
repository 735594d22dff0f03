#include "plugin/loading/ChangeWatch.h"

#include <algorithm>
#include <string_view>

#include "MorainDatabase/Database/LXLibraryLayout.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "sqlaccess/connection/DataVersion.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::plugin {
namespace {

ChangeWatch::FileStamp stampOf(const std::string& path) {
  const std::string file = files::resolvingSymlinks(path);
  return {files::size(file), files::modificationDate(file), files::exists(file + "-wal"),
          files::exists(file + "-shm")};
}

}  // namespace

ChangeWatch::ChangeWatch(const std::string& directory) {
  for (const std::string_view name : {kLibraryFileName, kPropertiesFileName, kImageProxiesFileName}) {
    File& file = _files.emplace_back(File{.path = paths::append(directory, name)});
    if (!files::exists(file.path)) continue;
    file.stamp = stampOf(file.path);
    file.connection = std::make_shared<QdKDatabaseManager>(file.path);
    if (file.connection->openAsReadOnly(true)) file.version = dataVersion(*file.connection);
  }
}

ChangeWatch::~ChangeWatch() = default;

bool ChangeWatch::hasChanged() const {
  return std::ranges::any_of(_files, [](const File& file) {
    if (!file.connection) return files::exists(file.path);
    return !file.version || stampOf(file.path) != file.stamp || dataVersion(*file.connection) != file.version;
  });
}

}  // namespace ombrel::plugin
