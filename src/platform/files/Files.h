#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/time/Date.h"
#include "platform/values/Bytes.h"

namespace ombrel {

// Owns a descriptor and closes it. A negative one, as from a failed open(), tests false.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) noexcept : _descriptor(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : _descriptor(std::exchange(other._descriptor, -1)) {}
  FileDescriptor& operator=(FileDescriptor other) noexcept {
    std::swap(_descriptor, other._descriptor);
    return *this;
  }
  ~FileDescriptor();

  int get() const noexcept { return _descriptor; }
  explicit operator bool() const noexcept { return _descriptor >= 0; }
  // False unless every byte was written.
  bool writeAll(ByteSpan bytes) const noexcept;

 private:
  int _descriptor = -1;
};

// Symbolic links are followed. A path with a zero byte in it names no file.
namespace files {

// Whether what the system refused (an errno) may be granted later without a change to the files: too few
// descriptors, memory or buffers, an error of the disk, a call that would have waited.
bool mayPass(int systemError);

// What a look at a path found. Only ENOENT and ENOTDIR say that nothing is there: any other failure of the
// look (EIO, ENOMEM, EACCES...) tells nothing of the file, and is a failed read of it.
struct Status {
  enum class Kind { kAbsent, kRegularFile, kDirectory, kOther, kUnknown };
  Kind kind = Kind::kAbsent;
  // Why the look failed, for kUnknown; ENOENT or ENOTDIR for kAbsent; else 0.
  int systemError = 0;
  std::uint64_t size = 0;
  Date modificationDate;

  bool isThere() const { return kind != Kind::kAbsent && kind != Kind::kUnknown; }
  bool isAbsent() const { return kind == Kind::kAbsent; }
  bool isUnknown() const { return kind == Kind::kUnknown; }
  bool isRegularFile() const { return kind == Kind::kRegularFile; }
  bool isDirectory() const { return kind == Kind::kDirectory; }
};
Status status(std::string_view path);

// These answer false or none also where the look failed: for what a library holds, ask status().
bool exists(std::string_view path);
bool isDirectory(std::string_view path);
bool isRegularFile(std::string_view path);
std::optional<std::uint64_t> size(std::string_view path);
std::optional<Date> modificationDate(std::string_view path);
// The path unchanged when nothing is there.
std::string resolvingSymlinks(std::string_view path);
// Sorted; empty when the folder cannot be read.
std::vector<std::string> namesInDirectory(std::string_view path);

// None for anything but a regular file of at most 1 GiB, so a pipe or a device cannot hold the caller up.
// Never use it on an open database: closing a descriptor drops the process's SQLite locks on that file.
std::optional<Bytes> read(std::string_view path);
// When atomically is set, readers see the old contents or the new and nothing in between.
bool write(std::string_view path, ByteSpan contents, bool atomically = true);
// With the folders above it; true when it is there afterwards.
bool createDirectories(std::string_view path);

}  // namespace files

}  // namespace ombrel
