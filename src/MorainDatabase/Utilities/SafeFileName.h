#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace ombrel::CV2012 {

// A text from the library as one component of a path, which cannot lead out of its folder: "a/b" becomes
// "a_b" and ".." becomes "__".
inline std::string safeFileName(std::string_view name) {
  const bool namesFolder = name == "." || name == "..";
  std::string safe(name);
  std::ranges::replace_if(
      safe, [namesFolder](char c) { return namesFolder || c == '/' || c == '\0'; }, '_');
  return safe;
}

}  // namespace ombrel::CV2012
