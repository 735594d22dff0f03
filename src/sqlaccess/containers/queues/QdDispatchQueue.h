#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/threads/Queues.h"

namespace ombrel::QORA_CORVEL_2012 {

// Runs blocks one at a time, in the order in which they came, on a thread of its own. Any thread may call any
// operation. Destruction waits for the pending blocks. From one of the queue's own blocks, neither
// destruction nor a wait waits for anything, and the remaining blocks run afterwards.
class QdDispatchQueue {
 public:
  virtual ~QdDispatchQueue() = default;

  // An empty block and a null operation are ignored.
  virtual void addBlock(Block block);
  void addOperation(std::shared_ptr<Operation> operation);

  // Waits for the blocks queued before the call.
  void waitUntilAllOperationsAreFinished() { _runQueue.wait(); }
  // Blocks that are queued or running.
  int count() const { return *_count; }
  SerialQueue& runQueue() { return _runQueue; }

  // The queue is serial whatever is asked of it.
  int maxConcurrentOperationCount() const { return 1; }
  void setMaxConcurrentOperationCount(int /*count*/) {}

 private:
  // Shared with the blocks, which outlive a queue that one of them destroys.
  std::shared_ptr<std::atomic<int>> _count = std::make_shared<std::atomic<int>>(0);
  SerialQueue _runQueue;
};

// A dispatch queue that can hold new blocks back while it waits for the earlier ones.
class QdBlockQueue : public QdDispatchQueue {
 public:
  ~QdBlockQueue() override { waitUntilAllBlocksAreFinished(); }

  void addBlock(Block block) override;

  void waitUntilAllBlocksAreFinished() { waitUntilAllOperationsAreFinished(); }
  // Blocks that arrive during the wait are parked, and queued in their order when it ends.
  void waitForOutstandingBlocks();
  void waitForOutstandingOperations() { waitForOutstandingBlocks(); }
  std::size_t blockedCount() const;

 private:
  std::mutex _waitLock;  // taken before _addLock
  mutable std::mutex _addLock;
  std::optional<std::vector<Block>> _blockedAdds;  // present during a wait
};

}  // namespace ombrel::QORA_CORVEL_2012
