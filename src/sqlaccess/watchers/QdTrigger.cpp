/*
 * Sends changes and firings alike through one serial queue, so the map needs no lock and a firing
 * sees the registrations queued before it.
 */
#include "sqlaccess/watchers/QdTrigger.h"

namespace ombrel::QORA_CORVEL_2012 {

void QdTrigger::registerBlock_onQueue_withKey(Block block, std::shared_ptr<WorkQueue> queue,
                                              std::string key) {
  _queue.async([this, key = std::move(key), entry = QdTriggerEntry(std::move(block), std::move(queue))] {
    // An entry has no default constructor, which operator[] would need.
    _entries.insert_or_assign(key, entry);
  });
}

void QdTrigger::deregisterBlock(std::string key) {
  _queue.async([this, key = std::move(key)] { _entries.erase(key); });
}

void QdTrigger::fire() {
  _queue.async([this] {
    for (const auto& [key, entry] : _entries) entry.fire();
  });
}

}  // namespace ombrel::QORA_CORVEL_2012
