/*
 * Checks an index that maps values to sets of ids and keeps the sets as rows of a side table. The
 * usual path is to fill one index, save it, and load a second one from the same table to see what
 * was stored. Some tests change the rows by SQL in between, which tells what is read or written
 * from what is merely held in memory.
 */
#include <limits>
#include <memory>
#include <ranges>
#include <string>
#include <thread>

#include <gmock/gmock.h>

#include "SideTableFixture.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/index/QdRidIndexEntity.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using ::testing::ElementsAre;
using ::testing::Key;
using ::testing::Pointee;

class RidIndexTest : public SideTableFixture {
 protected:
  // Makes a new index and table object on each call, so the sets come from the rows in Side and
  // not from an index made earlier. The index is returned even if its load failed.
  template <class Index = QdRidIndex>
  std::unique_ptr<Index> loadedIndex(const std::string& name = "kind") {
    const auto table = std::make_shared<QdRidIndexEntity>("Side", file, database.get());
    table->createTableIfMissing();
    auto index = std::make_unique<Index>(name, table);
    index->loadIndex();
    return index;
  }

  // Spans all index names in Side. Digits sort before '<', so 5 comes ahead of <*null*>.
  auto storedKeys() { return file->arrayOfStringsForQuery("select value from Side order by value"); }
};

TEST_F(RidIndexTest, ASetOfMoreIdsThanTheFileCouldHaveRowsLeavesTheIndexUnread) {
  const auto index = loadedIndex();
  // One id loads although it is the highest there is: the number of ids in a set counts, not their
  // size. The two million ids below then leave the index as a whole unread.
  index->setIndex_forValue({std::numeric_limits<Rid>::max()}, "high");
  index->saveIndex();
  EXPECT_THAT(loadedIndex()->indexesByValue(), ElementsAre(Key("high")));

  index->setIndex_forValue(QdRidList::listFromNumbers(std::views::iota(0, 2'000'000)), "too many");
  index->saveIndex();
  EXPECT_FALSE(loadedIndex()->isLoaded());
}

TEST_F(RidIndexTest, SavesChangedSetsOnlyAndForgetsEmptyOnes) {
  const auto index = loadedIndex();
  index->addToIndexForId_forValue(1, 5);
  index->addToIndexForId_forValue(Rid{1} << 40, "5");
  index->addToIndexForId_forValue(2, {});
  index->addToIndexForId_forValue(3, true);
  index->saveIndex();
  EXPECT_THAT(storedKeys(), ElementsAre("1", "5", "<*null*>"));
  EXPECT_THAT(loadedIndex()->indexForValue(5), Pointee(QdRidList{1, Rid{1} << 40}));

  // The row for 5 is deleted behind the index's back. Its set has not changed since the last save,
  // so saveIndex does not write it again, while the set for true, now empty, loses both its row
  // and its place in memory. forceSaveIndex then writes the unchanged set back.
  run("delete from Side where value='5'");
  index->removeRidFromIndex(3);
  index->saveIndex();
  EXPECT_THAT(storedKeys(), ElementsAre("<*null*>"));
  EXPECT_EQ(index->indexForValue(true), nullptr);

  index->forceSaveIndex();
  EXPECT_THAT(storedKeys(), ElementsAre("5", "<*null*>"));
}

TEST_F(RidIndexTest, KeysAreThoseOfTheStoredRows) {
  const auto plain = loadedIndex();
  const auto nulls = loadedIndex<QdNullRidIndex>("note");
  const struct {
    const QdRidIndex& index;
    Value value;
    const char* key;
  } cases[] = {
      {*plain, 5, "5"},         {*plain, "5", "5"},          {*plain, 5.0, "5"},
      {*plain, 2.5, "2.5"},     {*plain, true, "1"},         {*plain, false, "0"},
      {*plain, {}, "<*null*>"}, {*nulls, 0, "<*not null*>"}, {*nulls, "", "<*not null*>"},
      {*nulls, {}, "<*null*>"},
  };
  for (const auto& [index, value, key] : cases) {
    EXPECT_EQ(index.convertValueToIndexKey(value), key) << index.indexName() << " " << value.description();
  }

  nulls->addToIndexForId_forValue(1, "x");
  nulls->addToIndexForId_forValue(2, 0);
  nulls->addToIndexForId_forValue(3, {});
  nulls->saveIndex();
  EXPECT_THAT(storedKeys(), ElementsAre("<*not null*>", "<*null*>"));
  // 7 gets the same not-null key as "x" and 0, so it finds their ids.
  EXPECT_THAT(loadedIndex<QdNullRidIndex>("note")->indexForValue(7), Pointee(QdRidList{1, 2}));
}

