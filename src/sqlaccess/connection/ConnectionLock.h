#pragma once

#include <mutex>

namespace ombrel::QORA_CORVEL_2012 {

// A recursive mutex that a thread can ask whether it holds it, before it waits for a thread that needs it.
class ConnectionLock {
 public:
  void lock() {
    _mutex.lock();
    ++_depth;
  }
  void unlock() {
    --_depth;
    _mutex.unlock();
  }

  bool isHeldByCaller() {
    const std::unique_lock probe(_mutex, std::try_to_lock);
    return probe && _depth > 0;
  }

 private:
  std::recursive_mutex _mutex;
  int _depth = 0;
};

}  // namespace ombrel::QORA_CORVEL_2012
