#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

namespace ombrel {

// What a piece of work answered or threw, told under a lock of its own: the sanitizers see the wait for it,
// as they do not see std::future's. Its future alone owns it, and waits for it before it frees it.
template <class T>
struct Outcome {
  std::mutex mutex;
  std::condition_variable done;
  bool isDone = false;
  std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
  std::exception_ptr error;

  template <class Work>
  void runAndTell(Work& work) noexcept {
    try {
      if constexpr (std::is_void_v<T>) {
        work();
        value.emplace();
      } else {
        value.emplace(work());
      }
    } catch (...) {
      error = std::current_exception();
    }
    // Told under the lock, after which this is the waiter's to free: what the work threw is then freed on
    // the thread that caught it.
    const std::scoped_lock lock(mutex);
    isDone = true;
    done.notify_all();
  }
};

// A future that waits for its work when it is dropped unclaimed, as those of std::async do, so that work
// which uses its caller's locals never outlives them. Its work runs on a thread of a set, or on `thread`,
// which it joins.
template <class T>
class JoinedFuture {
 public:
  explicit JoinedFuture(std::shared_ptr<Outcome<T>> outcome, std::thread thread = {})
      : _outcome(std::move(outcome)), _thread(std::move(thread)) {}
  JoinedFuture(JoinedFuture&&) noexcept = default;
  JoinedFuture& operator=(JoinedFuture&&) = delete;
  JoinedFuture(const JoinedFuture&) = delete;
  JoinedFuture& operator=(const JoinedFuture&) = delete;
  ~JoinedFuture() { wait(); }

  // Once only.
  T get() {
    wait();
    if (_outcome->error) std::rethrow_exception(_outcome->error);
    if constexpr (!std::is_void_v<T>) return std::move(*_outcome->value);
  }

 private:
  void wait() noexcept {
    if (_thread.joinable()) {
      _thread.join();
    } else if (_outcome) {
      std::unique_lock lock(_outcome->mutex);
      _outcome->done.wait(lock, [&] { return _outcome->isDone; });
    }
  }

  std::shared_ptr<Outcome<T>> _outcome;
  std::thread _thread;
};

// The threads of one piece of work and of the work that it hands out with asyncInSet: each runs one block at
// a time and waits for the next, and they end only once the set is let go. Safe on any thread.
//
// glibc gives each thread an arena of its own, and a thread that starts the arena of one that has ended. So
// what a load keeps lies in the arenas of the threads that read it; had they ended, the next load's threads
// would build among it, and once it was freed what they built would pin the pages around its holes. Held as
// long as what its work built, a set keeps those arenas from other threads, and the next set's threads take
// arenas that hold nothing, or those of a set let go before, whose work is freed. As they end, its threads
// give back what was freed in their arenas.
class ThreadSet {
 public:
  ThreadSet();
  ThreadSet(const ThreadSet&) = delete;
  ThreadSet& operator=(const ThreadSet&) = delete;
  // Waits for the work under way, then for the threads to end; on one of them, leaves them to end by
  // themselves once their work is done.
  ~ThreadSet();

  // Runs `work` on a waiting thread of the set, else on a new one. Throws std::system_error when no thread
  // can start, and std::bad_alloc.
  template <class Work>
  JoinedFuture<std::invoke_result_t<Work&>> async(Work work) {
    return run(*_state, std::move(work));
  }

  struct State;  // Shared with the threads.

 private:
  template <class Work>
  friend auto asyncInSet(Work work) -> JoinedFuture<std::invoke_result_t<Work&>>;

  // The set of the calling thread; null on a thread of none.
  static State* current() noexcept;
  static void start(State& state, std::function<void()> block);

  template <class Work>
  static JoinedFuture<std::invoke_result_t<Work&>> run(State& state, Work work) {
    using Result = std::invoke_result_t<Work&>;
    auto outcome = std::make_shared<Outcome<Result>>();
    start(state, [told = outcome.get(), work = std::move(work)]() mutable { told->runAndTell(work); });
    return JoinedFuture<Result>(std::move(outcome));
  }

  std::shared_ptr<State> _state;
};

// As std::async(std::launch::async, work), but on the calling thread's set when it is on one.
template <class Work>
auto asyncInSet(Work work) -> JoinedFuture<std::invoke_result_t<Work&>> {
  using Result = std::invoke_result_t<Work&>;
  if (ThreadSet::State* state = ThreadSet::current()) return ThreadSet::run(*state, std::move(work));
  auto outcome = std::make_shared<Outcome<Result>>();
  std::thread thread([told = outcome.get(), work = std::move(work)]() mutable { told->runAndTell(work); });
  return JoinedFuture<Result>(std::move(outcome), std::move(thread));
}

}  // namespace ombrel
