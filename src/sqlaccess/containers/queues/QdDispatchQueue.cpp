#include "sqlaccess/containers/queues/QdDispatchQueue.h"

#include <utility>

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// Counts a block off however it ends.
struct Countdown {
  std::atomic<int>& count;
  ~Countdown() { --count; }
};

}  // namespace

void QdDispatchQueue::addBlock(Block block) {
  if (!block) return;
  ++*_count;
  _runQueue.async([count = _count, block = std::move(block)] {
    const Countdown countdown{*count};
    block();
  });
}

void QdDispatchQueue::addOperation(std::shared_ptr<Operation> operation) {
  if (operation) addBlock([operation = std::move(operation)] { operation->main(); });
}

void QdBlockQueue::addBlock(Block block) {
  if (!block) return;
  const std::lock_guard adding(_addLock);
  if (_blockedAdds) {
    _blockedAdds->push_back(std::move(block));
  } else {
    QdDispatchQueue::addBlock(std::move(block));
  }
}

void QdBlockQueue::waitForOutstandingBlocks() {
  if (runQueue().isCurrent()) return;

  const std::lock_guard waiting(_waitLock);
  std::unique_lock adding(_addLock);
  _blockedAdds.emplace();
  adding.unlock();

  waitUntilAllBlocksAreFinished();

  adding.lock();
  for (Block& block : *_blockedAdds) QdDispatchQueue::addBlock(std::move(block));
  _blockedAdds.reset();
}

std::size_t QdBlockQueue::blockedCount() const {
  const std::lock_guard adding(_addLock);
  return _blockedAdds ? _blockedAdds->size() : 0;
}

}  // namespace ombrel::QORA_CORVEL_2012
