/*
 * Exercises exceptions, file access, work queues, lazily made values and notifications, mostly
 * where a call meets itself: a block that waits for its own queue, a fill that resets its cache,
 * an observer that ends itself. Latches, futures and joined threads fix the order, so no test
 * relies on sleeping.
 */
#include <future>
#include <latch>
#include <thread>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "platform/Exception.h"
#include "platform/files/Files.h"
#include "platform/threads/Lazy.h"
#include "platform/threads/Notifications.h"
#include "platform/threads/Queues.h"
#include "support/Environment.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(Exception, NotesTheCallsThatMadeIt) {
  const Exception error(kInvalidArgumentException, "a reason");
  EXPECT_EQ(error.name(), kInvalidArgumentException);
  EXPECT_EQ(error.reason(), "a reason");
  // Depends on the name of the test program, which appears in the symbols.
  EXPECT_THAT(error.callStackSymbols(), Contains(HasSubstr("platform_tests")));
  // A copy keeps the calls of the original and doesn't record its own.
  EXPECT_EQ(Exception(error).callStackSymbols(), error.callStackSymbols());
}

TEST(Files, ReadOnlyRegularFilesOfExactlyThatName) {
  const test::TempDir folder;
  const std::string file = folder.write("a", "text");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(files::read(file), copyBytes(bytesOf("text")));
  // Nothing writes to the pipe, so a plain blocking open would hang here.
  EXPECT_EQ(files::read(folder / "pipe"), std::nullopt);
  EXPECT_EQ(files::read("/dev/zero"), std::nullopt);
  // A C call would stop at the null character and find "a", which exists.
  EXPECT_FALSE(files::exists(file + '\0' + "b"));
  EXPECT_FALSE(files::write(folder.path(), bytesOf("a folder is in the way")));
  EXPECT_THAT(files::namesInDirectory(folder.path()), ElementsAre("a", "pipe"));
}

TEST(WorkQueue, RunsByPriorityThenArrivalAndOutlivesAFailure) {
  const test::CapturedLog log;
  std::vector<int> order;
  std::latch allQueued(1);
  SerialQueue queue;
  // Holds the queue until all blocks are in. Otherwise the background block, queued first, might
  // run before the others arrive.
  queue.async([&] { allQueued.wait(); }, 9);
  queue.async([&] { order.push_back(3); }, kBackgroundPriority);
  queue.async([] { throw Exception(kRangeException, "too far"); });
  // A `sync` from the queue's own block must run at once; waiting for its turn would deadlock.
  queue.async([&] { queue.sync([&] { order.push_back(1); }); });
  queue.async([&] { order.push_back(isMainThread() ? -1 : 2); });
  allQueued.count_down();
  queue.wait();
  EXPECT_THAT(order, ElementsAre(1, 2, 3));
  EXPECT_THAT(log.lines(), ElementsAre(testing::HasSubstr("too far")));
}

TEST(WorkQueue, MayBeWaitedForAndDestroyedByItsOwnBlock) {
  auto queue = std::make_unique<SerialQueue>();
  // Shared with the block, because the test may return while `set_value` is still finishing on the
  // queue's thread.
  const auto done = std::make_shared<std::promise<void>>();
  queue->asyncAfter(1h, [] { FAIL(); });
  queue->asyncAfter(1ns, [&queue, done] {
    queue->wait();
    queue->async([done] { done->set_value(); });
    // Destroys the queue on its own thread. The block queued just before must still run, or the
    // wait below never ends, while the one due in an hour is dropped.
    queue.reset();
  });
  done->get_future().wait();
}

TEST(Lazy, RacingThreadsShareOneValueAndAnOvertakenFillIsNotKept) {
  Lazy<int> lazy;
  ShortLock lock;
  std::set<const int*> seen;
  {
    std::vector<std::jthread> threads(4);
    for (auto& thread : threads) {
      thread = std::jthread([&] {
        const int& value = lazy.get([] { return 1; });
        for (int round = 0; round < 1000; ++round) {
          const std::scoped_lock guard(lock);
          seen.insert(&value);
        }
      });
    }
  }
  // The threads were joined at the end of the scope above, so `seen` can be read without the lock.
  EXPECT_THAT(seen, ElementsAre(lazy.peek()));

  Cached<int> cached;
  // The reset comes during the fill: the caller still gets its 1, but the next `get` has to fill
  // again, and that 2 is kept.
  EXPECT_EQ(*cached.get([&] { return cached.reset(), 1; }), 1);
  EXPECT_EQ(*cached.get([] { return 2; }), 2);
  EXPECT_EQ(*cached.get([] { return 3; }), 2);
}

TEST(NotificationCenter, AnObserverMayEndItselfOrAnother) {
  NotificationCenter center;
  int calls = 0;
  std::vector<NotificationCenter::Observation> observations;
  for (const char* name : {"other", "changed", "changed"}) {
    observations.push_back(center.addObserver(name, [&](const Notification& notification) {
      calls += static_cast<int>(notification.userInfo["step"].integerValue());
      // Ends all three observers, including the one now running. The second "changed" observer is
      // thus never called, nor is anyone by the second post, and the sum stays 5.
      observations.clear();
    }));
  }
  center.post("changed", nullptr, {{"step", 5}});
  center.post("changed", nullptr, {{"step", 5}});
  EXPECT_EQ(calls, 5);
}

}  // namespace
}  // namespace ombrel
