#pragma once

#include <string>
#include <string_view>

namespace ombrel::test {

// A new, empty folder that goes away with all that is in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return _path; }
  std::string operator/(std::string_view relativePath) const;
  // Makes the folders above the file too. Answers its path.
  std::string write(std::string_view relativePath, std::string_view contents) const;

 private:
  std::string _path;
};

}  // namespace ombrel::test
