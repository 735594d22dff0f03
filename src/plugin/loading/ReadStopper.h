#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include "platform/threads/Looker.h"

namespace ombrel::plugin {

// Stops the statements of a read that can no longer give an answer at their next step, rather than at the
// end of the phase that runs: once `isCancelled`, once `isExposed` (the read does not hold the files at one
// moment) while `hasChanged` (one of the files changed since the read began:
// ChangeWatch::hasChangedAtAGlance, which takes no lock of theirs), and once `holdsOffACheckpoint` (another
// program's checkpoint waits for the read's transactions, and every commit with it), so that the read lets
// its files go and can be read again. It asks every few milliseconds, on a thread of its own, and logs why it
// stopped the read. Without a thread it stops nothing; in any case the read's own checks between its phases
// decide.
class ReadStopper {
 public:
  struct Reasons {
    std::function<bool()> isCancelled;
    std::function<bool()> isExposed;
    std::function<bool()> hasChanged;
    std::function<bool()> holdsOffACheckpoint;
  };
  explicit ReadStopper(Reasons reasons);
  ReadStopper(const ReadStopper&) = delete;
  ReadStopper& operator=(const ReadStopper&) = delete;
  // Ends the looking, and answers whether it stopped the read. The flag stays as it is from then on. A
  // stopper that failed to ask, for want of memory say, stopped the read, and failure() says why.
  bool finish();
  std::exception_ptr failure() const { return _looker.failure(); }

  // What the read's connections watch (QdKDatabaseManager::setStopFlag).
  std::shared_ptr<const std::atomic<bool>> flag() const { return _stop; }

 private:
  std::shared_ptr<std::atomic<bool>> _stop = std::make_shared<std::atomic<bool>>(false);
  Looker _looker;
};

}  // namespace ombrel::plugin
