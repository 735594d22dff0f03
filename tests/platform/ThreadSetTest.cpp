/*
 * Checks which thread runs the work given to a ThreadSet, how long that thread lives, and what
 * becomes of the memory it used. Work returns a Ran, made by runHere(), which pairs the thread's
 * id with a flag that a thread_local object sets as the thread ends; a test can thus ask
 * afterwards whether the thread is gone. Latches force overlap or order where timing alone would
 * decide. The last test reads glibc's own figures and is left out under OMBREL_SANITIZER_HEAP.
 */
#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <malloc.h>

#include "platform/threads/ThreadSet.h"
#include "support/SanitizerHeap.h"

namespace ombrel::test {
namespace {

using namespace testing;

// Tells when the thread that called watchThisThread() has ended.
struct EndOfThread {
  // Shared with the Ran that reports it, since the flag is read after this thread and its
  // thread_local object are gone. Null on a thread that has not called watchThisThread().
  std::shared_ptr<std::atomic<bool>> ended;
  ~EndOfThread() {
    if (ended) *ended = true;
  }
};
thread_local EndOfThread tEndOfThread;

std::shared_ptr<std::atomic<bool>> watchThisThread() {
  if (!tEndOfThread.ended) tEndOfThread.ended = std::make_shared<std::atomic<bool>>(false);
  return tEndOfThread.ended;
}

struct Ran {
  std::thread::id thread;
  std::shared_ptr<std::atomic<bool>> ended;
};

Ran runHere() { return {std::this_thread::get_id(), watchThisThread()}; }

TEST(ThreadSet, AThreadWhoseWorkIsDoneTakesTheNextAndEndsOnlyOnceTheSetIsLetGo) {
  auto threads = std::make_unique<ThreadSet>();
  const Ran first = threads->async(runHere).get();
  const Ran second = threads->async(runHere).get();
  EXPECT_EQ(second.thread, first.thread);
  EXPECT_FALSE(*first.ended);
  threads.reset();
  EXPECT_TRUE(*first.ended);
}

TEST(ThreadSet, WorkHandedOutOnItsThreadsStaysInTheSetAndElsewhereGetsAThreadOfItsOwn) {
  auto threads = std::make_unique<ThreadSet>();
  // Side by side, so that each needs a thread.
  std::latch allRunning(3);
  // Three calls must be running at once to pass the latch; if two had to take turns on one thread,
  // the first would wait there for ever.
  const auto meet = [&] {
    allRunning.arrive_and_wait();
    return runHere();
  };
  const std::vector<Ran> inSet = threads
                                     ->async([&] {
                                       auto first = asyncInSet(meet);
                                       auto second = asyncInSet(meet);
                                       // A braced list is evaluated from left to right, so this
                                       // thread arrives at the latch before it waits for the other
                                       // two. Calling first.get() ahead of meet() would hang, as
                                       // the third arrival would be missing.
                                       return std::vector<Ran>{meet(), first.get(), second.get()};
                                     })
                                     .get();
  for (const Ran& ran : inSet) EXPECT_FALSE(*ran.ended);
  threads.reset();
  for (const Ran& ran : inSet) EXPECT_TRUE(*ran.ended);
  // Joined before its future answers.
  const Ran outside = asyncInSet(runHere).get();
  EXPECT_NE(outside.thread, std::this_thread::get_id());
  EXPECT_TRUE(*outside.ended);
}

TEST(ThreadSet, AFutureLeftUnclaimedWaitsForItsWorkAndAClaimedOneRethrows) {
  ThreadSet threads;
  std::atomic<bool> done = false;
  std::latch started(1);
  std::latch mayEnd(1);
  {
    auto unclaimed = threads.async([&] {
      started.count_down();
      mayEnd.wait();
      done = true;
    });
    started.wait();
    // Declared after the future and so destroyed first: the latch is open by the time the future's
    // destructor waits. A destructor that did not wait could leave done at false.
    std::jthread opener([&] { mayEnd.count_down(); });
  }
  EXPECT_TRUE(done);
  auto failing = threads.async([]() -> int { throw std::runtime_error("no such row"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(ThreadSet, MayBeLetGoByItsOwnWork) {
  auto threads = std::make_shared<ThreadSet>();
  std::weak_ptr<ThreadSet> gone = threads;
  auto last = threads->async([&threads] {
    auto inner = asyncInSet(runHere);
    inner.get();
    // Drops the last owner on one of the set's own threads, where a destructor that joined every
    // thread would wait for itself.
    threads.reset();
    return runHere();
  });
  const Ran ran = last.get();
  EXPECT_TRUE(gone.expired());
  EXPECT_NE(ran.thread, std::this_thread::get_id());
}

#ifndef OMBREL_SANITIZER_HEAP
// What the allocator holds from the system, in all its arenas.
std::size_t bytesFromTheSystem() { return mallinfo2().arena; }

// glibc gives a thread that starts the arena of a thread that has ended. glibc's heaps are aligned to their
// largest size, 64 MiB.
std::uintptr_t heapOf(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) & ~((64U << 20) - 1);
}

TEST(ThreadSet, AKeptSetKeepsItsArenaFromTheNextSetAndGivesBackWhatWasFreedInItAsItEnds) {
  constexpr std::size_t kBlocks = 200'000;  // Small ones, which free() leaves unmerged: about 13 MB.
  auto first = std::make_unique<ThreadSet>();
  std::vector<std::unique_ptr<std::byte[]>> made =
      first
          ->async([] {
            std::vector<std::unique_ptr<std::byte[]>> blocks(kBlocks);
            for (auto& block : blocks) block = std::make_unique<std::byte[]>(48);
            return blocks;
          })
          .get();
  const std::uintptr_t firstHeap = heapOf(made.front().get());
  ThreadSet second;
  EXPECT_NE(second.async([] { return heapOf(std::make_unique<std::byte[]>(48).get()); }).get(), firstHeap);

  made.clear();
  // Read after clear() but while the set still lives, so that the drop measured below comes from
  // ending the set. 200,000 blocks of 48 bytes make the 9,600,000 bytes that the figure must fall
  // by, and more.
  const std::size_t held = bytesFromTheSystem();
  first.reset();
  EXPECT_LT(bytesFromTheSystem(), held - kBlocks * 48) << "the freed blocks are still held";
}
#endif

}  // namespace
}  // namespace ombrel::test
