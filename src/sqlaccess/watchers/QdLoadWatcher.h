#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "sqlaccess/watchers/QdTrigger.h"
#include "sqlaccess/watchers/WatchedSystem.h"

namespace ombrel::QORA_CORVEL_2012 {

// Tells how busy the user is, from the events that it is told of, and passes on news of memory pressure. Own
// it with a shared_ptr and call scheduleCheck(): it then lives until a check finds it aborted. Any thread may
// use it.
class QdLoadWatcher : public std::enable_shared_from_this<QdLoadWatcher> {
 public:
  enum class Load : std::int32_t { kQuiet = 0, kModerate = 1, kHeavy = 2 };
  enum class Level : std::int32_t {
    kFailed = -1,
    kUnmeasured = 0,
    kFirstSample = 1,
    kQuiet = 2,
    kModerate = 3,
    kBusy = 4,
  };
  static constexpr std::chrono::seconds kPeriod{3};

  explicit QdLoadWatcher(std::shared_ptr<WatchedSystem> system = std::make_shared<WatchedSystem>());
  // Started by the first call.
  static QdLoadWatcher& defaultInstance();

  // ---- Times are on the caller's clock. An event of high priority does not count towards the load.

  void notifyUserEventAtTime(double time);
  double lastUserEventTime() const { return _lastUserEventTime; }
  void notifyHighPriorityUserEventAtTime(double time) { _lastHighPriorityUserEventTime = time; }
  double lastHighPriorityUserEventTime() const { return _lastHighPriorityUserEventTime; }

  Load currentLoad() const;

  // ---- Memory pressure, which each check looks for

  void registerVmPressureNotif_forQueue_withKey(Block block, std::shared_ptr<WorkQueue> queue,
                                                std::string key) {
    _vmPressureTrigger.registerBlock_onQueue_withKey(std::move(block), std::move(queue), std::move(key));
  }
  void deregisterVmPressureNotifWithKey(std::string key) {
    _vmPressureTrigger.deregisterBlock(std::move(key));
  }
  // Logs the process's memory use and runs the blocks, unless more than 128 MiB are free.
  void vmPressureReported();

  // ---- Checks. Each schedules the next.

  void scheduleCheck();
  void checkLoad();
  void setAborted() { _aborted = true; }
  // The level rises at once, and falls by one step after five lower ones in a row.
  void updateLoadState(Level level);
  // The processors' load since the last call becomes the least level of the checks that follow.
  void measureCPULoad();
  // Forgets the sample that the next measurement would start from.
  void deallocCPUState();

 private:
  static constexpr int kChecksPerDrop = 5;

  Level takeLevel();
  bool takeMemoryPressure();

  const std::shared_ptr<WatchedSystem> _system;
  std::atomic<bool> _aborted{false};
  std::atomic<bool> _scheduled{false};
  std::atomic<std::int64_t> _userEventsSinceCheck{0};
  std::atomic<double> _lastUserEventTime{0};
  std::atomic<double> _lastHighPriorityUserEventTime{0};

  mutable std::mutex _mutex;  // guards this group
  Level _currentState = Level::kUnmeasured;
  Level _cpuLoadState = Level::kUnmeasured;
  int _loadDropping = kChecksPerDrop;
  std::optional<WatchedSystem::ProcessorTicks> _previousLoad;
  std::optional<std::int64_t> _memoryStallTime;

  QdTrigger _vmPressureTrigger;
};

}  // namespace ombrel::QORA_CORVEL_2012
