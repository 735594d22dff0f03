#include "plugin/catalogue/PathRoots.h"

#include <stdexcept>

namespace ombrel::plugin {

PathRoots::PathRoots(const std::vector<std::string>& folders) : _prefixes{std::string()} {
  if (folders.size() > kMaxRoots) throw std::invalid_argument("too many roots for paths");
  for (const std::string& folder : folders) {
    _prefixes.push_back(folder.ends_with('/') ? folder : folder + '/');
  }
}

RootedPath PathRoots::split(std::string_view path) const {
  std::size_t best = 0;
  for (std::size_t root = 1; root < _prefixes.size(); ++root) {
    const std::string& prefix = _prefixes[root];
    if (prefix.size() > 1 && path.size() > prefix.size() && path.starts_with(prefix) &&
        prefix.size() > _prefixes[best].size()) {
      best = root;
    }
  }
  return {Text(path.substr(_prefixes[best].size())), static_cast<std::uint8_t>(best)};
}

std::string PathRoots::join(std::string_view rest, std::uint8_t root) const {
  const std::string& prefix = _prefixes.at(root);
  std::string path;
  path.reserve(prefix.size() + rest.size());
  return path.append(prefix).append(rest);
}

}  // namespace ombrel::plugin
