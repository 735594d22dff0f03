/*
 * Checks QdUniqueQueue, from which a member leaves once however often it was added, and QdQueue, a
 * ring that reuses freed slots. The ring is compared with a std::deque over many random steps. Its
 * slot positions are then read from the text of description(), so a change to the wrapping or
 * growing rule shows there.
 */
#include <deque>
#include <memory>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/containers/queues/QdQueue.h"
#include "sqlaccess/containers/queues/QdUniqueQueue.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

TEST(UniqueQueue, EachMemberLeavesOnceFromItsForemostPlace) {
  QdUniqueQueue<Rid> queue;
  queue.addObjectsToEnd(std::vector<Rid>{10, 20, 10, 30, 40});
  queue.removeObject(20);
  queue.addToFront(40);
  // Ids are put in front one after another, so 1, 2 ends up as 2, 1. The count is 5 members,
  // though the listing shows seven places.
  queue.addObjectsToFront(QdRidList{1, 2});
  EXPECT_EQ(queue.count(), 5U);
  EXPECT_THAT(queue.description(), EndsWith("(\n2; 1; 40; 10; 10; 30; 40; )"));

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
    // Phases of 500 steps grow the ring by about 100 and then shrink it by about 120, so it also
    // runs empty.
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

// Where the ring puts what it is given shows in its description.
TEST(RingQueue, WrapsOnlyIntoSixFreeSlotsAndNeverFillsTheLastOne) {
  const struct {
    // The third number is the last one added, not how many: {8, 7, 9} adds 1 to 8, pops seven and
    // adds only 9. In that case 9 wraps into slot 0. In {8, 7, 15} the 15 would take the last free
    // slot and make front equal back, as in an empty ring, so the ring grows and 8 moves from slot
    // 7 to 8.
    int added, popped, addedAfterwards;
    const char* state;
  } cases[] = {
      {8, 7, 9, "storing 2 items, front: 7 back: 1"},
      {4, 3, 5, "storing 2 items, front: 3 back: 5"},
      {8, 7, 15, "storing 8 items, front: 8 back: 7"},
      {3, 3, 3, "storing 0 items, front: 0 back: 0"},
  };
  for (const auto& [added, popped, addedAfterwards, state] : cases) {
    QdQueue<int> queue;
    for (int number = 1; number <= added; ++number) queue.addObject(number);
    for (int number = 1; number <= popped; ++number) EXPECT_EQ(queue.popObject(), number);
    for (int number = added + 1; number <= addedAfterwards; ++number) queue.addObject(number);
    EXPECT_THAT(queue.description(), EndsWith(state));
    for (int number = popped + 1; number <= addedAfterwards; ++number) EXPECT_EQ(queue.popObject(), number);
    EXPECT_EQ(queue.popObject(), std::nullopt) << state;
  }
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
