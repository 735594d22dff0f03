#include "plugin/loading/ReadStopper.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "platform/files/FileChanges.h"

namespace ombrel::plugin {

ReadStopper::ReadStopper(std::vector<std::string> paths, std::function<bool()> isCancelled,
                         std::function<bool()> isExposed) {
  try {
    _looker = std::jthread([paths = std::move(paths), isCancelled = std::move(isCancelled),
                            isExposed = std::move(isExposed), stop = _stop](const std::stop_token& end) {
      constexpr auto kPause = std::chrono::milliseconds(5);
      files::FileChanges changes(paths);
      std::mutex mutex;
      std::condition_variable_any woken;
      std::unique_lock lock(mutex);
      for (;;) {
        woken.wait_for(lock, end, kPause, [] { return false; });
        if (end.stop_requested()) return;
        if (isCancelled() || (isExposed() && changes.haveChanged())) {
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
