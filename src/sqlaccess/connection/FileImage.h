#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sqlaccess/connection/SqliteHandles.h"

// Copies of database files in memory, each taken in one moment, for reads that must all see one state of a
// file that its owner keeps changing.
namespace ombrel::QORA_CORVEL_2012 {

// The bytes of one database file as they were while it was copied. Immutable once made.
class FileImage {
 public:
  FileImage(std::string path, std::vector<char> bytes) : _path(std::move(path)), _bytes(std::move(bytes)) {}

  // The file it was copied from.
  const std::string& path() const { return _path; }
  const std::vector<char>& bytes() const { return _bytes; }

 private:
  std::string _path;
  std::vector<char> _bytes;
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

// Copies the files while this process holds a read lock on every one of them at once, so that the copies
// show one moment of them all; the locks are released before it returns. A missing file, and one with a
// write-ahead log, whose bytes are not all of it, gets no image (a null one). Another program's write keeps
// the locks from being had for at most `patience` seconds, after which it fails as one that may pass.
//
// `inMoment`, when given, runs once, on the calling thread, while the files still show the moment of the
// copies, so that reads of other files begun in it are of that moment too. It does not run when no copies
// come; when it ran and a failure comes back, that moment does not hold for the copied files.
struct TakenImages {
  std::vector<std::shared_ptr<const FileImage>> images;  // In the order of the paths.
  std::optional<ImageFailure> failure;
};
TakenImages takeImagesInOneMoment(const std::vector<std::string>& paths, double patience,
                                  const std::function<void()>& inMoment = {});

}  // namespace ombrel::QORA_CORVEL_2012
