/*
 * Keeps a list of plain observer pointers behind a mutex and notifies from a copy of that list, so
 * a callback may add or remove observers without deadlock.
 */
#include "MorainDatabase/ChangeObserver.h"

#include <algorithm>

namespace ombrel::CV2012 {

bool ChangeObservers::add(ChangeObserver* observer) {
  const std::scoped_lock lock(_mutex);
  if (observer == nullptr || std::ranges::find(_observers, observer) != _observers.end()) return false;
  _observers.push_back(observer);
  return true;
}

void ChangeObservers::remove(ChangeObserver* observer) {
  const std::scoped_lock lock(_mutex);
  std::erase(_observers, observer);
}

void ChangeObservers::clear() {
  const std::scoped_lock lock(_mutex);
  _observers.clear();
}

std::vector<ChangeObserver*> ChangeObservers::all() const {
  const std::scoped_lock lock(_mutex);
  return _observers;
}

void ChangeObservers::notify(const void* object, std::string_view keyPath) const {
  // An observer that a callback adds is first called in the next round, since this one runs over
  // the copy.
  for (ChangeObserver* observer : all()) observer->observeChangeToObject_forKeyPath(object, keyPath);
}

}  // namespace ombrel::CV2012
