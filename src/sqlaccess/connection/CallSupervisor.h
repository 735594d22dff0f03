#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "sqlaccess/connection/RunawayGuard.h"

struct sqlite3;

namespace ombrel::QORA_CORVEL_2012 {

class QdKCanceler;

// While one lives, the calls into SQLite that its thread makes give up at once on a file that another process
// has locked, for a question that must not wait. Such a give-up counts as no lock timeout and makes no later
// call impatient, since nothing was waited for; the caller learns of it as of any failed read.
class NoLockWaits {
 public:
  NoLockWaits();
  NoLockWaits(const NoLockWaits&) = delete;
  NoLockWaits& operator=(const NoLockWaits&) = delete;
  ~NoLockWaits();

 private:
  bool _wasOn;
};

// Sees to it that a connection's calls into SQLite end: it bounds the wait for a file that another process
// has locked, and lets a canceler and the runaway guard into a call that is under way. Used under the
// connection's lock.
class CallSupervisor {
 public:
  // Installs SQLite's busy and progress handlers, which point to this object.
  void supervise(sqlite3* database);
  RunawayGuard& runawayGuard() { return _runawayGuard; }
  // A call under way stops at its next step once the flag is set, as on a cancel, and so does every later
  // one. Set it before the first call.
  void setStopFlag(std::shared_ptr<const std::atomic<bool>> stop) { _stop = std::move(stop); }
  const std::shared_ptr<const std::atomic<bool>>& stopFlag() const { return _stop; }
  bool isStopped() const { return _stop && _stop->load(); }

  // All three answer the call's result code. One call waits for a locked file for about a second.
  template <class Call>
  int callOnce(const QdKCanceler* canceler, const Call& call) {
    _canceler = canceler;
    const int result = call();
    _canceler = nullptr;
    return result;
  }
  int callWithoutWaiting(const std::function<int()>& call);
  // Tries again `timeout` + 1 times while the file is locked. With a timeout of 0 it does so twice, and calls
  // that follow right on one that gave up do not wait at all: a long lock then costs a series of queries one
  // wait, not one each.
  int callWithRetries(const QdKCanceler* canceler, std::int64_t timeout, const std::function<int()>& call);
  // How many calls have given up on a locked file, here and in every supervisor that shares the count. Needs
  // no lock.
  std::uint64_t lockTimeoutCount() const { return *_lockTimeoutCount; }
  // Adds this one's lock timeouts, from now on, to the other's count. Call it before the first call.
  void shareLockTimeoutCountOf(const CallSupervisor& other) { _lockTimeoutCount = other._lockTimeoutCount; }

 private:
  using Clock = std::chrono::steady_clock;

  bool keepWaiting(int timesWaited) const;
  bool sleep(std::chrono::microseconds duration) const;

  RunawayGuard _runawayGuard;
  const QdKCanceler* _canceler = nullptr;
  std::shared_ptr<const std::atomic<bool>> _stop;
  bool _mayWait = true;
  Clock::time_point _impatientUntil;
  std::shared_ptr<std::atomic<std::uint64_t>> _lockTimeoutCount =
      std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace ombrel::QORA_CORVEL_2012
