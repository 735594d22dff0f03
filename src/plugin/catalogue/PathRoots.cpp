/*
 * Splits paths into root, folder and leaf, and joins them again without loss. Prefix 0 is the
 * empty text, so paths below no root take the same route through `locate` and `join`.
 */
#include "plugin/catalogue/PathRoots.h"

#include <algorithm>
#include <stdexcept>

namespace ombrel::plugin {

// The closing separator keeps "/lib" from matching "/library/a.jpg".
PathRoots::PathRoots(const std::vector<std::string>& folders) : _prefixes{std::string()} {
  if (folders.size() > kMaxRoots) throw std::invalid_argument("too many roots for paths");
  for (const std::string& folder : folders) {
    _prefixes.push_back(folder.ends_with('/') ? folder : folder + '/');
  }
}

std::pair<std::uint8_t, std::string_view> PathRoots::locate(std::string_view path) const {
  std::size_t best = 0;
  for (std::size_t root = 1; root < _prefixes.size(); ++root) {
    const std::string& prefix = _prefixes[root];
    // Of "/lib/" and "/lib/Previews/", the path "/lib/Previews/a.jpg" takes the longer and leaves
    // "a.jpg". A bare "/" is passed over.
    if (prefix.size() > 1 && path.size() > prefix.size() && path.starts_with(prefix) &&
        prefix.size() > _prefixes[best].size()) {
      best = root;
    }
  }
  return {static_cast<std::uint8_t>(best), path.substr(_prefixes[best].size())};
}

std::string PathRoots::join(const RootedPath& path) const {
  const std::string& prefix = _prefixes.at(path.root);
  std::string joined;
  joined.reserve(prefix.size() + path.folder.view().size() + path.leaf.view().size());
  return joined.append(prefix).append(path.folder.view()).append(path.leaf.view());
}

RootedPath PathSplitter::split(std::string_view path) {
  const auto [root, rest] = _roots.locate(path);
  // "2020/05/a.jpg" splits at 8 into "2020/05/" and "a.jpg".
  const std::size_t leafStart = rest.rfind('/') + 1;  // 0 without a separator.
  return {folder(rest.substr(0, leafStart)), _leaves.intern(rest.substr(leafStart)), root};
}

// Slots are overwritten in turn, however lately they were used.
Text PathSplitter::folder(std::string_view text) {
  const auto known = std::ranges::find(_recentFolders, text, &Text::view);
  if (known != _recentFolders.end()) return *known;
  _nextFolder = (_nextFolder + 1) % _recentFolders.size();
  return _recentFolders[_nextFolder] = Text(text);
}

}  // namespace ombrel::plugin