TEST_F(RidIndexTest, LoadsANullValueSkipsRowsWithoutIdsAndIsUnreadWithASetThatDoesNotDecode) {
  loadedIndex();
  file->update("insert into Side(indexName,value,ridIndex) values ('kind',null,?)",
               {QdRidList{4}.encodeAsData()});
  run("insert into Side(indexName,value,ridIndex) values "
      "('kind','b',null),('kind','c',x''),('other','d',x'ff')");
  const auto index = loadedIndex();
  EXPECT_THAT(index->indexesByValue(), ElementsAre(Key("<*null*>")));
  EXPECT_THAT(index->indexForValue({}), Pointee(QdRidList{4}));

  // A set that does not decode keeps a new index unread, while one loaded before keeps what it
  // had.
  run("insert into Side(indexName,value,ridIndex) values ('kind','e',x'ffff')");
  EXPECT_FALSE(loadedIndex()->isLoaded());
  index->loadIndex();
  EXPECT_THAT(index->indexForValue({}), Pointee(QdRidList{4}));
}

TEST_F(RidIndexTest, AReadThatFailsLeavesTheIndexAsItWasAndSavesNothingOverTheRows) {
  const auto index = loadedIndex();
  index->addToIndexForId_forValue(1, 5);
  index->saveIndex();
  run("alter table Side rename to Gone");
  index->loadIndex();
  // Built by hand because loadedIndex would create a new Side table: the read would then succeed
  // and the renaming back would fail.
  QdRidIndex unread("kind", std::make_shared<QdRidIndexEntity>("Side", file, database.get()));
  unread.loadIndex();
  run("alter table Gone rename to Side");

  EXPECT_THAT(index->indexForValue(5), Pointee(QdRidList{1}));
  EXPECT_FALSE(unread.isLoaded());
  // An index that never loaded knows nothing of the stored id 1, so even a forced save must not
  // put {2} over it.
  unread.addToIndexForId_forValue(2, 5);
  unread.forceSaveIndex();
  EXPECT_THAT(loadedIndex()->indexForValue(5), Pointee(QdRidList{1}));
}

TEST_F(RidIndexTest, FoldingDeletesTheOtherRowsUnlessReadOnly) {
  const auto written = loadedIndex<QdBoolRidIndex>();
  written->setReturnId_forValue(1, false);
  written->setReturnId_forValue(2, false);
  written->setReturnId_forValue(2, true);
  written->addToIndexForId_forValue(3, {});
  EXPECT_EQ(written->count(), 1U);
  written->saveIndex();

  // Read-only comes first, as the writable pass leaves just one of the three rows. Folding in
  // memory works in both, and a read-only save leaves the rows alone without an SQL error.
  for (const Access access : {Access::kReadOnly, Access::kReadWrite}) {
    reopen(access);
    const auto index = loadedIndex<QdBoolRidIndex>();
    index->combineAllIndexesToValue(false);
    index->saveIndex();
    EXPECT_THAT(index->indexesByValue(), ElementsAre(Key("0")));
    EXPECT_THAT(index->indexForBoolValue(false), Pointee(QdRidList{1, 2, 3}));
    EXPECT_EQ(storedKeys().size(), access == Access::kReadOnly ? 3U : 1U);
    EXPECT_EQ(file->sqlErrorCount(), 0U);
  }
}

TEST_F(RidIndexTest, AnIdMovesUnlessDuplicatesAreAllowed) {
  const auto index = loadedIndex();
  index->updateIndexForId_forValue(1, "a");
  index->updateIndexForId_forValue(1, "b");
  // The set left behind is empty but still there, not null.
  EXPECT_THAT(index->indexForValue("a"), Pointee(QdRidList{}));
  index->setAllowsDuplicateIds(true);
  index->updateIndexForId_forValue(1, "a");
  EXPECT_THAT(index->indexForValue("a"), Pointee(QdRidList{1}));
  EXPECT_THAT(index->indexForValue("b"), Pointee(QdRidList{1}));

  const auto copy = loadedIndex("copy");
  copy->addToIndexForId_forValue(9, "a");
  // Copying merges, so 1 joins the 9 already under "a". Copying an index onto itself changes
  // nothing.
  copy->copyFromIndex(*index);
  copy->copyFromIndex(*copy);
  EXPECT_THAT(copy->indexForValue("a"), Pointee(QdRidList{1, 9}));
  EXPECT_EQ(copy->highestId(), 9U);
}

TEST_F(RidIndexTest, ASetThatWasHandedOutNeverChanges) {
  constexpr Rid kCount = 3000;
  const auto index = loadedIndex();
  const QdRidIndex::Ids first = index->indexForValue_createIfMissing("a", true);
  // Ids are added in rising order from 1, so a set read at any moment must hold as many ids as its
  // last id says, such as 700 ids when the last is 700. The index is declared before the thread,
  // which joins when the test ends, and so outlives it.
  std::jthread writer([&] {
    for (Rid id = 1; id <= kCount; ++id) index->addToIndexForId_forValue(id, "a");
  });
  for (Rid seen = 0; seen < kCount;) {
    const QdRidIndex::Ids ids = index->indexForValue("a");
    seen = ids->lastRid();
    ASSERT_EQ(ids->count(), seen);
  }
  EXPECT_TRUE(first->isEmpty());
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
