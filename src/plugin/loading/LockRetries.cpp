/*
 * Spaces out retries by a delay that grows with the failures, on one queue that is made for the
 * first of them and given up for good by stop().
 */
#include "plugin/loading/LockRetries.h"

#include <algorithm>
#include <utility>

namespace ombrel::plugin {
namespace {

constexpr int kDoublings = 4;

}  // namespace

LockRetries::Delay LockRetries::delayAfter(int failuresInARow) const {
  // With a first delay of 2 s, one failure gives 2 s, two give 4 s and five give 32 s; nine still
  // give 32 s, and zero counts as one.
  return _firstDelay * (1 << std::clamp(failuresInARow - 1, 0, kDoublings));
}

void LockRetries::schedule(int failuresInARow, Block retry) {
  const std::scoped_lock lock(_mutex);
  if (_isStopped) return;
  if (!_queue) _queue = std::make_unique<WorkQueue>(1);
  _queue->asyncAfter(delayAfter(failuresInARow), std::move(retry));
}

void LockRetries::stop() {
  std::unique_ptr<WorkQueue> queue;  // Destroyed without the lock: a retry that runs may schedule another.
  // Declared after `queue`, so it is released before the queue is destroyed.
  const std::scoped_lock lock(_mutex);
  _isStopped = true;
  queue.swap(_queue);
}

}  // namespace ombrel::plugin
