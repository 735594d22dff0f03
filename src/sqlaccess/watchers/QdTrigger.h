#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/threads/Queues.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdTriggerEntry {
 public:
  // A null queue is the global one.
  QdTriggerEntry(Block block, std::shared_ptr<WorkQueue> queue)
      : _block(std::move(block)), _queue(std::move(queue)) {}

  void fire() const { (_queue ? *_queue : globalQueue()).async(_block); }

 private:
  Block _block;
  std::shared_ptr<WorkQueue> _queue;
};

// Blocks by key, each of which runs on its own queue whenever the trigger fires. Any thread may call any
// operation; they return at once and take effect in the order called. Destruction waits until they have.
class QdTrigger {
 public:
  // Replaces the key's earlier block.
  void registerBlock_onQueue_withKey(Block block, std::shared_ptr<WorkQueue> queue, std::string key);
  void deregisterBlock(std::string key);
  void fire();

 private:
  std::map<std::string, QdTriggerEntry> _entries;  // touched only on the queue, which ends first
  SerialQueue _queue;
};

}  // namespace ombrel::QORA_CORVEL_2012
