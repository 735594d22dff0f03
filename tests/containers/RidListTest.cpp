/*
 * Checks QdRidList, a set of ids held as bits in pages of 1024, along with its locked form, its
 * iterator and its stored forms. The main test applies random changes to a list and to a std::set
 * side by side, and expectSame compares the two in every respect. Counts may be unknown after a
 * bulk change and are taken when asked for, so several tests look at when a count is known. The
 * coding tests pin the exact bytes and the input that must be refused.
 */
#include <algorithm>
#include <limits>
#include <random>
#include <ranges>
#include <set>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "platform/values/KeyedArchive.h"
#include "sqlaccess/containers/ids/QdLockedRidList.h"
#include "sqlaccess/containers/ids/QdRidIter.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/containers/ids/Varint.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;
using testing::SizeIs;
using Model = std::set<Rid>;

// The largest id, where a step to the next id would wrap around to 0.
constexpr Rid kTop = std::numeric_limits<Rid>::max();

// Includes last, which must be below kTop, because last + 1 would wrap around there.
QdRidList range(Rid first, Rid last) { return QdRidList::listFromNumbers(std::views::iota(first, last + 1)); }

Bytes varints(std::initializer_list<std::uint64_t> numbers) {
  Bytes bytes;
  for (const std::uint64_t number : numbers) varint::append(bytes, number);
  return bytes;
}

