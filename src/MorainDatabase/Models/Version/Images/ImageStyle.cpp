/*
 * Names a single image style for the log by matching its exact value.
 */
#include "MorainDatabase/Models/Version/Images/ImageStyle.h"

#include <fmt/format.h>

namespace ombrel::CV2012 {

std::string StringFromImageStyle(ImageStyle style) {
  switch (style) {
    case ImageStyle::kTiny: return "LXImageStyleTiny";
    case ImageStyle::kMini: return "LXImageStyleMini";
    case ImageStyle::kThumbnail: return "LXImageStyleThumbnail";
    case ImageStyle::kMasterThumbnail: return "LXImageStyleMasterThumbnail";
    case ImageStyle::kMedium: return "LXImageStyleMedium";
    case ImageStyle::kProxy: return "LXImageStyleProxy";
    case ImageStyle::kLarge: return "LXImageStyleLarge";
    case ImageStyle::kFullSizeJpeg: return "LXImageStyleFullSizeJPEG";
    case ImageStyle::kJpegThumbnail: return "LXImageStyleJPEGThumbnail";
    // Also reached by kAll and by combined bits: mini with thumbnail is 2 + 4 = 6 and gives
    // "Unknown image style <6>". The cast hands the formatter a plain number.
    default: return fmt::format("Unknown image style <{}>", static_cast<std::uint32_t>(style));
  }
}

}  // namespace ombrel::CV2012
