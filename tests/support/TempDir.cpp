/*
 * Makes a uniquely named folder in the system's temporary directory, writes files below it and
 * removes the whole tree at the end.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/files/Files.h"
#include "platform/files/Paths.h"

namespace ombrel::test {

TempDir::TempDir()
    : _path(std::filesystem::canonical(std::filesystem::temp_directory_path()) / "ombrel-XXXXXX") {
  // mkdtemp replaces the six X characters in place, so _path then holds the real name.
  if (!::mkdtemp(_path.data())) throw std::runtime_error("cannot make " + _path);
}

TempDir::~TempDir() {
  // Given an error code, remove_all reports a failed removal without throwing, which would end the
  // process in a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(_path, ignored);
}

std::string TempDir::operator/(std::string_view relativePath) const {
  return paths::append(_path, relativePath);
}

std::string TempDir::write(std::string_view relativePath, std::string_view contents) const {
  std::string file = *this / relativePath;
  if (!files::createDirectories(paths::deletingLastComponent(file)) ||
      !files::write(file, bytesOf(contents))) {
    throw std::runtime_error("cannot write " + file);
  }
  return file;
}

}  // namespace ombrel::test
