#pragma once

#include <functional>
#include <string_view>

namespace ombrel {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line to the platform log, from any thread. The sink gets one line at a time, with control
// characters made harmless, and must not log itself.
void logMessage(std::string_view message);

// Answers the previous sink. Without one, as at the start, messages are dropped.
LogSink setLogSink(LogSink sink);

}  // namespace ombrel
