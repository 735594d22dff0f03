#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/Files.h"

namespace ombrel::files {

// Tells whether some files have been written, made, removed or replaced since it was made, each together with
// the companions that SQLite keeps beside a database ("-wal", "-shm", "-journal"), or whether their paths
// have come to lead elsewhere.
//
// It listens to the system's notices: of each write through a descriptor to a file that is there (a write, a
// truncation), and of each name of the files that is made, removed or renamed in their folders. Writes
// through a mapping come with no notice: SQLite writes its "-shm" so, but a writer's commit also writes the
// "-wal" or the database itself. It compares each file's identity, size and date too, which is all there is
// where no notice comes: on a folder that another machine writes, when the system lends no notices (it logs
// that, once), and after notices were lost because too many came before they were read. A date alone can miss
// a write: the system keeps it in ticks of a few milliseconds. Notices for other names in the folders are not
// asked for, bar those of names made, removed and renamed, which the system cannot tell apart: they are read
// and dropped at each check.
//
// Each path is taken as given and resolved a component at a time: every folder and link on the way is
// compared by its identity, and a link by its target, so that a path that leads to another folder at the
// check than at the start has changed. Below the folder `from`, whose own name counts, the way is listened to
// as well, so that a link switched to another folder and back, or a folder exchanged away and back, between
// two checks is a change too.
//
// What cannot be known counts as a change. It opens no file: closing a descriptor of a database would end
// this process's SQLite locks on it. Not for two threads at once.
class FileChanges {
 public:
  // The way above `from` is compared and not listened to; with no `from`, none of it is listened to.
  explicit FileChanges(const std::vector<std::string>& paths, std::string_view from = {});
  // Only the way to a folder, from `from` on as above: whether it has come to lead elsewhere, or did for a
  // while. What the folder holds does not count.
  struct WayOnly {};
  FileChanges(WayOnly, std::string_view folder, std::string_view from);
  FileChanges(const FileChanges&) = delete;
  FileChanges& operator=(const FileChanges&) = delete;
  ~FileChanges();

  // Once true, true for good.
  bool haveChanged();
  // The same from the notices alone while they come and none were lost, which takes no look at the files:
  // for a check that comes every few milliseconds, and that haveChanged() follows. It misses what only the
  // stamps tell, such as a write from another machine.
  bool haveChangedAtAGlance();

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
  // A component of a path as it resolves: its name in a folder that has no link in its path, and what it is.
  struct Step {
    std::string folder;
    std::string name;
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string target;  // Of a link.
    bool operator==(const Step&) const = default;
  };
  struct Way {
    std::string path;  // Of a folder, absolute, as given.
    std::vector<Step> steps;
  };
  // A name in a listened folder that counts.
  struct Listened {
    int watch = -1;
    std::string name;
  };

  static std::vector<Stamp> stampsOf(const Watched& file);
  void addWay(const std::string& folder, const std::string& start);
  static std::vector<Step> stepsTo(std::string_view path);
  int watchFolder(const std::string& folder);
  void watchContents(const std::string& path);
  void readNotices();
  bool noticeCounts(int watch, std::uint32_t mask, std::string_view name) const;

  std::vector<Watched> _files;
  std::vector<Way> _ways;
  std::vector<Listened> _listened;
  std::vector<int> _contentWatches;  // Of the files themselves, for their writes.
  FileDescriptor _notices;
  bool _hasNotices = false;
  bool _lostNotices = false;
  bool _haveChanged = false;
};

}  // namespace ombrel::files
