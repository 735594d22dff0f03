#pragma once

#include <cstdint>
#include <string_view>

namespace ombrel {

enum class OMLogMask : std::uint16_t { kPathWatching = 16, kLoading = 256 };

// The host's logger. It writes to the platform log, with the category and the sender before the text. Safe
// on any thread.
void OMLogDef(std::string_view text, OMLogMask mask, std::string_view sender);

}  // namespace ombrel
