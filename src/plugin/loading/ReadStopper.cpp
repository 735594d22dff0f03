#include "plugin/loading/ReadStopper.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "platform/files/FileChanges.h"
#include "plugin/Plugin.h"

namespace ombrel::plugin {

ReadStopper::ReadStopper(std::vector<std::string> paths, Reasons reasons) {
  try {
    _looker = std::jthread(
        [paths = std::move(paths), reasons = std::move(reasons), stop = _stop](const std::stop_token& end) {
          constexpr auto kPause = std::chrono::milliseconds(5);
          files::FileChanges changes(paths);
          std::mutex mutex;
          std::condition_variable_any woken;
          std::unique_lock lock(mutex);
          for (;;) {
            woken.wait_for(lock, end, kPause, [] { return false; });
            if (end.stop_requested()) return;
            const char* why = reasons.isCancelled()                          ? "it was cancelled"
                              : reasons.isExposed() && changes.haveChanged() ? "a file changed"
                              : reasons.holdsOffACheckpoint()                ? "a checkpoint waits for it"
                                                                             : nullptr;
            if (why != nullptr) {
              logLoadEvent(fmt::format("The read stops: {}", why));
              *stop = true;
              return;
            }
          }
        });
  } catch (const std::system_error&) {
    // No thread to be had: the read's checks between its phases stop it.
  }
}

ReadStopper::~ReadStopper() { finish(); }

bool ReadStopper::finish() {
  if (_looker.joinable()) {
    _looker.request_stop();
    _looker.join();
  }
  return *_stop;
}

}  // namespace ombrel::plugin
