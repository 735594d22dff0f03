/*
 * Checks QdHeap against a sorted multiset, with several descriptors, with pointers, with a
 * comparison that throws and from several threads. drainedHeap takes the heap by value and empties
 * that copy, so a test can see the whole order and go on with its own heap. The last test runs
 * HeapOptions::testHeaps and reads what it logged.
 */
#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "sqlaccess/containers/queues/QdHeap.h"
#include "support/Environment.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;

std::vector<int> drainedHeap(QdHeap<int> heap) {
  std::vector<int> numbers;
  while (const auto number = heap.removeTopObject()) numbers.push_back(*number);
  return numbers;
}

TEST(Heap, AgreesWithASortedSet) {
  std::mt19937 random(1);
  QdHeap<int> heap;
  std::multiset<int> expected;
  for (int step = 0; step < 3000; ++step) {
    // Flips the order at step 0 and at each 250th step after it, so items already stored have to
    // be rearranged.
    if (step % 250 == 0) heap.setSortAscending(!heap.sortAscending());
    if (random() % 5 < 3) {
      heap.addObject(*expected.insert(static_cast<int>(random() % 200)));
    } else if (expected.empty()) {
      ASSERT_EQ(heap.removeTopObject(), std::nullopt);
    } else {
      const auto top = heap.sortAscending() ? expected.begin() : std::prev(expected.end());
      ASSERT_EQ(heap.topObject(), *top);
      // Extracting by iterator takes just one of several equal numbers, as the heap does. The
      // numbers stay below 200, so duplicates are frequent.
      ASSERT_EQ(heap.removeTopObject(), expected.extract(top).value());
    }
    ASSERT_EQ(heap.count(), expected.size());
  }
}

TEST(Heap, OrdersByDescriptorsInTurn) {
  const QdHeap<int>::Descriptor byLastDigit = [](int a, int b) { return a % 10 <=> b % 10; };
  const QdHeap<int>::Descriptor largestFirst = [](int a, int b) { return b <=> a; };
  // Descending reverses each descriptor: last digit 2 comes before 1, and among equal digits
  // largestFirst turns into smallest first, which gives 2, 32 and then 11, 21.
  QdHeap<int> heap(0, std::vector{byLastDigit, largestFirst}, HeapOptions::kDescending);
  heap.addObjects({11, 2, 21, 32});
  EXPECT_THAT(drainedHeap(heap), ElementsAre(2, 32, 11, 21));
  EXPECT_EQ(heap.count(), 4U);

  heap.removeAllObjects();
  // With no descriptors the numbers are not compared by value: 5 was added first and stays on top.
  heap.setSortDescriptors(std::vector<QdHeap<int>::Descriptor>());
  heap.addObjects({5, 9, 1});
  EXPECT_EQ(heap.topObject(), 5);
}

TEST(Heap, ComparesWhatPointersPointToAndIgnoresNull) {
  QdHeap<std::shared_ptr<double>> heap;
  heap.addObjects({std::make_shared<double>(2), nullptr, std::make_shared<double>(1)});
  EXPECT_EQ(*heap.removeTopObject(), 1);
  EXPECT_EQ(*heap.removeTopObject(), 2);
  EXPECT_EQ(heap.removeTopObject(), nullptr);
}

TEST(Heap, AComparisonThatThrowsChangesNothing) {
  bool fails = false;
  // Captures the flag by reference, so the comparison can start and stop failing while the heap
  // holds it.
  const QdHeap<int>::Descriptor fragile = [&](int a, int b) {
    if (fails) throw Exception(kRangeException, "no");
    return a <=> b;
  };
  QdHeap<int> heap(0, std::vector{fragile}, HeapOptions::kLocking);
  heap.addObjects({3, 1, 2});
  fails = true;
  EXPECT_THROW(heap.addObject(0), Exception);
  EXPECT_THROW(heap.removeTopObject(), Exception);
  EXPECT_THROW(heap.setSortAscending(false), Exception);
  fails = false;
  EXPECT_THAT(drainedHeap(heap), ElementsAre(1, 2, 3));
}

TEST(Heap, ThreadsShareALockingOne) {
  QdHeap<int> heap;
  heap.setUseLocking(true);
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&heap] {
      for (int number = 0; number < 500; ++number) {
        heap.addObjects({number, -number});
        heap.removeTopObject();
        // Each thread makes its last call at number 400, which asks for ascending, so the final
        // order is ascending however the threads interleave.
        if (number % 100 == 0) heap.setSortAscending(number % 200 == 0);
      }
    });
  }
  // Joins the threads. Each of the 4 added 1000 numbers and removed 500, which leaves 2000.
  threads.clear();
  const std::vector<int> left = drainedHeap(heap);
  EXPECT_EQ(left.size(), 2000U);
  EXPECT_TRUE(std::ranges::is_sorted(left));
}

TEST(Heap, TheSelfCheckLogsBothOrders) {
  const test::CapturedLog log;
  HeapOptions::testHeaps();
  ASSERT_EQ(log.lines().size(), 21U);
  EXPECT_THAT(log.lines()[0], testing::HasSubstr("alpha; "));
  // The listing shows the heap's layout, not a sorted order: beta and sierra are the children of
  // alpha, foxtrot and gamma those of beta.
  EXPECT_THAT(log.lines()[0],
              testing::EndsWith("alpha; beta; sierra; foxtrot; gamma; zulu; tango; whiskey; )"));
  EXPECT_THAT(log.lines()[11],
              testing::EndsWith("zulu; whiskey; tango; foxtrot; alpha; gamma; sierra; beta; )"));
  EXPECT_EQ(log.lines()[1], "Pulled out object: alpha");
  EXPECT_EQ(log.lines()[12], "Pulled out object: zulu");
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
