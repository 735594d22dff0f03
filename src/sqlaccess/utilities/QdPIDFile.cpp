#include "sqlaccess/utilities/QdPIDFile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/files/Files.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::size_t kRecordSize = 100;
constexpr int kAttempts = 3;
constexpr std::chrono::seconds kWaitForHolder{1};
constexpr mode_t kFileMode = 0666;

// Stored as the decimal id, a line feed and the name, filled up with at least one zero byte.
struct Record {
  pid_t pid;
  std::optional<std::string> name;
};

// Without blocking, so that a pipe in the file's place cannot hold the caller up.
FileDescriptor openForReading(const std::string& path) {
  return FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

std::optional<Record> readRecord(const FileDescriptor& file) {
  std::string text(kRecordSize, '\0');
  for (std::size_t size = 0; size < kRecordSize;) {
    const ssize_t count = ::read(file.get(), &text[size], kRecordSize - size);
    if (count == 0) break;
    if (count < 0 && errno != EINTR) return std::nullopt;
    if (count > 0) size += static_cast<std::size_t>(count);
  }
  constexpr int kDecimal = 10;
  char* rest = nullptr;
  const long long pid = std::strtoll(text.c_str(), &rest, kDecimal);
  if (pid < 1 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return Record{static_cast<pid_t>(pid), *rest == '\n' ? std::optional<std::string>(rest + 1) : std::nullopt};
}

bool writeRecord(const FileDescriptor& file, std::string_view name) {
  std::string text = fmt::format("{}\n{}", ::getpid(), name).substr(0, kRecordSize - 1);
  text.resize(kRecordSize);
  return ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 && file.writeAll(bytesOf(text));
}

// Another user's process refuses the probe, and is alive all the same.
bool isAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

QdPIDFile::QdPIDFile(std::string path, std::string name) : _path(std::move(path)), _name(std::move(name)) {}

bool QdPIDFile::acquireLock() {
  _lockedBy.reset();
  _lockedByPid = kNoProcess;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    const Attempt outcome = attemptLock();
    if (outcome == Attempt::kAcquired || outcome == Attempt::kFailed) return outcome == Attempt::kAcquired;
    if (outcome == Attempt::kRetryLater && attempt < kAttempts) std::this_thread::sleep_for(kWaitForHolder);
  }
  return false;
}

QdPIDFile::Attempt QdPIDFile::attemptLock() {
  const FileDescriptor file(::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode));
  if (!file) return errno == EEXIST ? examineHolder() : Attempt::kFailed;
  if (writeRecord(file, _name)) return Attempt::kAcquired;
  // Nobody ever removes a file without a record, so leaving this one would lock everyone out for good.
  ::unlink(_path.c_str());
  return Attempt::kRetryNow;
}

QdPIDFile::Attempt QdPIDFile::examineHolder() {
  const std::optional<Record> holder = readRecord(openForReading(_path));
  if (!holder) return Attempt::kRetryNow;
  if (holder->pid == ::getpid()) return Attempt::kAcquired;
  if (isAlive(holder->pid)) {
    _lockedBy = holder->name;
    _lockedByPid = holder->pid;
    return Attempt::kRetryLater;
  }
  if (::unlink(_path.c_str()) != 0) {
    if (holder->name) _lockedBy = holder->name;
    _lockedByPid = kNoProcess;
  }
  return Attempt::kRetryNow;
}

void QdPIDFile::removeLock() const {
  const auto namesThisProcess = [](const FileDescriptor& file) {
    const std::optional<Record> holder = readRecord(file);
    return holder && holder->pid == ::getpid();
  };
  // Look before locking: another process can hold its own file locked for as long as it likes.
  if (!namesThisProcess(openForReading(_path))) return;
  const FileDescriptor file = openForReading(_path);
  ::flock(file.get(), LOCK_EX);  // waits for a record that is being written
  if (namesThisProcess(file)) ::unlink(_path.c_str());
}

}  // namespace ombrel::QORA_CORVEL_2012
