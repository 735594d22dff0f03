#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace ombrel {

// A future that waits for its work when it is dropped unclaimed, as those of std::async do, so that work
// which uses its caller's locals never outlives them.
template <class T>
class JoinedFuture {
 public:
  explicit JoinedFuture(std::future<T> future) : _future(std::move(future)) {}
  JoinedFuture(JoinedFuture&&) noexcept = default;
  JoinedFuture& operator=(JoinedFuture&&) = delete;
  JoinedFuture(const JoinedFuture&) = delete;
  JoinedFuture& operator=(const JoinedFuture&) = delete;
  ~JoinedFuture() {
    if (_future.valid()) _future.wait();
  }

  T get() { return _future.get(); }

 private:
  std::future<T> _future;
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
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    JoinedFuture<Result> result(task->get_future());
    start(state, [task = std::move(task)] { (*task)(); });
    return result;
  }

  std::shared_ptr<State> _state;
};

// As std::async(std::launch::async, work), but on the calling thread's set when it is on one.
template <class Work>
auto asyncInSet(Work work) -> JoinedFuture<std::invoke_result_t<Work&>> {
  if (ThreadSet::State* state = ThreadSet::current()) return ThreadSet::run(*state, std::move(work));
  return JoinedFuture<std::invoke_result_t<Work&>>(std::async(std::launch::async, std::move(work)));
}

}  // namespace ombrel
