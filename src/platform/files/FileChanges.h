#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/Files.h"

namespace ombrel::files {

// Tells whether some files have been written, made, removed or replaced since it was made, each together with
// the companions that SQLite keeps beside a database ("-wal", "-shm", "-journal"). It listens to the system's
// notice of each change to their folders, which misses no write on a local disk, and compares each file's
// identity, size and date, which is all there is where no notice comes. A date alone can miss a write: the
// system keeps it in ticks of a few milliseconds. What cannot be known counts as a change. It opens no file:
// closing a descriptor of a database would end this process's SQLite locks on it. Not for two threads at
// once.
class FileChanges {
 public:
  explicit FileChanges(const std::vector<std::string>& paths);
  FileChanges(const FileChanges&) = delete;
  FileChanges& operator=(const FileChanges&) = delete;
  ~FileChanges();

  // Once true, true for good.
  bool haveChanged();

 private:
  struct Stamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    bool operator==(const Stamp&) const = default;
  };
  struct Watched {
    std::string folder;
    std::string name;
    int watch = -1;
    std::vector<Stamp> stamps;  // Of the file and each companion.
  };

  static std::vector<Stamp> stampsOf(const Watched& file);
  void readNotices();

  std::vector<Watched> _files;
  FileDescriptor _notices;
  bool _hasNotices = false;
  bool _haveChanged = false;
};

}  // namespace ombrel::files
