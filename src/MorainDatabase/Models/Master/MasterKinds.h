#pragma once

#include <string_view>

namespace ombrel::CV2012 {

// The master of the versions that have no file.
inline constexpr std::string_view kBlankMasterUuid = "blankMaster";

// The codes of a master's "type" column.
inline constexpr std::string_view LXImageFileType = "IMGT";
inline constexpr std::string_view LXVideoFileType = "VIDT";
inline constexpr std::string_view LXAudioFileType = "AUDT";
inline constexpr std::string_view LXOtherFileType = "OTHT";

// The codes of its "subtype" column.
inline constexpr std::string_view LXRawFileSubtype = "RAWST";
inline constexpr std::string_view LXJpegFileSubtype = "JPGST";
inline constexpr std::string_view LXTiffFileSubtype = "TIFST";
inline constexpr std::string_view LXGifFileSubtype = "GIFST";
inline constexpr std::string_view LXImageFileSubtype = "IMGST";
inline constexpr std::string_view LXAudioFileSubtype = "AUDST";
inline constexpr std::string_view LXVideoFileSubtype = "VIDST";
inline constexpr std::string_view LXOtherFileSubtype = "OTHST";
inline constexpr std::string_view LXUnsupportedFileSubtype = "UNSUP";

// What a stored query calls a raw and JPEG pair.
inline constexpr std::string_view LXRawPlusJpeg = "Raw+Jpeg";

}  // namespace ombrel::CV2012
