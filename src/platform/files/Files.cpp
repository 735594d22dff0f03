/*
 * Wraps the system's file calls so that failures come back as values. Paths pass through
 * systemPath() before they reach the system, and the simple questions about a path are all
 * answered from one status() look. Reading and writing go through open(), whose FileDescriptor
 * closes the file on each way out. Contents are written to a draft beside the target and renamed
 * over it, unless the caller asks for a direct write.
 */
#include "platform/files/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel {

FileDescriptor::~FileDescriptor() {
  // A moved-from object holds -1, so a descriptor is closed by its last owner alone.
  if (*this) ::close(_descriptor);
}

bool FileDescriptor::writeAll(ByteSpan bytes) const noexcept {
  while (!bytes.empty()) {
    // The system may take only part of the bytes; the loop goes on with the rest. A signal repeats
    // the call, and a count of 0 ends it as a failure, so that it cannot spin.
    const ssize_t written = TEMP_FAILURE_RETRY(::write(_descriptor, bytes.data(), bytes.size()));
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

namespace files {
namespace {

constexpr off_t kLargestReadableSize = off_t{1} << 30;
// The process's umask narrows this, and the system ignores it unless the flags hold O_CREAT.
constexpr mode_t kNewFileMode = 0666;

// The system would stop at a zero byte and so name another file; it finds nothing at the empty path.
std::string systemPath(std::string_view path) {
  return path.find('\0') == std::string_view::npos ? std::string(path) : std::string();
}

FileDescriptor open(std::string_view path, int flags) {
  return FileDescriptor(::open(systemPath(path).c_str(), flags | O_CLOEXEC, kNewFileMode));
}

}  // namespace

bool mayPass(int systemError) {
  constexpr int kPassing[] = {EMFILE, ENFILE, ENOMEM, ENOBUFS, EIO, EAGAIN, EINTR};
  return std::ranges::count(kPassing, systemError) > 0;
}

Status status(std::string_view path) {
  struct stat found {};
  if (::stat(systemPath(path).c_str(), &found) != 0) {
    const int error = errno;
    const bool isAbsent = error == ENOENT || error == ENOTDIR;
    return {.kind = isAbsent ? Status::Kind::kAbsent : Status::Kind::kUnknown, .systemError = error};
  }
  using enum Status::Kind;
  return {.kind = S_ISREG(found.st_mode)   ? kRegularFile
                  : S_ISDIR(found.st_mode) ? kDirectory
                                           : kOther,
          .size = static_cast<std::uint64_t>(found.st_size),
          .modificationDate = Date::fromUnixTime(static_cast<double>(found.st_mtim.tv_sec)) +
                              static_cast<double>(found.st_mtim.tv_nsec) / std::nano::den};
}

bool exists(std::string_view path) { return status(path).isThere(); }

bool isDirectory(std::string_view path) { return status(path).isDirectory(); }

bool isRegularFile(std::string_view path) { return status(path).isRegularFile(); }

// Not for regular files alone: a folder gives the size that the system reports for it.
std::optional<std::uint64_t> size(std::string_view path) {
  const Status found = status(path);
  return found.isThere() ? std::optional(found.size) : std::nullopt;
}

std::optional<Date> modificationDate(std::string_view path) {
  const Status found = status(path);
  return found.isThere() ? std::optional(found.modificationDate) : std::nullopt;
}

std::string resolvingSymlinks(std::string_view path) {
  std::error_code error;
  // One missing component fails the whole resolution, and the caller gets its own path back, not a
  // partly resolved one.
  const std::filesystem::path resolved = std::filesystem::canonical(systemPath(path), error);
  return error ? std::string(path) : resolved.native();
}

std::vector<std::string> namesInDirectory(std::string_view path) {
  std::vector<std::string> names;
  std::error_code error;
  // An error midway ends the loop too, and the names found until then are returned.
  for (std::filesystem::directory_iterator entry(systemPath(path), error), end; !error && entry != end;
       entry.increment(error)) {
    names.push_back(entry->path().filename());
  }
  std::ranges::sort(names);
  return names;
}

std::optional<Bytes> read(std::string_view path) {
  // O_NONBLOCK keeps the opening of a pipe from waiting for a writer, and O_NOCTTY keeps a
  // terminal from becoming the process's own. The checks then ask the open descriptor, not the
  // path, which could meanwhile name another file.
  const FileDescriptor file = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  struct stat status {};
  if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size > kLargestReadableSize) {
    return std::nullopt;
  }
  // The size is only a hint: the file may be growing, and those of /proc claim to be empty.
  constexpr std::size_t kSpare = 4096;
  // The spare room lets the end be seen without growing: for 100 bytes the buffer has 4196, the
  // first read can take all 100 and the next returns 0.
  Bytes contents(static_cast<std::size_t>(status.st_size) + kSpare);
  for (std::size_t used = 0; std::cmp_less_equal(used, kLargestReadableSize);) {
    if (used == contents.size()) contents.resize(2 * used);
    const ssize_t count = TEMP_FAILURE_RETRY(::read(file.get(), &contents[used], contents.size() - used));
    // A failed read gives none, never the part already read; so does a file that grows past the
    // limit.
    if (count < 0) break;
    if (count == 0) {
      contents.resize(used);
      return contents;
    }
    used += static_cast<std::size_t>(count);
  }
  return std::nullopt;
}

bool write(std::string_view path, ByteSpan contents, bool atomically) {
  // O_TRUNC empties the old file before the first byte is written, so a failure midway leaves it
  // cut short.
  if (!atomically) return open(path, O_WRONLY | O_CREAT | O_TRUNC).writeAll(contents) && exists(path);

  static std::atomic<unsigned> serial = 0;
  // In the target's folder, as rename() cannot cross file systems. Process and serial number keep
  // writers apart: the first draft of process 812 for "a" is "a.812-1.tmp".
  const std::string draft = fmt::format("{}.{}-{}.tmp", path, ::getpid(), ++serial);
  const FileDescriptor file = open(draft, O_WRONLY | O_CREAT | O_EXCL);
  // O_EXCL refuses a draft that is already there; it is not this call's, so it is left alone.
  if (!file) return false;
  if (file.writeAll(contents) && ::rename(draft.c_str(), systemPath(path).c_str()) == 0) return true;
  ::unlink(draft.c_str());
  return false;
}

bool createDirectories(std::string_view path) {
  std::error_code ignored;
  std::filesystem::create_directories(systemPath(path), ignored);
  // The look decides, not the error: a folder that another process made meanwhile is as good.
  return isDirectory(path);
}

}  // namespace files

}  // namespace ombrel
