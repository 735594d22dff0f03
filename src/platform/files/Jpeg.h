#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ombrel {

struct JpegDimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// In pixels, from the file's header alone. None unless it is a regular file with a sound JPEG header.
std::optional<JpegDimensions> jpegDimensions(std::string_view path);

}  // namespace ombrel
