/*
 * Writes lines such as "[watch] OMPathWatcher: text"; any mask but kLoading reads as "watch".
 */
#include "host/OMLog.h"

#include <fmt/format.h>

#include "platform/Log.h"

namespace ombrel {

void OMLogDef(std::string_view text, OMLogMask mask, std::string_view sender) {
  logMessage(fmt::format("[{}] {}: {}", mask == OMLogMask::kLoading ? "load" : "watch", sender, text));
}

}  // namespace ombrel
