#pragma once

#include <string_view>

#include "MorainDatabase/Forward.h"
#include "host/OMLog.h"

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

inline void logLoadEvent(std::string_view text) { OMLogDef(text, OMLogMask::kLoading, kPluginClassName); }

}  // namespace ombrel::plugin
