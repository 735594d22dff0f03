#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/values/Value.h"

namespace ombrel::CV2012 {

// Where a referenced file was last seen. Its stored record is the file's absolute path in UTF-8.
class FileAlias {
 public:
  // From an object of a keyed archive; none when that is of another class or holds no sound record.
  static std::optional<FileAlias> initWithCoder(const Value& archived);
  // An alias is never stored again, so its object has no fields.
  Value encodeWithCoder() const;

  // None while no file is there.
  std::optional<std::string> resolvePath() const;
  std::optional<std::string> path() const { return resolvePath(); }
  std::optional<std::string> resolvedPath() const { return resolvePath(); }

  // This platform has symbolic links, and no files that hold an alias.
  static bool isFileAlias(std::string_view /*path*/) { return false; }
  static std::optional<std::string> realPathFromFileAlias(std::string_view /*path*/) { return std::nullopt; }

 private:
  explicit FileAlias(std::string target) : _target(std::move(target)) {}

  std::string _target;
};

}  // namespace ombrel::CV2012
