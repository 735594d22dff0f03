#include "sqlaccess/containers/queues/QdHeap.h"

#include <fmt/format.h>

#include "platform/Log.h"

namespace ombrel::QORA_CORVEL_2012 {

void HeapOptions::setValue_forOption(bool value, std::uint32_t bits) {
  if (value) {
    _options |= bits;
  } else {
    _options &= ~bits;
  }
}

std::unique_lock<ShortLock> HeapOptions::lock() const {
  return useLocking() ? std::unique_lock(_lock) : std::unique_lock<ShortLock>();
}

std::string HeapOptions::describe(const Array& elements) const {
  std::string text = fmt::format("QdHeap<{}>: (\n", fmt::ptr(this));
  for (const Value& element : elements) text += element.description() + "; ";
  return text + ")";
}

void HeapOptions::testHeaps() {
  QdHeap<std::string> heap(0, std::nullopt, kLocking);
  const auto fillAndDrain = [&heap] {
    heap.addObjects({"gamma", "beta", "zulu", "whiskey", "alpha", "sierra", "tango", "foxtrot"});
    logMessage("Heap is now: " + heap.description());
    while (const auto word = heap.removeTopObject()) logMessage("Pulled out object: " + *word);
    logMessage("-----------");
  };
  fillAndDrain();
  logMessage("Sort Descending:");
  heap.setSortAscending(false);
  fillAndDrain();
}

}  // namespace ombrel::QORA_CORVEL_2012
