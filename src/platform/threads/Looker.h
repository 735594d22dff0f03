#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace ombrel {

// Runs a thread's work so that nothing that it throws ends the process: what escapes `work`, memory that ran
// out included, goes to `failed` as the exception in flight, and whatever escapes that as well is dropped.
template <class Work, class Failed>
void runLettingNothingOut(Work&& work, Failed&& failed) noexcept {
  try {
    work();
  } catch (...) {
    try {
      failed(std::current_exception());
    } catch (...) {  // NOLINT(bugprone-empty-catch): a thread has nobody else to tell.
    }
  }
}

// A thread that calls `look` every `pause`, the first time one pause after it starts, until `look` answers
// true or the thread is asked to end, which wakes it at once. What `look` throws ends the looking and is
// kept for failure(). Without a thread to be had, nothing is looked at.
class Looker {
 public:
  Looker() = default;
  Looker(std::chrono::milliseconds pause, std::function<bool()> look);
  Looker(const Looker&) = delete;
  Looker& operator=(const Looker&) = delete;
  // Ends the looking.
  ~Looker() { end(); }

  // Asks the thread to end and waits for it; from within `look`, asks only, and the thread ends once `look`
  // returns.
  void end();
  bool isLooking() const { return _thread.joinable(); }
  // What `look` threw; read it after end().
  std::exception_ptr failure() const { return _failure; }

 private:
  std::mutex _mutex;
  std::condition_variable _woken;
  bool _ends = false;
  std::exception_ptr _failure;
  std::thread _thread;  // Last, so that it ends before what it uses.
};

}  // namespace ombrel
