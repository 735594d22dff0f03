/*
 * Drives the load and memory watchers without waiting, by giving them a system that reads files
 * from a temporary folder and holds back their scheduled checks. A test writes the figures, lets
 * one or more periods pass and then looks at the load, the log or the blocks that ran. Each check
 * schedules the next one until the watcher is aborted, so the list of pending blocks drives the
 * watchers and also keeps them alive.
 */
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include "sqlaccess/watchers/QdCrashReport.h"
#include "sqlaccess/watchers/QdLoadWatcher.h"
#include "sqlaccess/watchers/QdVMWatcher.h"
#include "support/Environment.h"
#include "support/TempDir.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Load = QdLoadWatcher::Load;

// Reads a folder of the test's, and lets time pass only when it is told to.
class ScriptedSystem : public WatchedSystem {
 public:
  using WatchedSystem::WatchedSystem;
  void runAfter(std::chrono::nanoseconds, Block block) override { pending.push_back(std::move(block)); }

  void passPeriods(int count = 1) {
    while (count-- > 0) {
      // The list is emptied before its blocks run, because a check schedules its successor while
      // running. The new block then waits for the next period, and the vector being walked does
      // not change.
      for (const Block& block : std::exchange(pending, {})) block();
    }
  }

  std::vector<Block> pending;
};

class Watchers : public testing::Test {
 protected:
  // A pending block owns its watcher, which was created with the system that holds the block.
  // Clearing the list breaks that ring.
  void TearDown() override { system->pending.clear(); }

  void setSizes(std::int64_t virtualGiB, std::int64_t residentGiB = 1) const {
    // The kernel counts these sizes in pages, so the figures depend on the page size of the
    // machine: with 4096 bytes, 1 GiB is 262144 pages.
    const std::int64_t pagesPerGiB = (std::int64_t{1} << 30) / sysconf(_SC_PAGESIZE);
    proc.write("self/statm", fmt::format("{} {} 0 0\n", virtualGiB * pagesPerGiB, residentGiB * pagesPerGiB));
  }
  void setMemory(int freeMiB, int stallTime) const {
    // MemFree is kept at 1 kB so that a reader using it in place of MemAvailable would see low
    // memory in every case.
    proc.write("meminfo", fmt::format("MemFree:   1 kB\nMemAvailable:   {} kB\n", freeMiB * 1024));
    proc.write("pressure/memory", fmt::format("some avg10=0.00 total={}\nfull total=0\n", stallTime));
  }
  template <class Watcher>
  std::shared_ptr<Watcher> start() const {
    auto watcher = std::make_shared<Watcher>(system);
    watcher->scheduleCheck();
    return watcher;
  }

  const test::TempDir proc;
  const std::shared_ptr<ScriptedSystem> system = std::make_shared<ScriptedSystem>(proc.path());
  const test::CapturedLog log;
};

TEST_F(Watchers, LoadRisesAtOnceAndFallsSlowly) {
  const auto watcher = start<QdLoadWatcher>();
  const auto loadAfter = [&](int events, int periods) {
    while (events-- > 0) watcher->notifyUserEventAtTime(1);
    system->passPeriods(periods);
    return watcher->currentLoad();
  };
  EXPECT_EQ(loadAfter(0, 1), Load::kQuiet);
  EXPECT_EQ(loadAfter(5, 1), Load::kModerate);
  EXPECT_EQ(loadAfter(20, 1), Load::kHeavy);
  // A step down takes five quiet periods: after four the load still stands, and the fifth lowers
  // it by one level only.
  EXPECT_EQ(loadAfter(0, 4), Load::kHeavy);
  EXPECT_EQ(loadAfter(0, 1), Load::kModerate);
  EXPECT_EQ(loadAfter(0, 4), Load::kModerate);
  EXPECT_EQ(loadAfter(0, 1), Load::kQuiet);
  // Between checks, the events so far decide.
  EXPECT_EQ(loadAfter(20, 0), Load::kModerate);
  EXPECT_EQ(loadAfter(1, 0), Load::kHeavy);
}

TEST_F(Watchers, BusyProcessorsRaiseTheLoad) {
  const auto watcher = start<QdLoadWatcher>();
  const auto loadAt = [&](const char* ticks) {
    proc.write("stat", ticks);
    watcher->measureCPULoad();
    system->passPeriods();
    return watcher->currentLoad();
  };
  // The first reading has nothing to be compared with and leaves the load quiet, although it shows
  // no idle time.
  EXPECT_EQ(loadAt("cpu  900 0 0 0 0\n"), Load::kQuiet);
  EXPECT_EQ(loadAt("cpu  910 0 10 80 0\n"), Load::kQuiet);
  EXPECT_EQ(loadAt("unreadable"), Load::kQuiet);
  // Compared with the last readable figures, user, nice and system time grew by 20, 20 and 10 and
  // idle time by 50, so half the time was busy. In the next line it is 99 of 100.
  EXPECT_EQ(loadAt("cpu  930 20 20 130 0\n"), Load::kModerate);
  EXPECT_EQ(loadAt("cpu  999 20 50 131 0\n"), Load::kHeavy);
}

