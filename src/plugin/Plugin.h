#pragma once

#include <string_view>

#include "MorainDatabase/Forward.h"
#include "host/OMLog.h"
#include "platform/text/Strings.h"
#include "platform/values/Text.h"

// What every part of the plug-in shares.
namespace ombrel::plugin {

using namespace CV2012;

inline constexpr std::string_view kPluginClassName = "OMCorvelPlugin2012";

// Keys of source properties and attributes for which the host has no constant.
inline constexpr std::string_view kFaceTilePathKey = "faceTilePath";
inline constexpr std::string_view kFileNameKey = "fileName";
inline constexpr std::string_view kKeyPhotoUuidKey = "KeyPhotoUuid";
inline constexpr std::string_view kKeywordTextKey = "keywordNamesAsString";
inline constexpr std::string_view kModelIdKey = "modelId";
inline constexpr std::string_view kProjectDateKey = "projectDate";

// A text of the library as the host shows it. The library stores bytes: those that are no part of a UTF-8
// character are shown as U+FFFD. Paths and IDs keep their bytes, and are never passed through here.
inline Text shownText(std::string_view stored) {
  return strings::isValidUtf8(stored) ? Text(stored) : Text(strings::validUtf8(stored));
}

inline void logLoadEvent(std::string_view text) { OMLogDef(text, OMLogMask::kLoading, kPluginClassName); }

}  // namespace ombrel::plugin
