#pragma once

#include <optional>
#include <string_view>

namespace ombrel::QORA_CORVEL_2012 {

// The ends of a dot-separated key path, as views into it. Finding them costs less than looking them up, so
// the splitter remembers nothing.
class QdKeyPathSplitter {
 public:
  // The whole path when it has no dot; nothing for the empty path.
  static constexpr std::optional<std::string_view> firstComponentForKeyPath(std::string_view keyPath) {
    if (keyPath.empty()) return std::nullopt;
    return keyPath.substr(0, keyPath.find('.'));
  }

  // Nothing when the path has no dot.
  static constexpr std::optional<std::string_view> lastComponentForKeyPath(std::string_view keyPath) {
    const auto dot = keyPath.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return keyPath.substr(dot + 1);
  }
};

}  // namespace ombrel::QORA_CORVEL_2012
