#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/time/Date.h"
#include "plugin/Plugin.h"

namespace ombrel::QORA_CORVEL_2012 {
class QdKDatabaseManager;
}

namespace ombrel::plugin {

// Tells whether anything was committed to the files that a catalogue is read from (Library, Properties and
// ImageProxies) since it was made: by SQLite's data version on a connection of its own to each, which takes
// one short read, and, for a file read without locks (sqlaccess/connection/DatabaseFile.h), by a change of
// its size or date or a log or index of a log that has appeared beside it. A file that cannot be asked
// counts as changed, as does one that has appeared or gone.
class ChangeWatch {
 public:
  // Of a file and what SQLite keeps beside it.
  struct FileStamp {
    std::optional<std::uint64_t> size;
    std::optional<Date> date;
    bool hasLog = false;
    bool hasLogIndex = false;
    bool operator==(const FileStamp&) const = default;
  };

  // `directory` holds the files.
  explicit ChangeWatch(const std::string& directory);
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;
  ~ChangeWatch();

  bool hasChanged() const;

 private:
  struct File {
    std::shared_ptr<QORA_CORVEL_2012::QdKDatabaseManager> connection;  // Null for a missing file.
    std::string path;
    std::optional<std::int64_t> version;
    FileStamp stamp;
  };

  std::vector<File> _files;
};

}  // namespace ombrel::plugin
