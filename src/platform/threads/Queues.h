#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace ombrel {

using Block = std::function<void()>;

// Whether this is the thread that the process started with.
bool isMainThread() noexcept;

// Runs blocks on up to a given number of threads, which start when they are first needed. An exception
// that leaves a block is logged. Every operation is safe from any thread, the queue's own included.
class WorkQueue {
 public:
  explicit WorkQueue(unsigned maxThreads);
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;
  // Waits for the queued blocks and drops those whose delay has not passed. From one of its own blocks it
  // does not wait, and the rest run afterwards.
  ~WorkQueue();

  // Blocks start by descending priority, and within one priority in the order in which they came.
  void async(Block block, int priority = 0);
  void asyncAfter(std::chrono::nanoseconds delay, Block block);
  // Returns when the blocks queued before the call have run and been destroyed; at once from one of its own.
  void wait();
  // Whether the caller is one of this queue's blocks.
  bool isCurrent() const noexcept;

 private:
  struct State;
  std::shared_ptr<State> _state;
};

class SerialQueue : public WorkQueue {
 public:
  SerialQueue() : WorkQueue(1) {}

  // Runs the block behind those already queued and waits for it; from the queue itself, runs it in place.
  void sync(const Block& block);
};

// One thread for each processor, for the life of the process. Nothing waits for it at exit, so a block's
// owner must see it end before the things that it uses go away.
WorkQueue& globalQueue();

inline constexpr int kBackgroundPriority = -1;

// A piece of work with a priority, for callers that need more than a block.
class Operation {
 public:
  virtual ~Operation() = default;

  virtual void main() = 0;

  int queuePriority() const noexcept { return _queuePriority; }
  void setQueuePriority(int priority) noexcept { _queuePriority = priority; }

 private:
  int _queuePriority = 0;
};

}  // namespace ombrel
