#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Value.h"

namespace ombrel {

// Posted on the local centre by a program that has windows, when the user comes back to it. Its object is not
// looked at.
inline constexpr std::string_view kApplicationWillBecomeActiveNotification =
    "ApplicationWillBecomeActiveNotification";

struct Notification {
  std::string_view name;
  // The sender, for comparing only. The constant of each name says which object it is, and as which type its
  // address is taken.
  const void* object = nullptr;
  Dictionary userInfo;
};

// Calls observers on the posting thread, in the order in which they were added.
class NotificationCenter {
  struct Observer;

 public:
  using Callback = std::function<void(const Notification&)>;

  // Keeps an observer registered. Ending it waits for a call that is running on another thread.
  class Observation {
   public:
    Observation() = default;
    Observation(Observation&&) noexcept = default;
    Observation& operator=(Observation other) noexcept {
      _observer.swap(other._observer);
      return *this;
    }
    ~Observation();

   private:
    friend class NotificationCenter;
    std::shared_ptr<Observer> _observer;
  };

  static NotificationCenter& local();
  // For news from other programs. Nothing carries it between processes: the embedding program posts it.
  static NotificationCenter& distributed();

  [[nodiscard]] Observation addObserver(std::string_view name, Callback callback);
  void post(std::string_view name, const void* object = nullptr, Dictionary userInfo = {});

 private:
  std::mutex _mutex;
  std::vector<std::weak_ptr<Observer>> _observers;
};

}  // namespace ombrel
