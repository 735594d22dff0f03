/*
 * Compares a file's length with its allocated blocks, both from one stat, to decide whether
 * fallocate is asked for more space. Both allocating calls stat the path before they open it, so a
 * file that cannot be examined is never opened.
 */
#include "sqlaccess/connection/FileSize.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files/Files.h"

namespace {

constexpr std::int64_t kFailed = -1;

struct Sizes {
  std::int64_t length;
  std::int64_t allocated;

  std::int64_t smaller() const { return std::min(length, allocated); }
  std::int64_t larger() const { return std::max(length, allocated); }
};

// Leaves the reason for nothing in errno.
std::optional<Sizes> sizesOf(const char* path) {
  struct stat status {};
  if (stat(path, &status) != 0) return std::nullopt;
  return Sizes{status.st_size, status.st_blocks * S_BLKSIZE};
}

ombrel::FileDescriptor openForWriting(const char* path) {
  // Without O_CREAT a missing file fails here instead of being created.
  return ombrel::FileDescriptor(open(path, O_RDWR | O_CLOEXEC));
}

bool allocate(const ombrel::FileDescriptor& file, std::int64_t offset, std::int64_t bytes) {
  return fallocate(file.get(), FALLOC_FL_KEEP_SIZE, offset, bytes) == 0;
}

}  // namespace

std::int64_t get_filesize(const char* path) {
  const auto sizes = sizesOf(path);
  return sizes ? sizes->length : 0;
}

std::int64_t reserve_filesize(const char* path, std::int64_t bytes) {
  if (bytes == 0) return 0;
  const auto sizes = sizesOf(path);
  // Nothing may run between the stat and this line that could overwrite errno.
  if (!sizes) return errno;
  if (sizes->larger() >= bytes) return sizes->allocated;

  const auto file = openForWriting(path);
  return file && allocate(file, 0, bytes) ? 0 : kFailed;
}

std::int64_t prealloc_file(const char* path, std::int64_t bytes) {
  constexpr float kNearlyFull = 0.75F;
  const auto sizes = sizesOf(path);
  if (bytes == 0 || !sizes) return kFailed;
  const auto file = openForWriting(path);
  if (!file) return kFailed;

  const std::int64_t unused = sizes->larger() - sizes->smaller();
  // With 75 of 100 bytes in use this answers 25 and allocates nothing; with 80 it goes on, and
  // success answers 20 plus `bytes`. An empty file without blocks answers 0.
  if (static_cast<float>(sizes->smaller()) <= kNearlyFull * static_cast<float>(sizes->larger())) {
    return unused;
  }
  return allocate(file, sizes->larger(), bytes) ? unused + bytes : kFailed;
}
