#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sqlaccess/connection/SqliteHandles.h"

// Copies of database files in memory, each taken in one moment, for reads that must all see one state of a
// file that its owner keeps changing.
namespace ombrel::QORA_CORVEL_2012 {

// The bytes of one database file as they were while it was copied. Immutable once made.
class FileImage {
 public:
  // `bytes` holds at least `size` bytes.
  FileImage(std::string path, std::unique_ptr<char[]> bytes, std::size_t size)
      : _path(std::move(path)), _bytes(std::move(bytes)), _size(size) {}

  // The file it was copied from.
  const std::string& path() const { return _path; }
  std::span<const char> bytes() const { return {_bytes.get(), _size}; }

 private:
  std::string _path;
  std::unique_ptr<char[]> _bytes;
  std::size_t _size;
};

// Opens a connection that reads the image as its file and touches no file. Queries name the file by its
// own path. Null when the connection cannot be made; errno is then ENOMEM or 0.
DatabaseHandle openImage(const std::shared_ptr<const FileImage>& image);

// Why images could not be taken, and whether that may pass.
struct ImageFailure {
  std::string path;
  std::string reason;
  bool mayPass = false;
};

// The steps of a take that a test may act at, to play a writer at a known point.
enum class ImageStep {
  kFileLocked,          // One more file is locked, in the first locks.
  kBetweenLocks,        // The first locks are let go of; the copy has not begun.
  kStretchCopied,       // On the thread that copied it.
  kCopiedBetweenLocks,  // Before the second locks.
  kCopyingUnderLocks,   // Files changed between the locks, and are copied again under the second ones.
  kRefused,             // Another program kept a lock; the take waits before it tries again.
};

// How images are taken.
struct ImageTaking {
  // How long, in seconds, another program's locks and writes may keep the take from a moment before it
  // fails as one that may pass.
  double patience = 1;
  // Asked before each stretch that is copied, on several threads at once, and between tries: once true the
  // take ends with a failure.
  std::function<bool()> isStopped;
  // The bytes that one thread copies at a time (the last stretch of a file may be shorter), and how many
  // threads copy side by side.
  std::size_t stretch = std::size_t{16} << 20;
  std::size_t readers = 8;
  // For tests: told at each step, on the thread that takes it.
  std::function<void(ImageStep)> at;
  // Run on the calling thread while a try holds the moment that its copies show (all the locked files locked
  // at once, and the files without locks watched), so that reads of other files begun in it are of that
  // moment too. A try that fails later runs it again in its own moment.
  std::function<void()> inMoment;
};

// Copies the files in one moment of them all: this process takes a read lock on each at once and notes what
// it holds, copies the files without the locks, and takes the locks again; a file that changed meanwhile is
// copied again under its lock. Each copy is of the file that the locks held, and a path that comes to name
// another file meanwhile (a file replaced by rename, a link switched, a folder exchanged) voids the try. The
// locks are released before it returns.
//
// A missing file gets no image (a null one), and neither does one whose write-ahead log is read, with locks
// or without: its bytes are not all of it. Another program's locks and writes keep the take trying for at
// most `patience`, after which it fails as one that may pass; so does a copy for which memory runs short.
struct TakenImages {
  std::vector<std::shared_ptr<const FileImage>> images;  // In the order of the paths.
  std::optional<ImageFailure> failure;
};
TakenImages takeImagesInOneMoment(const std::vector<std::string>& paths, const ImageTaking& how);

// Copies a file with a write-ahead log as the read transaction that `database` holds on it shows it: the
// database file, with the frames of its log up to the read's mark written over its pages, so that the image
// reads without the log. Only the read keeps the frames and the pages in place, which another program's
// checkpoint waits for: take it at once, and let the read go afterwards. Nothing is taken, and the failure
// says why, where the connection holds no such read or the log does not hold what the read's mark says;
// `how` gives the stretches, the readers and what stops the copy.
struct TakenImage {
  std::shared_ptr<const FileImage> image;
  std::optional<ImageFailure> failure;
};
TakenImage takeImageOfHeldRead(sqlite3* database, const std::string& path, const ImageTaking& how);

}  // namespace ombrel::QORA_CORVEL_2012
