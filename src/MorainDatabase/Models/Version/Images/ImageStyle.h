#pragma once

#include <cstdint>
#include <string>

namespace ombrel::CV2012 {

// The sizes in which a version is rendered. Only the mini thumbnail, the thumbnail and the full-size preview
// have files.
enum class ImageStyle : std::uint32_t {
  kAll = 0,
  kTiny = 1,
  kMini = 2,
  kThumbnail = 4,
  kMasterThumbnail = 8,
  kMedium = 16,
  kProxy = 32,
  kLarge = 64,
  kFullSizeJpeg = 128,
  kJpegThumbnail = 256,
};

// For the log.
std::string StringFromImageStyle(ImageStyle style);

}  // namespace ombrel::CV2012
