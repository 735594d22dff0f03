/*
 * Checks the locked array, set and dictionary: their edits, their handling of nulls, their
 * snapshots, their use from several threads and their way through property list files. The
 * explicit instantiations make the compiler build the members for plain and pointer elements
 * alike. Enumeration runs over a snapshot, so a callback may change the container it is called
 * from. The thread test relies on grabbing and on adding if absent each being one indivisible
 * step.
 */
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "sqlaccess/containers/locked/ContainerValues.h"
#include "support/TempDir.h"

namespace ombrel::QORA_CORVEL_2012 {

// Every member must compile for plain elements and for pointers, whether or not anything calls it yet.
template class QdLockedArray<Value>;
template class QdLockedArray<std::shared_ptr<int>>;
template class QdLockedDictionary<std::string, Value>;
template class QdLockedDictionary<int, std::shared_ptr<int>>;
template class QdLockedSet<std::string>;
template class QdLockedSet<std::shared_ptr<int>>;

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Numbers = QdLockedArray<int>;

TEST(LockedArray, EditsWithinItsContentsAndIgnoresEditsBeyondThem) {
  // Each case edits a fresh array of 1, 2, 1. Edits that reach beyond the contents leave it as it
  // was; among these cases only insertObject_atIndex throws as well.
  const struct {
    void (*edit)(Numbers&);
    std::vector<int> expected;
  } cases[] = {
      {[](Numbers& n) { n.addObjectsFromArray(n); }, {1, 2, 1, 1, 2, 1}},
      {[](Numbers& n) {
         // The indexes count in the finished array: 4 is beyond the original three items but is
         // the end once 8 is in at 0.
         n.insertObjects_atIndexes({8, 9}, {0, 4});
       },
       {8, 1, 2, 1, 9}},
      {[](Numbers& n) {
         // Ranges are a start and a length: the first two items give way to the one item at index
         // 2 of the other array, 9.
         n.replaceObjectsInRange_withObjectsFromArray_range({0, 2}, {7, 8, 9}, {2, 1});
       },
       {9, 1}},
      {[](Numbers& n) { n.replaceObjectAtIndex_withObject(1, 9); }, {1, 9, 1}},
      {[](Numbers& n) {
         // The range covers indexes 1 and 2, so the 1 at index 0 stays.
         n.removeObject_inRange(1, {1, 2});
       },
       {1, 2}},
      {[](Numbers& n) {
         // Both indexes refer to the array before the edit. Removing index 0 first and then index
         // 2 of what is left would miss the last item.
         n.removeObjectsAtIndexes({0, 2});
       },
       {2}},
      {[](Numbers& n) {
         n.removeObjectsInArray({1, 5});
       },
       {2}},
      {[](Numbers& n) { n.sortUsingSelector(std::greater<>()); }, {2, 1, 1}},
      {[](Numbers& n) { n.removeObjectAtIndex(3); }, {1, 2, 1}},
      {[](Numbers& n) {
         // Start plus length wraps around to 0 here, so a plain comparison of the sum with the
         // count would take the range for a valid one.
         n.removeObjectsInRange({1, SIZE_MAX});
       },
       {1, 2, 1}},
      {[](Numbers& n) {
         // One index beyond the end cancels the whole edit, including the removal at the valid
         // index 0.
         n.removeObjectsAtIndexes({0, 3});
       },
       {1, 2, 1}},
      {[](Numbers& n) {
         // With 8 inserted there are four items, so 5 is past the end, and neither number goes in.
         n.insertObjects_atIndexes({8, 9}, {0, 5});
       },
       {1, 2, 1}},
      {[](Numbers& n) { n.exchangeObjectAtIndex_withObjectAtIndex(1, 3); }, {1, 2, 1}},
      {[](Numbers& n) { EXPECT_THROW(n.insertObject_atIndex(9, 4), Exception); }, {1, 2, 1}},
  };
  // Must be a reference, since the message below gets the case's number from its address in the
  // table.
  for (const auto& test : cases) {
    Numbers numbers{1, 2, 1};
    test.edit(numbers);
    EXPECT_EQ(numbers.allObjects(), test.expected) << "case " << &test - cases;
  }

  const Numbers numbers{1, 2, 1};
  EXPECT_EQ(numbers.objectAtIndex(3), std::nullopt);
  // The result, 2, counts from the start of the array and not from the start of the range.
  EXPECT_EQ(numbers.indexOfObject_inRange(1, {1, 2}), 2);
  // The range reaches past the end, so nothing is found although a 1 lies within it.
  EXPECT_EQ(numbers.indexOfObject_inRange(1, {1, 3}), Numbers::kNotFound);
}

TEST(LockedContainers, NeverStoreNullPointers) {
  using Pointer = std::shared_ptr<int>;
  const Pointer one = std::make_shared<int>(1);

  QdLockedArray<Pointer> array{one, nullptr};
  array.addObject(nullptr);
  array.replaceObjectAtIndex_withObject(0, nullptr);
  EXPECT_THAT(array.allObjects(), ElementsAre(one));
  EXPECT_THAT(array.valueForKey([](const Pointer&) { return Pointer(); }), IsEmpty());
  // Returns a null Value for 2. valueForKey leaves such results out, so 1, 2, 3 gives 1, 3.
  const auto unlessTwo = [](const Value& number) { return number == Value(2) ? Value() : number; };
  const QdLockedArray<Value> values{1, 2, 3};
  EXPECT_THAT(values.valueForKey(unlessTwo), ElementsAre(1, 3));
  EXPECT_THAT(QdLockedSet<Value>(values.allObjects()).valueForKey(unlessTwo), UnorderedElementsAre(1, 3));

  QdLockedSet<Pointer> set{one, nullptr};
  set.addObject(nullptr);
  EXPECT_THAT(set.allObjects(), ElementsAre(one));

  // A null ends the list of entries: "c" is lost along with "b", although it has an object.
  QdLockedDictionary<std::string, Pointer> dictionary{{"a", one}, {"b", nullptr}, {"c", one}};
  dictionary.setObject_forKey(nullptr, "a");
  EXPECT_THAT(dictionary.allKeys(), ElementsAre("a"));
  EXPECT_EQ(dictionary.objectForKey("a"), one);
  // Unlike setObject_forKey above, which ignores a null, setValue_forKey removes the key.
  dictionary.setValue_forKey(nullptr, "a");
  EXPECT_EQ(dictionary.count(), 0);
}

TEST(LockedContainers, EnumerateOneSnapshotWithNoLockHeld) {
  Numbers array(std::vector<int>(40, 7));
  int visited = 0;
  array.makeObjectsPerformSelector([&](int) {
    // Shortens the array during the enumeration. All 40 items of the snapshot are visited all the
    // same.
    array.removeObjectAtIndex(0);
    ++visited;
  });
  EXPECT_EQ(visited, 40);

  QdLockedSet<int> set{1, 2};
  // Unchanged contents give the same shared snapshot again. A later change leaves this one alone,
  // so it still holds 1 and 2 below.
  const auto before = set.sharedObjects();
  EXPECT_EQ(set.sharedObjects(), before);
  set.makeObjectsPerformSelector([&](int member) { set.addObject(member + 10); });
  EXPECT_THAT(*before, UnorderedElementsAre(1, 2));
  // The results form a set: 1, 2, 11 and 12 divided by 10 give 0, 0, 1, 1, and the repeats fall
  // together.
  EXPECT_THAT(set.valueForKey([](int member) { return member / 10; }), UnorderedElementsAre(0, 1));

  set.intersectSet({2, 11, 12, 99});
  set.minusSet({12});
  set.unionSet(set);
  EXPECT_THAT(set.allObjects(), UnorderedElementsAre(2, 11));
}

TEST(LockedContainers, RacingThreadsLoseNoMemberAndAgreeOnCachedValues) {
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  QdLockedSet<int> pending;
  QdLockedDictionary<int, int> owners;
  std::atomic<std::size_t> grabbed = 0;
  std::atomic<int> won = 0;

  std::vector<std::jthread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      for (int i = 0; i < kEach; ++i) {
        pending.addObject(thread * kEach + i);
        // Each number is added once and must be grabbed by exactly one thread. A thread grabs
        // after each of its adds, so nothing is left at the end.
        grabbed += pending.grabAllObjects().size();
        // Returns the object that the key ends up with, so for each i just one of the four threads
        // sees its own number.
        won += owners.addObject_forKeyIfAbsent(thread, i) == thread;
      }
    });
  }
  threads.clear();
  EXPECT_EQ(grabbed, kThreads * kEach);
  EXPECT_EQ(won, kEach);
}

TEST(LockedContainers, TravelThroughPropertyListFiles) {
  const test::TempDir folder;
  const QdLockedDictionary<std::string, int> sizes{{"width", 3}, {"height", 2}};
  EXPECT_THAT(sizes.keysSortedByValueUsingSelector(), ElementsAre("height", "width"));
  ASSERT_TRUE(containers::writeToFile_atomically(sizes, folder / "sizes", true));
  EXPECT_EQ(containers::dictionaryWithContentsOfFile(folder / "sizes").value().objectForKey("width"),
            Value(3));
  // The file holds a dictionary, so reading it as an array gives no result.
  EXPECT_FALSE(containers::arrayWithContentsOfFile(folder / "sizes"));

  ASSERT_TRUE(containers::writeToFile_atomically(Numbers{4, 5}, folder / "numbers", false));
  EXPECT_EQ(containers::componentsJoinedByString(
                containers::arrayWithContentsOfFile(folder / "numbers").value(), "+"),
            "4+5");
  EXPECT_THAT(containers::description(QdLockedSet<std::string>{"member"}), testing::HasSubstr("member"));
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
