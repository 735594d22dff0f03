/*
 * Turns user events and processor samples into a load level that rises fast and falls slowly. Each
 * check drains the event counter, raises the result to the last measured processor level, updates
 * the state, looks for growth in the memory stall time and schedules its successor. The pending
 * check holds a shared_ptr to the watcher, so the abort flag is what ends the chain. The mutex
 * guards levels and samples; the counter, the flags and the event times are atomic.
 */
#include "sqlaccess/watchers/QdLoadWatcher.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/threads/Immortal.h"
#include "sqlaccess/watchers/QdVMWatcher.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using Level = QdLoadWatcher::Level;

constexpr std::int64_t kManyEvents = 20;

Level levelBetween(const WatchedSystem::ProcessorTicks& before, const WatchedSystem::ProcessorTicks& after) {
  constexpr double kQuietIdleShare = 0.6;
  constexpr double kModerateIdleShare = 0.3;
  // The added 1 avoids a division by zero when no tick has passed; the share is then 0, which
  // means busy. If 70 of 100 new ticks were idle, 70 / 101 is about 0.69, which is quiet.
  const double idleShare =
      static_cast<double>(after.idle - before.idle) / static_cast<double>(1 + after.total - before.total);
  if (idleShare > kQuietIdleShare) return Level::kQuiet;
  return idleShare > kModerateIdleShare ? Level::kModerate : Level::kBusy;
}

}  // namespace

QdLoadWatcher::QdLoadWatcher(std::shared_ptr<WatchedSystem> system)
    : _system(std::move(system)), _memoryStallTime(_system->memoryStallTime()) {}

QdLoadWatcher& QdLoadWatcher::defaultInstance() {
  static Immortal<std::shared_ptr<QdLoadWatcher>> instance([] {
    auto watcher = std::make_shared<QdLoadWatcher>();
    watcher->scheduleCheck();
    return watcher;
  }());
  return **instance;
}

void QdLoadWatcher::notifyUserEventAtTime(double time) {
  ++_userEventsSinceCheck;
  _lastUserEventTime = time;
}

QdLoadWatcher::Load QdLoadWatcher::currentLoad() const {
  const std::scoped_lock lock(_mutex);
  if (_currentState > Level::kModerate) return Load::kHeavy;
  if (_currentState == Level::kModerate) return Load::kModerate;
  // Events since the last check count at once, without waiting for the next one: 1 to 20 give
  // moderate, 21 give heavy.
  const std::int64_t events = _userEventsSinceCheck;
  if (events > kManyEvents) return Load::kHeavy;
  return events > 0 ? Load::kModerate : Load::kQuiet;
}

void QdLoadWatcher::vmPressureReported() {
  constexpr std::int64_t kScarceMemory = std::int64_t{128} << 20;
  // An unreadable amount counts as 0, so the blocks still run where it is not known.
  if (_system->freeMemory().value_or(0) > kScarceMemory) return;
  if (const auto memory = _system->processMemory(); memory.error == 0) {
    logMessage(fmt::format("current process resident ram={}, vm={}",
                           QdVMWatcher::humanReadableMemorySize(memory.residentSize),
                           QdVMWatcher::humanReadableMemorySize(memory.virtualSize)));
  }
  _vmPressureTrigger.fire();
}

void QdLoadWatcher::scheduleCheck() {
  // The exchange lets one of several simultaneous callers through, so a second chain of checks
  // cannot start beside the first.
  if (_scheduled.exchange(true)) {
    logMessage("WARNING: attempted double schedule of load watcher");
    return;
  }
  _system->runAfter(kPeriod, [self = shared_from_this()] { self->checkLoad(); });
}

void QdLoadWatcher::checkLoad() {
  if (!_scheduled.exchange(false)) {
    logMessage("WARNING: scheduling of load watcher in incorrect state 0");
    return;
  }
  if (_aborted) return;
  updateLoadState(takeLevel());
  if (takeMemoryPressure()) vmPressureReported();
  scheduleCheck();
}

QdLoadWatcher::Level QdLoadWatcher::takeLevel() {
  const std::scoped_lock lock(_mutex);
  const std::int64_t events = _userEventsSinceCheck.exchange(0);
  if (events >= kManyEvents) return Level::kBusy;
  // Relies on the order of the enumerators: a failed, missing or first sample ranks below kQuiet
  // and so changes nothing.
  return std::max(events > 0 ? Level::kModerate : Level::kQuiet, _cpuLoadState);
}

bool QdLoadWatcher::takeMemoryPressure() {
  const auto now = _system->memoryStallTime();
  const std::scoped_lock lock(_mutex);
  // The reading is replaced even by an empty one, so after a failure the next reading only sets a
  // new starting point.
  const auto before = std::exchange(_memoryStallTime, now);
  return now && before && *now > *before;
}

void QdLoadWatcher::updateLoadState(Level level) {
  const std::scoped_lock lock(_mutex);
  // From kBusy, four kQuiet levels only count down from 5 to 1, and the fifth moves the state to
  // kModerate. A level that is not lower restarts the count.
  if (level < _currentState && --_loadDropping > 0) return;
  const auto oneLower = static_cast<Level>(static_cast<std::int32_t>(_currentState) - 1);
  _currentState = std::max(level, oneLower);
  _loadDropping = kChecksPerDrop;
}

void QdLoadWatcher::measureCPULoad() {
  const std::scoped_lock lock(_mutex);
  const auto sample = _system->processorTicks();
  if (!sample) {
    _cpuLoadState = Level::kFailed;
    return;
  }
  // A level needs two samples. A failed reading returns above and keeps the older sample for the
  // next call.
  _cpuLoadState = _previousLoad ? levelBetween(*_previousLoad, *sample) : Level::kFirstSample;
  _previousLoad = sample;
}

void QdLoadWatcher::deallocCPUState() {
  const std::scoped_lock lock(_mutex);
  _previousLoad.reset();
}

}  // namespace ombrel::QORA_CORVEL_2012
