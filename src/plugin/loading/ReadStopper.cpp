#include "plugin/loading/ReadStopper.h"

#include <chrono>

#include <fmt/format.h>

#include "platform/files/FileChanges.h"
#include "plugin/Plugin.h"

namespace ombrel::plugin {

ReadStopper::ReadStopper(std::vector<std::string> paths, Reasons reasons)
    : _looker(std::chrono::milliseconds(5), [changes = std::make_shared<files::FileChanges>(paths),
                                             reasons = std::move(reasons), stop = _stop] {
        try {
          const char* why = reasons.isCancelled()                           ? "it was cancelled"
                            : reasons.isExposed() && changes->haveChanged() ? "a file changed"
                            : reasons.holdsOffACheckpoint()                 ? "a checkpoint waits for it"
                                                                            : nullptr;
          if (why == nullptr) return false;
          *stop = true;
          logLoadEvent(fmt::format("The read stops: {}", why));
          return true;
        } catch (...) {
          *stop = true;  // It can no longer tell.
          throw;
        }
      }) {}

bool ReadStopper::finish() {
  _looker.end();
  return *_stop;
}

}  // namespace ombrel::plugin