Bytes operator+(Bytes front, const Bytes& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

// Ids in a few pages near 0 and a few near the top, most of them at a page's or a word's edge.
class RandomIds {
 public:
  unsigned below(unsigned bound) { return _random() % bound; }
  Rid id() {
    constexpr Rid kEdges[] = {0, 1, 31, 32, 63, 64, 1022, 1023};
    // Picks one of six pages. One offset in four is random within the page, the others lie at the
    // edge of a word or of the page.
    const Rid offset = below(6) * 1024 + (below(4) == 0 ? below(1024) : kEdges[below(8)]);
    // Mirrors half of the ids to the top of the range, so offset 0 becomes kTop.
    return below(2) == 0 ? offset : kTop - offset;
  }
  Model ids() {
    Model model;
    // Half of the sets get at most 3 ids, the others up to 119, with repeats falling together.
    for (unsigned count = below(below(2) == 0 ? 4 : 120); count > 0; --count) model.insert(id());
    return model;
  }

 private:
  std::mt19937 _random{2012};
};

void expectSame(const QdRidList& ids, const Model& model) {
  ASSERT_THAT(ids, testing::ElementsAreArray(model));
  EXPECT_EQ(ids.count(), model.size());
  EXPECT_EQ(ids.isEmpty(), model.empty());
  // An empty list answers 0 here, the same as a list that starts with id 0, so only isEmpty tells
  // them apart.
  EXPECT_EQ(ids.firstRid(), model.empty() ? 0 : *model.begin());
  EXPECT_EQ(ids.lastRid(), model.empty() ? 0 : *model.rbegin());
  EXPECT_EQ(ids, QdRidList::listFromNumbers(model));
  EXPECT_EQ(ids, QdRidList::initWithData(ids.encodeAsData()));
}

TEST(RidList, AgreesWithAPlainSetAtBothEndsOfTheRange) {
  RandomIds random;
  QdRidList ids;
  Model model;
  // An ASSERT in expectSame leaves only that function, so the loop itself has to stop at the first
  // failure.
  for (int round = 0; round < 3000 && !HasFailure(); ++round) {
    const Rid id = random.id();
    const Model otherModel = random.ids();
    const QdRidList other = QdRidList::listFromNumbers(otherModel);
    const auto inOther = [&](Rid rid) { return otherModel.contains(rid); };

    EXPECT_EQ(ids.isSet(id), model.contains(id));
    EXPECT_EQ(ids.overlapsWith(other), std::ranges::any_of(model, inOther));
    EXPECT_EQ(other.isSubsetOf(ids), std::ranges::includes(model, otherModel));
    const auto next = model.lower_bound(id);
    // Finds id itself if it is set, otherwise the next one above it, as lower_bound does.
    EXPECT_EQ(ids.firstRidFrom(id), next == model.end() ? std::nullopt : std::optional(*next));

    switch (random.below(8)) {
      case 0: EXPECT_EQ(ids.setRid(id), model.insert(id).second); break;
      case 1: EXPECT_EQ(ids.clearRid(id), model.erase(id) == 1); break;
      case 2:
        ids.andRids(other);
        std::erase_if(model, std::not_fn(inOther));
        break;
      case 3:
        ids.diffRids(other);
        std::erase_if(model, inOther);
        break;
      case 4: {
        Model batch;
        // A batch takes the smallest ids out of the list, up to size of them. A size of 0 or an
        // empty list gives an empty batch.
        const unsigned size = random.below(40);
        while (batch.size() < size && !model.empty()) batch.insert(model.extract(model.begin()));
        expectSame(ids.extractBatch(size), batch);
        break;
      }
      // Three of the eight draws end here, so unions keep refilling what the other changes remove.
      default: ids.orRids(other); model.insert(otherModel.begin(), otherModel.end());
    }
    if (random.below(2) == 0) {
      expectSame(ids, model);  // not always, so that changes also meet an unknown total
    }
  }
}

template <class List>
void expectToTakeItselfAsArgument() {
  // The ids lie in different pages. Receiver and argument are one object below, so the argument
  // changes during the work, and in the locked type both sides have the same lock.
  List ids(QdRidList{1, 5000});
  ids.orRids(ids);
  ids.andRids(ids);
  ids.andNumbers(ids);
  EXPECT_EQ(ids.asCommaSeparatedString(), "1,5000");
  EXPECT_TRUE(ids.overlapsWith(ids) && ids.isSubsetOf(ids) && ids.isEqual(ids));
  ids.diffRids(ids);
  EXPECT_EQ(ids.count(), 0);
}

TEST(RidList, TakesItselfAsArgument) {
  expectToTakeItselfAsArgument<QdRidList>();
  expectToTakeItselfAsArgument<QdLockedRidList>();
}

TEST(RidList, AnAbsentArgumentEmptiesAnIntersectionAndIsOtherwiseIgnored) {
  const QdRidList* absent = nullptr;
  QdRidList ids{7};
  ids.orRids(absent);
  ids.diffRids(absent);
  EXPECT_THAT(ids, ElementsAre(7));
  ids.andRids(absent);
  EXPECT_TRUE(ids.isEmpty());
  // The list is empty by now and would be a subset of any real list, yet an absent one gives
  // false.
  EXPECT_FALSE(ids.isSubsetOf(absent));
}

TEST(RidList, IsDirtyAfterAChangeOnly) {
  QdRidList ids{1};
  EXPECT_TRUE(ids.isDirty());
  EXPECT_FALSE(QdRidList(ids).isDirty());
  EXPECT_FALSE(QdRidList::initWithData(ids.encodeAsData())->isDirty());

  ids.setIsDirty(false);
  // Setting an id that is set, clearing one that is not and subtracting ids that are not there
  // change nothing, so the list stays clean.
  ids.setRid(1);
  ids.clearRid(2);
  ids.diffRids({5000});
  EXPECT_FALSE(ids.isDirty());
  ids.empty();
  EXPECT_TRUE(ids.isDirty());
  // Intersecting the emptied list has nothing to remove, and it also takes back the dirty mark
  // that empty() has set.
  ids.andRids({1});
  EXPECT_FALSE(ids.isDirty());
}

TEST(RidList, ConvertsTextsNumbersAndPages) {
  QdRidList ids;
  // In a text, "-1" and "x" bring in no id other than 0, whereas the number -1 in the array below
  // becomes kTop.
  ids.setRidsUsingList("3,-1,x,7");
  EXPECT_THAT(ids.asArrayOfNumbers(), ElementsAre(0, 3, 7));
  EXPECT_EQ(QdRidList::listFromNumbers(Value(ids.asSetOfNumbers())), ids);
  EXPECT_THAT(QdRidList::listFromNumbers(Array{-1, "12"}), ElementsAre(12, kTop));
  // Ids 0, 3 and 7 are bits of the first word: 1 + 8 + 128 is 0x89.
  EXPECT_THAT(ids.description(), testing::StartsWith("QdRidArray at 0: \n00000089 00000000 "));

  // Pages are not divided, so a limit of 10 still gives 1024 ids at a time. An empty array comes
  // last.
  EXPECT_THAT(range(0, 2047).asArrayOfLimitedArraysOfNumbers(10),
              ElementsAre(SizeIs(1024), SizeIs(1024), SizeIs(0)));
  EXPECT_THAT(range(0, 2047).asArrayOfLimitedArraysOfNumbers(3000), ElementsAre(SizeIs(2048), SizeIs(0)));

  QdRidList source{1, 2048, 9000};
  ids._addArray(*source.extractLastRidArray());
  // The list already has a page at 0, so this page is dropped, and id 1 is then in neither list.
  ids._addArray(*source.extractFirstRidArray());  // its place is taken
  expectSame(ids, {0, 3, 7, 9000});
  expectSame(source, {2048});
}

TEST(RidListCoding, WritesTheStoredBytes) {
  EXPECT_EQ(QdRidList().encodeAsData(), (Bytes{0x01, 0x00, 0x00}));
  // Words are written with one added: bits 0 and 1 make 3, stored as 0x04, and each of the 31
  // empty words is stored as 0x01.
  EXPECT_EQ((QdRidList{0, 1}.encodeAsData()), (Bytes{0x01, 0x02, 0x01, 0x00, 0x02, 0x04} + Bytes(31, 0x01)));
  // A full page is written as its start and its count, 1024, with no words after them.
  EXPECT_EQ(range(0, 1023).encodeAsData(), (Bytes{0x01, 0x80, 0x08, 0x01, 0x00, 0x80, 0x08}));

  QdRidList uncounted = range(0, 500);
  // The union fills the page but leaves its count unknown, so all 32 words are written. A full
  // word plus one wraps around to 0x00.
  uncounted.orRids(range(501, 1023));
  const Bytes blob = varints({1, kUnknownRidCount, 1, 0, kUnknownRidCount}) + Bytes(32, 0x00);
  EXPECT_EQ(uncounted.encodeAsData(), blob);
  EXPECT_EQ(QdRidList::initWithData(blob)->count(), 1024);
}

// The total and the first page's count, as the binary form holds them.
std::pair<std::uint64_t, std::uint64_t> storedCounts(const QdRidList& ids) {
  const Bytes blob = ids.encodeAsData();
  ByteSpan bytes(blob);
  std::uint64_t fields[5] = {};
  // Each take moves bytes past the number read. The fifth number belongs to the first page, so the
  // list must not be empty.
  for (std::uint64_t& field : fields) field = varint::take(bytes).value();
  return {fields[1], fields[4]};
}

TEST(RidListCoding, StoresTheCountsThatItHasTaken) {
  using Change = void (*)(QdRidList&);
  // Works on a copy and returns it, so that changes can be chained within the table.
  const auto changed = [](QdRidList ids, Change change) {
    change(ids);
    return ids;
  };
  const auto united = [](QdRidList& ids) { ids.orRids(range(501, 1023)); };
  // Changing a single id settles the count of its page but not an unknown total. Intersections,
  // differences and batches count the pages they touch and leave the total unknown: taking 1500 of
  // the ids 0 to 1999 leaves 500 in the page at 1024.
  const struct {
    const char* what;
    QdRidList ids;
    std::uint64_t total, pageCount;
  } cases[] = {
      {"a union", changed(range(0, 500), united), kUnknownRidCount, kUnknownRidCount},
      {"a union counted",
       changed(changed(range(0, 500), united), [](QdRidList& ids) { EXPECT_EQ(ids.count(), 1024); }), 1024,
       1024},
      {"a removal from a union",
       changed(changed(range(0, 500), united), [](QdRidList& ids) { ids.clearRid(5); }), kUnknownRidCount,
       1023},
      {"an intersection", changed(range(0, 1023), [](QdRidList& ids) { ids.andRids(range(1, 5000)); }),
       kUnknownRidCount, 1023},
      {"a difference", changed(range(0, 1023), [](QdRidList& ids) { ids.diffRids(QdRidList{0}); }),
       kUnknownRidCount, 1023},
      {"what a batch leaves", changed(range(0, 1999), [](QdRidList& ids) { ids.extractBatch(1500); }),
       kUnknownRidCount, 500},
  };
  for (const auto& [what, ids, total, pageCount] : cases) {
    EXPECT_EQ(storedCounts(ids), std::pair(total, pageCount)) << what;
  }
}

TEST(RidListCoding, RefusesDamagedBlobs) {
  // Pages that claim 1024 ids need no words, which keeps these blobs short and leaves the named
  // damage as the reason for refusal.
  const std::pair<const char*, Bytes> cases[] = {
      {"another version", varints({2, 0, 0})},
      {"more pages than bytes", varints({1, 0, kTop, 0, 1024})},
      {"unaligned page", varints({1, 0, 1, 5, 1024})},
      {"descending pages", varints({1, 0, 2, 1024, 1024, 0, 1024})},
      {"repeated page", varints({1, 0, 2, 0, 1024, 0, 1024})},
      {"number of over 64 bits", Bytes{0x01} + Bytes(10, 0xFF) + Bytes{0x01, 0x00}},
  };
  for (const auto& [what, blob] : cases) EXPECT_FALSE(QdRidList::initWithData(blob)) << what;

  const Bytes whole = QdRidList{3, 70000}.encodeAsData();
  // Cuts the blob after each byte in turn, so it also ends between numbers and between pages.
  for (std::size_t size = 1; size < whole.size(); ++size) {
    EXPECT_FALSE(QdRidList::initWithData(ByteSpan(whole).first(size))) << size;
  }
}

TEST(RidListCoding, TrustsTheBitsRatherThanTheCounts) {
  const Bytes emptyPage = varints({0, 9}) + Bytes(32, 0x01);
  const Bytes pageOfOneId = varints({1024, 0, 2}) + Bytes(31, 0x01);
  // The total says 77, a page without a bit claims 9 ids, and the page holding id 1024 claims
  // none. Only the bits decide the result.
  expectSame(QdRidList::initWithData(varints({1, 77, 2}) + emptyPage + pageOfOneId).value(), {1024});
}

TEST(RidListCoding, ReadsEveryArchivedLayout) {
  const QdRidList ids{0, 33, kTop};
  EXPECT_EQ(QdRidList::initWithCoder(archive::decodeRoot(archive::encodeRoot(ids.encodeWithCoder()))), ids);

  // An archive holds the words as they are, without the one added in the binary form.
  const Bytes rawWords = varints({0xFFFFFFFF}) + Bytes(31, 0x00);
  EXPECT_EQ(range(0, 31).firstRidArray()->encodeWithCoder()["data"], Value(rawWords));

  const auto page = [](Dictionary fields) { return archive::object("QdRidArray", std::move(fields)); };
  const auto list = [](Array pages) {
    // The archived total, 1, is far from the 1058 ids in the pages below and has no effect on the
    // result.
    return archive::object("QdRidList", {{"count", 1}, {"array", pages}});
  };
  const Value raw = page({{"startOffset", 0}, {"count", 32}, {"data", rawWords}});
  const Value full = page({{"startOffset", 1024}, {"count", 1024}});
  // Gives the words as numbers: 1 is bit 0 of the first word, id 4096, and 2 is bit 1 of the
  // second, id 4096 + 32 + 1 = 4129.
  const Value numbers = page({{"startOffset", 4096}, {"count", -1}, {"array", Array{1, 2}}});

  QdRidList expected = range(0, 31);
  expected.orRids(range(1024, 2047));
  expected.orRids({4096, 4129});
  expectSame(QdRidList::initWithCoder(list({raw, full, numbers})).value(), expected.asIndexSet());

  EXPECT_FALSE(QdRidList::initWithCoder(list({full, raw})));
  EXPECT_FALSE(QdRidList::initWithCoder(list({full, "no page"})));
  // The data ends one word short of the 32 that a page needs.
  EXPECT_FALSE(QdRidList::initWithCoder(list({page({{"data", Bytes(31, 1)}}), full})));
}

TEST(RidIter, GoesOnAboveTheLastIdWhateverChanged) {
  const auto ids = std::make_shared<QdLockedRidList>(QdRidList{0, 5, 2000, kTop});
  QdRidIter walk(ids);
  EXPECT_EQ(walk.nextRid(), 0);
  EXPECT_EQ(walk.nextRid(), 5);
  ids->diffRids({0, 5});
  ids->orRids({3, 7});
  // The walk goes on above 5, the last id it gave, though 5 is gone by now. It finds 7 and passes
  // over the newly added 3.
  EXPECT_EQ(walk.nextRid(), 7);
  EXPECT_EQ(walk.nextRid(), 2000);
  EXPECT_EQ(walk.nextRid(), kTop);
  // Nothing lies above kTop, and the walk must not wrap around and begin again at 0.
  EXPECT_EQ(walk.nextRid(), std::nullopt);
  EXPECT_TRUE(walk.atEnd());

  ids->clearRid(kTop);
  // Takes the walk back from its end. The next id is 2000 itself, not the one after it.
  walk.gotoRid(2000);
  EXPECT_EQ(walk.nextRidAsNumber(), Value(2000));
  EXPECT_EQ(walk.nextRid(), std::nullopt);
  ids->setRid(3000);
  // A walk that has run out stays at its end, even when a higher id is added afterwards.
  EXPECT_EQ(walk.nextRid(), std::nullopt);
  EXPECT_EQ(QdRidIter().nextRid(), std::nullopt);
}

TEST(RidList, ThreadsReadAPlainSetAndCombineLockedOnesInEitherRole) {
  QdRidList shared = range(1000, 1500);
  shared.orRids(range(1400, 3000));  // leaves the counts for the readers to take
  QdLockedRidList locked[2];

  std::vector<std::jthread> threads;
  for (Rid thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&, thread] {
      for (Rid id = thread; id < 2000; id += 4) {
        // Counting fills in counts inside a list that all four threads read, while others copy it.
        EXPECT_EQ(QdRidList(shared).count(), shared.count());
        EXPECT_EQ(shared.isSet(id), id >= 1000);
        locked[thread % 2].setRid(id);
        // Threads combine the two lists in opposite directions at the same time, so taking the
        // receiver's lock and then the argument's could block both for good.
        locked[thread % 2].orRids(locked[1 - thread % 2]);
      }
    });
  }
  threads.clear();
  // The lists may still differ, since an id can be added after the other list's last union.
  locked[0].orRids(locked[1]);
  EXPECT_EQ(locked[0].copy(), range(0, 1999));
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
