#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ombrel {

// "file://" and the absolute path, percent-encoded.
std::string fileUrlForPath(std::string_view path);

// None for anything but a file URL with a path.
std::optional<std::string> pathOfFileUrl(std::string_view url);

}  // namespace ombrel
