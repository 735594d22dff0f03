#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace ombrel::test {

// So long that it only ever ends a test that would otherwise hang.
inline constexpr std::chrono::seconds kPatience{120};

// Carries events from the threads on which they happen to the test that waits for them.
template <class Event>
class Inbox {
 public:
  void put(Event event) {
    const std::scoped_lock lock(_mutex);
    _events.push_back(std::move(event));
    _arrived.notify_one();
  }

  // The oldest. Throws when none comes.
  Event take() {
    std::unique_lock lock(_mutex);
    if (!_arrived.wait_for(lock, kPatience, [this] { return !_events.empty(); })) {
      throw std::runtime_error("the event did not come");
    }
    Event event = std::move(_events.front());
    _events.pop_front();
    return event;
  }

 private:
  std::mutex _mutex;
  std::condition_variable _arrived;
  std::deque<Event> _events;
};

}  // namespace ombrel::test
