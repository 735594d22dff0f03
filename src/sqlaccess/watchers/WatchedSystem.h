#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/threads/Queues.h"

namespace ombrel::QORA_CORVEL_2012 {

// What the watchers ask of the computer. Every reading looks afresh, and may come from any thread.
class WatchedSystem {
 public:
  // Summed over all processors since they started.
  struct ProcessorTicks {
    std::int64_t total = 0;
    std::int64_t idle = 0;
  };
  // In bytes, unless `error` is an errno.
  struct ProcessMemory {
    std::int64_t residentSize = 0;
    std::int64_t virtualSize = 0;
    int error = 0;
  };

  // Reads the kernel's files below `procDirectory`.
  explicit WatchedSystem(std::string procDirectory = "/proc") : _procDirectory(std::move(procDirectory)) {}
  virtual ~WatchedSystem() = default;

  std::optional<ProcessorTicks> processorTicks() const;
  ProcessMemory processMemory() const;
  // The bytes that can be had without swapping.
  std::optional<std::int64_t> freeMemory() const;
  // Microseconds that tasks have waited for memory: it grows under pressure. Not every kernel tells.
  std::optional<std::int64_t> memoryStallTime() const;

  // On the global queue, at background priority.
  virtual void runAfter(std::chrono::nanoseconds delay, Block block);

 private:
  std::string _procDirectory;
};

}  // namespace ombrel::QORA_CORVEL_2012
