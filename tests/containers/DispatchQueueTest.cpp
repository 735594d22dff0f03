/*
 * Checks the order, counting and waiting of the queues, using latches and promises to hold a first
 * block back so that the blocks behind it pile up predictably.
 */
#include <algorithm>
#include <future>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "sqlaccess/containers/queues/QdDispatchQueue.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

TEST(DispatchQueue, RunsBlocksInOrderAndCountsThemOffHoweverTheyEnd) {
  std::latch gate(1);
  std::vector<int> order;
  QdDispatchQueue queue;
  queue.setMaxConcurrentOperationCount(2);
  queue.addBlock([&] { gate.wait(); });
  queue.addBlock([] { throw std::runtime_error("failed"); });
  for (const int number : {1, 2, 3}) queue.addBlock([&order, number] { order.push_back(number); });
  // All five still count while the gate is shut: a limit of two must not let a later block finish
  // ahead of the held one.
  EXPECT_EQ(queue.count(), 5);

  gate.count_down();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_THAT(order, testing::ElementsAre(1, 2, 3));
  EXPECT_EQ(queue.count(), 0);
}

TEST(DispatchQueue, ABlockMayWaitForItsQueueAndDestroyIt) {
  auto queue = std::make_shared<QdBlockQueue>();
  std::promise<void> allQueued;
  const auto lastBlockRan = std::make_shared<std::promise<void>>();
  const std::future<void> done = lastBlockRan->get_future();

  // Holds the queue by reference, so the reset clears the test's own pointer. Waiting for `start`
  // ensures that the last block is queued before the queue goes away.
  queue->addBlock([&queue, start = allQueued.get_future().share()] {
    start.wait();
    queue->waitUntilAllOperationsAreFinished();
    queue->waitForOutstandingBlocks();
    queue.reset();
  });
  queue->addBlock([lastBlockRan] { lastBlockRan->set_value(); });
  allQueued.set_value();
  // Waits on the future because the queue itself may be gone by now.
  done.wait();
  EXPECT_EQ(queue, nullptr);
}

TEST(BlockQueue, ParksNewBlocksDuringAWaitAndKeepsTheirOrder) {
  std::latch gate(1);
  std::vector<int> order;
  QdBlockQueue queue;
  queue.addBlock([&] { gate.wait(); });
  std::jthread waiter([&] { queue.waitForOutstandingBlocks(); });

  int added = 0;
  const auto add = [&] { queue.addBlock([&order, number = added++] { order.push_back(number); }); };
  // The waiter may not have begun to wait yet, so early blocks can still enter the queue directly;
  // adding goes on until two are parked.
  for (; queue.blockedCount() < 2; std::this_thread::yield()) add();
  // The 1 is the held block. With five added and two parked, 1 + 5 - 2 = 4.
  EXPECT_EQ(queue.count(), 1 + added - 2);

  gate.count_down();
  waiter.join();
  // Added once the wait is over, this block must not overtake the parked ones.
  add();
  queue.waitUntilAllBlocksAreFinished();
  EXPECT_EQ(order.size(), added);
  EXPECT_TRUE(std::ranges::is_sorted(order));
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
