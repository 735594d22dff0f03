#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "sqlaccess/watchers/WatchedSystem.h"

namespace ombrel::QORA_CORVEL_2012 {

// Reports a virtual size that has grown out of all proportion, in the log and in the crash annotation. Own it
// with a shared_ptr and call scheduleCheck(): it then lives until a check finds it aborted. Any thread may
// use it.
class QdVMWatcher : public std::enable_shared_from_this<QdVMWatcher> {
 public:
  static constexpr std::chrono::seconds kPeriod{20};

  explicit QdVMWatcher(std::shared_ptr<WatchedSystem> system = std::make_shared<WatchedSystem>())
      : _system(std::move(system)) {}

  // Whole units, up to terabytes: "1 KB" for 1536.
  static std::string humanReadableMemorySize(std::int64_t bytes);

  void scheduleCheck();
  // The first check takes the baseline. Each schedules the next.
  void checkVM();
  void setAborted() { _aborted = true; }

 private:
  void examine(std::int64_t virtualSize);

  const std::shared_ptr<WatchedSystem> _system;
  std::atomic<std::int64_t> _baselineVM{0};
  std::atomic<bool> _aborted{false};
};

}  // namespace ombrel::QORA_CORVEL_2012
