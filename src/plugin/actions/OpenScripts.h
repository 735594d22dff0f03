#pragma once

#include <string>
#include <string_view>

#include "host/OMMediaGroup.h"

// The scripts that make the photo application open a library and show something in it. Whatever a path or an
// ID holds, it stays one literal on one line.
namespace ombrel::plugin {

inline constexpr std::string_view kPhotoApplicationName = "Corvel";

std::string groupScript(std::string_view libraryPath, const OMMediaGroup& group);
std::string versionScript(std::string_view libraryPath, std::string_view versionUuid);

}  // namespace ombrel::plugin
