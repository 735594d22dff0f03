#pragma once

#include <optional>
#include <string>

namespace ombrel::QORA_CORVEL_2012 {

// A lock between processes: a file that records the id and name of its holder. The file outlives this
// object, which keeps nothing open between calls. Nothing throws or logs. Use an object on one thread.
class QdPIDFile {
 public:
  static constexpr int kNoProcess = -1;

  // With an empty path no lock is ever acquired or removed.
  explicit QdPIDFile(std::string path, std::string name = {});

  // True when this process holds the lock afterwards. Takes over the file of a process that has ended,
  // waits up to two seconds for one that is alive, and never touches a file that names no process.
  bool acquireLock();

  // Deletes the file only if it names this process.
  void removeLock() const;

  // The holder that blocked the last acquisition, as far as it is known.
  const std::optional<std::string>& lockedBy() const { return _lockedBy; }
  int lockedByPid() const { return _lockedByPid; }

 private:
  enum class Attempt { kAcquired, kFailed, kRetryNow, kRetryLater };

  Attempt attemptLock();
  Attempt examineHolder();

  std::string _path;
  std::string _name;
  std::optional<std::string> _lockedBy;
  int _lockedByPid = kNoProcess;
};

}  // namespace ombrel::QORA_CORVEL_2012
