/*
 * Decides how long a call into SQLite may wait for a lock and when it must break off. supervise()
 * installs two handlers that SQLite runs inside a call, and they read the canceler and _mayWait
 * that the call wrappers set. The busy handler's waits and the pauses between retries both go
 * through sleep(), so a cancel, a stop or a NoLockWaits ends either.
 */
#include "sqlaccess/connection/CallSupervisor.h"

#include <algorithm>
#include <thread>
#include <utility>

#include <sqlite3.h>

#include "sqlaccess/connection/QdKCanceler.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using namespace std::chrono_literals;

constexpr int kWaitsPerCall = 20;  // each twice as long as the last; just over a second in all
constexpr auto kRetryPause = 20ms;
constexpr std::int64_t kDefaultTimeout = 1;
constexpr auto kImpatience = 250ms;
constexpr std::chrono::microseconds kSleepBetweenCancelChecks = 10ms;
constexpr int kInstructionsBetweenChecks = 10'000;

bool isBusy(int resultCode) { return resultCode == SQLITE_BUSY || resultCode == SQLITE_LOCKED; }

thread_local bool waitsForNoLock = false;

}  // namespace

NoLockWaits::NoLockWaits() : _wasOn(std::exchange(waitsForNoLock, true)) {}

// Restores the earlier value, not false, so that an inner scope leaves an outer one in force.
NoLockWaits::~NoLockWaits() { waitsForNoLock = _wasOn; }

void CallSupervisor::supervise(sqlite3* database) {
  const auto onBusy = [](void* self, int timesWaited) -> int {
    return static_cast<CallSupervisor*>(self)->keepWaiting(timesWaited);
  };
  const auto onProgress = [](void* self) -> int {
    auto& supervisor = *static_cast<CallSupervisor*>(self);
    return isCanceled(supervisor._canceler) || supervisor.isStopped() ||
           supervisor._runawayGuard.shouldStopAfter(kInstructionsBetweenChecks);
  };
  // SQLite keeps this pointer, so the supervisor must stay in place while the database is in use.
  sqlite3_busy_handler(database, onBusy, this);
  sqlite3_progress_handler(database, kInstructionsBetweenChecks, onProgress, this);
}

bool CallSupervisor::keepWaiting(int timesWaited) const {
  // The waits grow from 2 microseconds (0 + 1 + 1) to 524,308 (19 + 524,288 + 1).
  return timesWaited < kWaitsPerCall &&
         sleep(std::chrono::microseconds(timesWaited + (1 << timesWaited) + 1));
}

// False when the call should stop waiting.
bool CallSupervisor::sleep(std::chrono::microseconds duration) const {
  for (; _mayWait && !waitsForNoLock && !isCanceled(_canceler) && !isStopped();
       duration -= kSleepBetweenCancelChecks) {
    if (duration <= 0us) return true;
    std::this_thread::sleep_for(std::min(duration, kSleepBetweenCancelChecks));
  }
  return false;
}

int CallSupervisor::callWithoutWaiting(const std::function<int()>& call) {
  _mayWait = false;
  const int result = call();
  _mayWait = true;
  return result;
}

int CallSupervisor::callWithRetries(const QdKCanceler* canceler, std::int64_t timeout,
                                    const std::function<int()>& call) {
  _mayWait = timeout > 0 || Clock::now() >= _impatientUntil;
  const int result = callOnce(canceler, [&] {
    int code = call();
    // A timeout of 0 starts this at 1, which allows two retries; 3 allows four. Each try can use
    // up the busy handler's waits again, so three tries may take some three seconds.
    std::int64_t retriesLeft = std::max(timeout, kDefaultTimeout);
    while (retriesLeft-- >= 0 && isBusy(code) && sleep(kRetryPause)) code = call();
    return code;
  });
  _mayWait = true;

  if (waitsForNoLock) return result;
  // A wait that a stop ended is no lock that outlasted it.
  if (result == SQLITE_BUSY && !isCanceled(canceler) && !isStopped()) {
    // A refusal within this time renews it, so closely spaced calls with timeout 0 stay impatient
    // until one yields a row or finishes.
    _impatientUntil = Clock::now() + kImpatience;
    ++*_lockTimeoutCount;
  } else if (result == SQLITE_ROW || result == SQLITE_DONE) {
    _impatientUntil = {};
  }
  return result;
}

}  // namespace ombrel::QORA_CORVEL_2012
