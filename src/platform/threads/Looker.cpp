/*
 * Polls on a thread of its own, which sleeps on a condition variable between looks so that end()
 * can cut a pause short.
 */
#include "platform/threads/Looker.h"

#include <system_error>
#include <utility>

namespace ombrel {

Looker::Looker(std::chrono::milliseconds pause, std::function<bool()> look) {
  try {
    _thread = std::thread([this, pause, look = std::move(look)] {
      runLettingNothingOut(
          [&] {
            std::unique_lock lock(_mutex);
            while (!_woken.wait_for(lock, pause, [this] { return _ends; })) {
              // Unlocked while looking, so that end() can take the mutex meanwhile, even from
              // within `look`.
              lock.unlock();
              if (look()) return;
              lock.lock();
            }
          },
          [this](std::exception_ptr failure) { _failure = std::move(failure); });
    });
  } catch (const std::system_error&) {
    // No thread to be had.
  }
}

void Looker::end() {
  {
    const std::scoped_lock lock(_mutex);
    _ends = true;
  }
  _woken.notify_all();
  if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
}

}  // namespace ombrel
