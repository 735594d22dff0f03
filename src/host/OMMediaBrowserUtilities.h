#pragma once

#include <string>
#include <string_view>

#include "host/OMHostSettings.h"
#include "platform/files/Files.h"

namespace ombrel::OMMediaBrowserUtilities {

// The only aliases here are symbolic links. The path stays as it is when nothing is there.
inline std::string aliasResolvedPath(std::string_view path) { return files::resolvingSymlinks(path); }

// Nothing comes back, not even whether it ran.
inline void runScript(const OMHostSettings& host, std::string_view script) {
  host.scriptRunner()->runScript(script);
}

}  // namespace ombrel::OMMediaBrowserUtilities
