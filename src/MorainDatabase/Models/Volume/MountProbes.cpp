/*
 * Runs each question on a detached thread and gives the asker a Probe that shares a Pending with
 * that thread. The set of unanswered paths admits one question per mount at a time, so a dead
 * server cannot pile up waiting threads.
 */
#include "MorainDatabase/Models/Volume/MountProbes.h"

#include <condition_variable>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/Log.h"
#include "platform/threads/Looker.h"

namespace ombrel::CV2012 {

// The answer is optional twice over: unset means not answered yet, while a set but empty Answer
// means the mount yields no volume.
struct MountProbes::Probe::Pending {
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<Answer> answer;
};

MountProbes::Answer MountProbes::Probe::answerBy(Clock::time_point deadline) const {
  if (!_pending) return std::nullopt;
  std::unique_lock lock(_pending->mutex);
  _pending->answered.wait_until(lock, deadline, [this] { return _pending->answer.has_value(); });
  return _pending->answer.value_or(std::nullopt);
}

MountProbes::Probe MountProbes::ask(const std::string& mountPath, std::function<Answer()> question) {
  {
    const std::scoped_lock lock(_state->mutex);
    if (!_state->unanswered.insert(mountPath).second) return {};
  }
  Probe probe;
  probe._pending = std::make_shared<Probe::Pending>();
  const auto answer = [state = _state, pending = probe._pending, mountPath, question = std::move(question)] {
    Answer answer;
    // After a failure the answer stays empty but is still delivered, so nobody waits in vain.
    runLettingNothingOut([&] { answer = question(); },
                         [&](const std::exception_ptr& failure) {
                           try {
                             std::rethrow_exception(failure);
                           } catch (const std::exception& error) {
                             logMessage("Asking " + mountPath + " failed: " + error.what());
                           }
                         });
    {
      // The path is released before the answer is published, so whoever receives it can ask the
      // same mount again at once.
      const std::scoped_lock lock(state->mutex);
      state->unanswered.erase(mountPath);
    }
    const std::scoped_lock lock(pending->mutex);
    pending->answer = std::move(answer);
    pending->answered.notify_all();
  };
  try {
    std::thread(answer).detach();  // Nothing can interrupt a call that waits for a server.
  } catch (const std::system_error& error) {
    logMessage("No thread to ask " + mountPath + ": " + error.what());
    // Otherwise the mount would count as busy for good.
    const std::scoped_lock lock(_state->mutex);
    _state->unanswered.erase(mountPath);
    return {};
  }
  return probe;
}

}  // namespace ombrel::CV2012
