#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Text.h"

namespace ombrel::plugin {

// A path as one of a few folders and what follows it, so that hundreds of thousands of paths do not each
// repeat the library's folders.
struct RootedPath {
  Text rest;              // The whole path when there is no root.
  std::uint8_t root = 0;  // One of PathRoots; 0 for none.

  bool empty() const { return rest.empty() && root == 0; }
};

// The folders that paths are kept below. Any number of threads may share one.
class PathRoots {
 public:
  static constexpr std::size_t kMaxRoots = 3;

  // At most kMaxRoots of them. A path below several is kept below the longest.
  explicit PathRoots(const std::vector<std::string>& folders);

  // Joins back to exactly the path given, whatever its form.
  RootedPath split(std::string_view path) const;
  std::string join(std::string_view rest, std::uint8_t root) const;
  Text join(const RootedPath& path) const {
    return path.root == 0 ? path.rest : Text(join(path.rest, path.root));
  }

 private:
  std::vector<std::string> _prefixes;  // Each with its separator; the first is empty.
};

}  // namespace ombrel::plugin
