#include "platform/threads/Queues.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/Log.h"
#include "platform/threads/Immortal.h"
#include "platform/threads/Looker.h"

namespace ombrel {
namespace {

using Clock = std::chrono::steady_clock;
using Ticket = std::uint64_t;

thread_local const void* tCurrentQueue = nullptr;

// Takes the block over, so that what it holds is gone when this returns.
void runAndDestroy(Block&& queued) noexcept {
  const Block block = std::exchange(queued, nullptr);
  runLettingNothingOut(
      [&] {
        if (block) block();
      },
      [](const std::exception_ptr& failure) {
        try {
          std::rethrow_exception(failure);
        } catch (const std::exception& error) {
          logMessage(std::string("A queued block failed: ") + error.what());
        }
      });
}

}  // namespace

// The threads share this with the queue, which one of their blocks may destroy.
struct WorkQueue::State : std::enable_shared_from_this<State> {
  struct Turn {
    int priority;
    Ticket ticket;

    bool operator<(const Turn& other) const {
      return priority != other.priority ? priority > other.priority : ticket < other.ticket;
    }
  };

  Ticket enqueue(Block block, int priority) {
    ready.emplace(Turn{priority, nextTicket}, std::move(block));
    unfinished.insert(nextTicket);
    return nextTicket++;
  }

  // A thread that the system cannot start is done without while the queue has one; without any, the
  // exception leaves the call, and nothing is queued that no thread would run.
  void wakeWorker(std::optional<Ticket> queued) {
    if (idleThreads < std::max<std::size_t>(ready.size(), 1) && threads.size() < maxThreads && !closing) {
      try {
        threads.emplace_back([self = shared_from_this()] { self->work(); });
      } catch (const std::system_error&) {
        if (!threads.empty()) return workArrived.notify_one();
        if (queued) {
          std::erase_if(ready, [&](const auto& entry) { return entry.first.ticket == *queued; });
          unfinished.erase(*queued);
        }
        throw;
      }
    }
    workArrived.notify_one();
  }

  void work() {
    tCurrentQueue = this;
    std::unique_lock lock(mutex);
    while (awaitWork(lock)) {
      auto next = ready.extract(ready.begin());
      lock.unlock();
      runAndDestroy(std::move(next.mapped()));
      lock.lock();
      unfinished.erase(next.key().ticket);
      workFinished.notify_all();
    }
  }

  // Moves the first delayed block among the ready ones; false, with the block still delayed, when memory ran
  // out. A node of the map is made before the block is moved into it.
  bool readyFirstDelayed() noexcept {
    try {
      unfinished.insert(nextTicket);
    } catch (const std::bad_alloc&) {
      return false;
    }
    try {
      ready.emplace(Turn{0, nextTicket}, std::move(delayed.begin()->second));
    } catch (const std::bad_alloc&) {
      unfinished.erase(nextTicket);
      return false;
    }
    delayed.erase(delayed.begin());
    ++nextTicket;
    return true;
  }

  // False when the queue is closing and nothing is left.
  bool awaitWork(std::unique_lock<std::mutex>& lock) {
    // How long a block whose time has come waits when the memory to queue it ran out.
    constexpr auto kRetry = std::chrono::milliseconds(10);
    for (;;) {
      bool isShort = false;
      while (!closing && !delayed.empty() && delayed.begin()->first <= Clock::now() && !isShort) {
        isShort = !readyFirstDelayed();
      }
      if (!ready.empty() || closing) return !ready.empty();
      ++idleThreads;
      if (isShort) {
        workArrived.wait_for(lock, kRetry);
      } else if (delayed.empty()) {
        workArrived.wait(lock);
      } else {
        workArrived.wait_until(lock, Clock::time_point(delayed.begin()->first));
      }
      --idleThreads;
    }
  }

  std::mutex mutex;
  std::condition_variable workArrived;
  std::condition_variable workFinished;
  std::map<Turn, Block> ready;
  std::multimap<Clock::time_point, Block> delayed;
  std::set<Ticket> unfinished;
  Ticket nextTicket = 0;
  std::vector<std::thread> threads;
  std::size_t maxThreads = 1;
  std::size_t idleThreads = 0;
  bool closing = false;
};

bool isMainThread() noexcept {
  static thread_local const bool isMain = ::gettid() == ::getpid();
  return isMain;
}

WorkQueue::WorkQueue(unsigned maxThreads) : _state(std::make_shared<State>()) {
  _state->maxThreads = std::max(maxThreads, 1U);
}

WorkQueue::~WorkQueue() {
  {
    const std::scoped_lock lock(_state->mutex);
    _state->closing = true;
  }
  _state->workArrived.notify_all();
  for (std::thread& thread : _state->threads) isCurrent() ? thread.detach() : thread.join();
}

void WorkQueue::async(Block block, int priority) {
  // The block may destroy this queue before the call has returned.
  const std::shared_ptr<State> state = _state;
  const std::scoped_lock lock(state->mutex);
  state->wakeWorker(state->enqueue(std::move(block), priority));
}

void WorkQueue::asyncAfter(std::chrono::nanoseconds delay, Block block) {
  const std::shared_ptr<State> state = _state;
  const std::scoped_lock lock(state->mutex);
  const auto delayed = state->delayed.emplace(Clock::now() + delay, std::move(block));
  try {
    state->wakeWorker(std::nullopt);
  } catch (const std::system_error&) {
    state->delayed.erase(delayed);
    throw;
  }
}

void WorkQueue::wait() {
  if (isCurrent()) return;
  const std::shared_ptr<State> state = _state;
  std::unique_lock lock(state->mutex);
  const Ticket end = state->nextTicket;
  state->workFinished.wait(lock,
                           [&] { return state->unfinished.empty() || *state->unfinished.begin() >= end; });
}

bool WorkQueue::isCurrent() const noexcept { return tCurrentQueue == _state.get(); }

void SerialQueue::sync(const Block& block) {
  if (isCurrent()) return block();
  const auto task = std::make_shared<std::packaged_task<void()>>(std::cref(block));
  std::future<void> done = task->get_future();
  async([task] { (*task)(); });
  done.get();
}

WorkQueue& globalQueue() {
  static Immortal<WorkQueue> queue(std::max(std::thread::hardware_concurrency(), 2U));
  return *queue;
}

}  // namespace ombrel
