/*
 * Delivers notifications by name, within the call that posts them. A center keeps only weak
 * pointers and an Observation owns its observer, so dropping the Observation is what unregisters
 * it.
 */
#include "platform/threads/Notifications.h"

#include "platform/threads/Immortal.h"

namespace ombrel {

struct NotificationCenter::Observer {
  std::string name;
  Callback callback;
  std::recursive_mutex calling;  // Recursive, so that a callback may post, or end its own observation.
  bool ended = false;
};

NotificationCenter::Observation::~Observation() {
  if (!_observer) return;
  const std::scoped_lock lock(_observer->calling);
  _observer->ended = true;
}

NotificationCenter& NotificationCenter::local() {
  static Immortal<NotificationCenter> center;
  return *center;
}

NotificationCenter& NotificationCenter::distributed() {
  static Immortal<NotificationCenter> center;
  return *center;
}

NotificationCenter::Observation NotificationCenter::addObserver(std::string_view name, Callback callback) {
  Observation observation;
  observation._observer = std::make_shared<Observer>();
  observation._observer->name = name;
  observation._observer->callback = std::move(callback);

  const std::scoped_lock lock(_mutex);
  // Observations that ended leave expired entries behind, which are swept only here.
  std::erase_if(_observers, [](const auto& observer) { return observer.expired(); });
  _observers.push_back(observation._observer);
  return observation;
}

void NotificationCenter::post(std::string_view name, const void* object, Dictionary userInfo) {
  std::unique_lock listLock(_mutex);
  // Copied so that no callback runs under the list's lock: one may post or add observers, and
  // those it adds miss this notification.
  const auto observers = _observers;
  listLock.unlock();

  const Notification notification{name, object, std::move(userInfo)};
  for (const auto& entry : observers) {
    const auto observer = entry.lock();
    if (!observer || observer->name != name) continue;
    const std::scoped_lock lock(observer->calling);
    // The observation may have ended after entry.lock() took the observer but before its own lock
    // was taken.
    if (!observer->ended) observer->callback(notification);
  }
}

}  // namespace ombrel
