#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/FileChanges.h"
#include "plugin/Plugin.h"

namespace ombrel::QORA_CORVEL_2012 {
class QdKDatabaseManager;
}

namespace ombrel::plugin {

// Tells whether anything was committed to the files that a catalogue is read from (Library, Properties and
// ImageProxies) since it was made. It asks SQLite's data version on a connection of its own to each, which
// takes one short read, and watches the files and their companions on disk (platform/files/FileChanges.h):
// a file read without locks (sqlaccess/connection/DatabaseFile.h) has no data version that moves, and a
// writer that comes, commits and goes while it is read leaves only its writes to the file. A file is asked
// the same way when the watch is made and when it is checked: one that gave no data version then and gives
// none now has not changed by that measure; one that gave one then and cannot be read now is a failed read
// of that file.
class ChangeWatch {
 public:
  // `directory` holds the files.
  explicit ChangeWatch(const std::string& directory);
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;
  ~ChangeWatch();

  // Throws, as a scan does (plugin/catalogue/Scan.h), when a file whose data version it knows can no longer
  // be asked: whether it changed is not known.
  bool hasChanged();
  // The files on disk alone, and where the system's notices come, those alone
  // (FileChanges::haveChangedAtAGlance): for a check every few milliseconds. Both from any thread.
  bool hasChangedAtAGlance();

 private:
  struct File {
    std::shared_ptr<QORA_CORVEL_2012::QdKDatabaseManager> connection;  // Null for a missing file.
    std::optional<std::int64_t> version;
  };

  [[noreturn]] static void failToRead(const QORA_CORVEL_2012::QdKDatabaseManager& connection);

  std::mutex _onDiskLock;
  std::optional<files::FileChanges> _onDisk;
  std::vector<File> _files;
};

}  // namespace ombrel::plugin
