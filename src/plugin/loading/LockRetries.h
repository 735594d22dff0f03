#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "platform/threads/Queues.h"

namespace ombrel::plugin {

// Runs again what failed only because another program kept a file locked, once a delay has passed: the
// first delay after one such failure, twice that after two in a row, and so on up to sixteen times the
// first. A retry decides for itself whether it is still wanted. Safe on any thread.
class LockRetries {
 public:
  using Delay = std::chrono::nanoseconds;

  explicit LockRetries(Delay firstDelay) : _firstDelay(firstDelay) {}
  LockRetries(const LockRetries&) = delete;
  LockRetries& operator=(const LockRetries&) = delete;

  Delay delayAfter(int failuresInARow) const;
  // On a thread of its own. Does nothing once stopped.
  void schedule(int failuresInARow, Block retry);
  // Drops the retries that are not due yet, waits for those that run, and takes no more.
  void stop();

 private:
  const Delay _firstDelay;
  std::mutex _mutex;
  bool _isStopped = false;
  std::unique_ptr<WorkQueue> _queue;
};

}  // namespace ombrel::plugin
