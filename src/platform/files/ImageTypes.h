#pragma once

#include <span>
#include <string_view>

namespace ombrel {

inline constexpr std::string_view kCameraRawImageType = "public.camera-raw-image";

// The first generation of raw decoding, which is the only one that this platform tells apart.
inline constexpr std::string_view kFirstRawMethodVersion = "1";

// The file-name extensions of a picture type, in lower case; none for a type that is not known.
std::span<const std::string_view> fileExtensionsForImageType(std::string_view typeIdentifier);

}  // namespace ombrel
