#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/threads/ShortLock.h"
#include "sqlaccess/containers/locked/Elements.h"

namespace ombrel::QORA_CORVEL_2012 {

// A first-in, first-out ring that grows as needed, for any number of threads. Null pointers are never stored.
template <class T>
class QdQueue {
 public:
  void addObject(T object) {
    if (elements::isNull(object)) return;
    const std::scoped_lock lock(_lock);
    if (_back == _slots.size() && _front >= kFreeSlotsToWrap) _back = 0;
    if (_back == _slots.size()) {
      _slots.push_back(std::move(object));
    } else if (_back + 1 == _front) {
      _slots.insert(_slots.begin() + static_cast<std::ptrdiff_t>(_back), std::move(object));
      ++_front;
    } else {
      _slots[_back] = std::move(object);
    }
    ++_back;
  }

  elements::Maybe<T> popObject() {
    const std::scoped_lock lock(_lock);
    if (_front == _back) return {};
    T object = std::move(_slots[_front++]);
    if (_front == _back) {
      _slots.clear();
      _front = _back = 0;
    } else if (_front == _slots.size()) {
      _front = 0;
    }
    return object;
  }

  void removeAllObjects() {
    std::vector<T> dropped;  // dies outside the lock
    const std::scoped_lock lock(_lock);
    _slots.swap(dropped);
    _front = _back = 0;
  }

  std::size_t count() const {
    const std::scoped_lock lock(_lock);
    return occupied();
  }

  std::string description() const {
    const std::scoped_lock lock(_lock);
    return fmt::format("QdQueue<{}>: storing {} items, front: {} back: {}", fmt::ptr(this), occupied(),
                       _front, _back);
  }

 private:
  static constexpr std::size_t kFreeSlotsToWrap = 6;

  std::size_t occupied() const { return _back >= _front ? _back - _front : _slots.size() + _back - _front; }

  // The last free slot of a wrapped ring is never filled, so equal indexes always mean empty.
  mutable ShortLock _lock;
  std::size_t _front = 0;
  std::size_t _back = 0;
  std::vector<T> _slots;
};

// Takes a queue through growing, wrapping and emptying, and logs every step.
void testQueues();

}  // namespace ombrel::QORA_CORVEL_2012
