#include <deque>
#include <memory>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sqlaccess/containers/QdQueue.h"
#include "sqlaccess/containers/QdRidList.h"
#include "sqlaccess/containers/QdUniqueQueue.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

TEST(UniqueQueue, EachMemberLeavesOnceFromItsForemostPlace) {
  QdUniqueQueue<Rid> queue;
  queue.addObjectsToEnd(std::vector<Rid>{10, 20, 10, 30, 40});
  queue.removeObject(20);
  queue.addToFront(40);
  queue.addObjectsToFront(QdRidList{1, 2});
  EXPECT_EQ(queue.count(), 5U);
  EXPECT_THAT(queue.description(), EndsWith("(\n2; 1; 40; 10; 30; 40; )"));

  QdUniqueQueue<Rid> copy = queue;
  EXPECT_THAT(copy.grabAllObjects(), ElementsAre(2, 1, 40, 10, 30));
  for (const Rid expected : std::vector<Rid>{2, 1, 40, 10, 30}) {
    EXPECT_EQ(queue.popFrontObject(), expected);
  }
  EXPECT_EQ(queue.popFrontObject(), std::nullopt);
}

TEST(RingQueue, AgreesWithAPlainQueueAsItWrapsAndGrows) {
  QdQueue<std::shared_ptr<int>> ring;
  std::deque<std::shared_ptr<int>> plain;
  std::mt19937 random(1);
  ring.addObject(nullptr);
  for (int step = 0; step < 20'000; ++step) {
    const unsigned percentAdding = step / 500 % 2 == 0 ? 60 : 38;
    if (random() % 100 < percentAdding) {
      ring.addObject(plain.emplace_back(std::make_shared<int>(step)));
    } else {
      ASSERT_EQ(ring.popObject(), plain.empty() ? nullptr : plain.front());
      if (!plain.empty()) plain.pop_front();
    }
    ASSERT_EQ(ring.count(), plain.size());
  }
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
