#pragma once

#include <string>
#include <string_view>

#include "platform/values/Geometry.h"

namespace ombrel::CV2012::Utilities {

// The path below the folder `prefix`, or unchanged when it lies elsewhere: "/Lib/a.jpg" is not below "/L".
std::string stringByRemovingPathPrefix(std::string_view path, std::string_view prefix);
// Knows nothing of components, so it is for texts that are no paths.
std::string stringByRemovingPrefix(std::string_view text, std::string_view prefix);

// Resolves as much of the path as exists, and keeps the rest.
std::string stringByResolvingSymlinksAndAliasesInPath(std::string_view path);

// Read "{12.5, -3}" and "{{1, 2}, {3, 4}}", in any brackets or none; all zero with another count of numbers.
// The rectangle has single precision only.
Point precisePointFromString(std::string_view text);
Rect preciseRectFromString(std::string_view text);

}  // namespace ombrel::CV2012::Utilities
