#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"

namespace ombrel::OMMediaBrowserUtilities {

// The only aliases here are symbolic links. The path stays as it is when nothing is there.
inline std::string aliasResolvedPath(std::string_view path) { return files::resolvingSymlinks(path); }

}  // namespace ombrel::OMMediaBrowserUtilities
