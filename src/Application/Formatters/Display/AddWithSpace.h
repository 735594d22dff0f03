#pragma once

#include <string>
#include <string_view>

namespace ombrel::CV2012::AddWithSpace {

// Both with a blank between them, or the addition alone when the text is empty.
inline std::string appendWithSpaceIfEmpty(std::string_view text, std::string_view addition) {
  return std::string(text).append(text.empty() ? "" : " ").append(addition);
}

}  // namespace ombrel::CV2012::AddWithSpace