TEST_F(Watchers, OneCheckIsPendingUntilTheAbort) {
  // Only a weak pointer is kept, so the pending check alone holds the watcher, and dropping that
  // check must free it.
  const std::weak_ptr<QdLoadWatcher> watcher = start<QdLoadWatcher>();
  watcher.lock()->scheduleCheck();
  EXPECT_THAT(log.lines(), ElementsAre("WARNING: attempted double schedule of load watcher"));
  system->passPeriods(2);
  ASSERT_EQ(system->pending.size(), 1U);
  watcher.lock()->setAborted();
  system->passPeriods();
  EXPECT_TRUE(watcher.expired());
}

TEST_F(Watchers, PressureWithLittleMemoryRunsTheRegisteredBlocks) {
  setSizes(3, 2);
  setMemory(100, 7);
  const auto queue = std::make_shared<SerialQueue>();
  std::vector<std::string> ran;
  const auto note = [&](const char* name) {
    return [&, name] { ran.emplace_back(queue->isCurrent() ? name : "on another queue"); };
  };
  auto watcher = start<QdLoadWatcher>();
  watcher->registerVmPressureNotif_forQueue_withKey(note("replaced"), queue, "a");
  watcher->registerVmPressureNotif_forQueue_withKey(note("kept"), queue, "a");
  watcher->registerVmPressureNotif_forQueue_withKey(note("removed"), queue, "b");
  watcher->deregisterVmPressureNotifWithKey("b");

  // The first check just records the stall time, so 100 MiB free causes nothing yet. At the second
  // the stall time has risen but 200 MiB are free. The third has both a rise and little memory,
  // 128 MiB.
  system->passPeriods();
  setMemory(200, 8);
  system->passPeriods();
  EXPECT_THAT(log.lines(), IsEmpty());
  setMemory(128, 9);
  system->passPeriods();

  // The watcher goes before the queue is awaited, so a block already queued must run without it.
  // Waiting is also needed before ran is read, as the queue fills it.
  system->pending.clear();
  watcher.reset();
  queue->wait();
  EXPECT_THAT(log.lines(), ElementsAre("current process resident ram=2 GB, vm=3 GB"));
  EXPECT_THAT(ran, ElementsAre("kept"));
}

TEST_F(Watchers, ReportsAVirtualSizeThatIsHugeAndHasDoubled) {
  const auto watch = [&](int baselineGiB, int laterGiB) {
    const auto watcher = start<QdVMWatcher>();
    for (const int size : {baselineGiB, laterGiB}) {
      setSizes(size);
      system->passPeriods();
    }
    watcher->setAborted();
    system->passPeriods();
  };
  // The first size is the baseline. 25 to 40 is huge but not doubled, 10 to 30 is doubled but not
  // huge enough, and 10 to 40 is both.
  watch(25, 40);
  watch(10, 30);
  watch(10, 40);
  EXPECT_THAT(log.lines(), ElementsAre("VM usage (40 GB) is considered excessive"));
  EXPECT_THAT(CrashAnnotation::ofProcess().text().value_or(""), HasSubstr("(40 GB)"));
  EXPECT_THAT(system->pending, IsEmpty());
}

// No statm file has been written, so each reading fails with error 2, no such file, and the check
// is still scheduled again.
TEST_F(Watchers, AFailedReadingIsLoggedAndTriedAgain) {
  start<QdVMWatcher>();
  system->passPeriods(2);
  EXPECT_EQ(log.lines(), std::vector<std::string>(2, "couldn't get task info for the app, error = 2"));
}

TEST_F(Watchers, ReadsThisComputer) {
  const WatchedSystem real;
  EXPECT_GT(real.processMemory().residentSize, 0);
  EXPECT_GT(real.freeMemory(), 0);
  EXPECT_TRUE(real.processorTicks());
}

TEST_F(Watchers, NamesMemorySizes) {
  // Sizes are cut down, not rounded: 1536 bytes are 1 KB, and 30 GB plus one byte stays 30 GB. TB
  // is the largest unit, so 2^50 bytes give 1024 TB.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1 KB"},
      {1536, "1 KB"},
      {32'212'254'721, "30 GB"},
      {std::int64_t{1} << 50, "1024 TB"},
      {std::numeric_limits<std::int64_t>::max(), "8388607 TB"},
      {-5, "-5 bytes"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(QdVMWatcher::humanReadableMemorySize(bytes), text);
}

TEST_F(Watchers, TheCrashAnnotationKeepsWhatFits) {
  CrashAnnotation annotation;
  EXPECT_EQ(annotation.text(), std::nullopt);
  for (const char letter : {'a', 'b', 'c'}) annotation.append(std::string(600, letter));
  // The text holds 1023 characters: 600 of a leave room for 423 of b, and nothing of c is added.
  EXPECT_EQ(annotation.text(), std::string(600, 'a') + std::string(423, 'b'));
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
