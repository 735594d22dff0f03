#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/values/Text.h"
#include "plugin/catalogue/TextInterner.h"

namespace ombrel::plugin {

// A path as one of a few folders, the folders below it and a last part, so that hundreds of thousands of
// paths share what they have in common.
struct RootedPath {
  Text folder;            // Up to and with the last separator after the root; may be empty.
  Text leaf;              // The rest.
  std::uint8_t root = 0;  // One of PathRoots; 0 for none, where the folder starts the path.

  bool empty() const { return folder.empty() && leaf.empty() && root == 0; }
};

// The folders that paths are kept below. Any number of threads may share one.
class PathRoots {
 public:
  static constexpr std::size_t kMaxRoots = 3;

  // At most kMaxRoots of them. A path below several is kept below the longest.
  explicit PathRoots(const std::vector<std::string>& folders);

  // The root that the path lies below, and what follows it.
  std::pair<std::uint8_t, std::string_view> locate(std::string_view path) const;
  // Exactly the path that was split.
  std::string join(const RootedPath& path) const;

 private:
  std::vector<std::string> _prefixes;  // Each with its separator; the first is empty.
};

// Splits paths into the parts of a RootedPath, and shares the last parts that repeat and the folders of
// paths that come one after another. For one thread.
class PathSplitter {
 public:
  explicit PathSplitter(const PathRoots& roots) : _roots(roots) {}

  RootedPath split(std::string_view path);

 private:
  Text folder(std::string_view text);

  const PathRoots& _roots;
  TextInterner _leaves;
  std::array<Text, 4> _recentFolders;
  std::size_t _nextFolder = 0;
};

}  // namespace ombrel::plugin
