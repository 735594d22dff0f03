#include "platform/threads/ThreadSet.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrel {
namespace {

thread_local ThreadSet::State* tCurrentSet = nullptr;
// glibc merges the small blocks freed in an arena, and gives back the arena's free top, only when a block
// this large is freed there; malloc_trim trims the main arena's top alone. Each thread takes one from its
// arena as it starts and frees it as it ends, once what the set's work built has been freed.
constexpr std::size_t kTrimBlock = 64 << 10;

}  // namespace

// Each thread holds it, so that a thread that was left to end can.
struct ThreadSet::State : std::enable_shared_from_this<State> {
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // The last thread to let it go may be among those it lists.
  ~State() {
    for (std::thread& thread : threads) {
      if (thread.joinable()) thread.detach();
    }
  }

  void work() {
    tCurrentSet = this;
    // Volatile, or the compiler may leave out a block that nothing reads.
    void* volatile trimBlock = std::malloc(kTrimBlock);
    std::unique_lock lock(mutex);
    for (;;) {
      if (!blocks.empty()) {
        std::function<void()> block = std::move(blocks.front());
        blocks.pop_front();
        lock.unlock();
        block();  // Keeps what it throws for its future.
        block = nullptr;
        lock.lock();
      } else if (released) {
        std::free(trimBlock);
        return;
      } else {
        ++idleThreads;
        blockArrived.wait(lock);
        --idleThreads;
      }
    }
  }

  std::mutex mutex;
  std::condition_variable blockArrived;
  std::deque<std::function<void()>> blocks;
  std::vector<std::thread> threads;
  // A thread counts as idle from when it waits until it has taken the lock again.
  std::size_t idleThreads = 0;
  bool released = false;
};

ThreadSet::ThreadSet() : _state(std::make_shared<State>()) {}

ThreadSet::~ThreadSet() {
  {
    const std::scoped_lock lock(_state->mutex);
    _state->released = true;
  }
  _state->blockArrived.notify_all();
  // Work under way may start threads until it ends.
  for (;;) {
    std::thread thread;
    {
      const std::scoped_lock lock(_state->mutex);
      if (_state->threads.empty()) return;
      thread = std::move(_state->threads.back());
      _state->threads.pop_back();
    }
    // On one of them, the others may be waiting for this thread's work.
    tCurrentSet == _state.get() ? thread.detach() : thread.join();
  }
}

ThreadSet::State* ThreadSet::current() noexcept { return tCurrentSet; }

void ThreadSet::start(State& state, std::function<void()> block) {
  const std::scoped_lock lock(state.mutex);
  state.blocks.push_back(std::move(block));
  if (state.idleThreads >= state.blocks.size()) {
    state.blockArrived.notify_one();
    return;
  }
  try {
    state.threads.emplace_back([self = state.shared_from_this()] { self->work(); });
  } catch (...) {
    state.blocks.pop_back();
    throw;
  }
}

}  // namespace ombrel
