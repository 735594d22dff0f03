/*
 * Checks that QdIterator walks a table in batches and yields what one plain select would. The
 * iterator settles its list of ids first and loads the rows behind them as the walk proceeds,
 * which is why later inserts, cancellation and a closed database each show at a definite step. The
 * tests drive it through next() and then ask finished() whether the walk really reached its end.
 */
#include "PhotoFixture.h"

namespace ombrel::QORA_CORVEL_2012::photos {
namespace {

using namespace testing;

// Ids 1024 to 6143 fill five pages.
class IteratorTest : public PhotoFixture {
 protected:
  void SetUp() override {
    PhotoFixture::SetUp();
    // The base class has made the table; its rows give way to 5120 new ones whose rating is the
    // last digit of the id, so 2001 gets 1 and no row gets 11.
    run("delete from Photo; with recursive n(i) as (select 1024 union all select i+1 from n where i<6143)"
        "insert into Photo (modelId, uuid, rating) select i, 'u' || i, i % 10 from n");
  }

  static std::size_t stepsOf(QdIterator& iterator) {
    std::size_t steps = 0;
    while (iterator.next()) ++steps;
    return steps;
  }
};

TEST_F(IteratorTest, RowsAreThoseOfAPlainSelectHoweverDenseTheIds) {
  const FieldNames columns = {"uuid", "name", "modelId"};
  for (const char* where : {"", "rating<>3", "rating=3", "modelId in (1024, 6143)", "rating=11"}) {
    QdIterator iterator(*table, where, {}, columns);
    std::vector<Array> rows;
    while (iterator.next()) rows.emplace_back(iterator.row().begin(), iterator.row().end());
    EXPECT_TRUE(rows == table->selectObjects_where(columns, where)) << where;
    EXPECT_EQ(iterator.count(), rows.size());
    EXPECT_TRUE(iterator.finished());
  }
}

TEST_F(IteratorTest, ModelsArePrefetchedInBatchesOfWholePages) {
  // The list is static and would still hold the batches of earlier tests.
  Photo::prefetchedBatches.clear();
  QdIterator iterator = Photo::iteratorFromDatabase_where(db.get(), "");
  iterator.setPrefetchRelationships({"album"});
  ASSERT_TRUE(iterator.next());
  EXPECT_EQ(iterator.model<Photo>(), table->cachedModelForId(1024));
  EXPECT_EQ(stepsOf(iterator), 5119u);
  // Three pages of 1024 ids, then the remaining two.
  EXPECT_THAT(Photo::prefetchedBatches, ElementsAre(3072, 2048));
}

TEST_F(IteratorTest, SkipsIdsWithoutRows) {
  QdIterator iterator = QdIterator::initWithEntity_modelIds(*table, {1, 2001, 9000});
  iterator.setBatchSize(1);
  iterator.setReturnColumns({"rating", "name"});
  iterator.setReturnDictionary(true);
  ASSERT_TRUE(iterator.next());
  // Photo 2001 has no name, and the null column is left out of the dictionary.
  EXPECT_EQ(iterator.dictionary(), Dictionary({{"rating", 1}}));
  EXPECT_FALSE(iterator.next());
  EXPECT_TRUE(iterator.finished());
}

TEST_F(IteratorTest, CountsOnlyThoseOfTheGivenIdsThatHaveARow) {
  EXPECT_EQ(table->iteratorWhere("modelId in (#?)", {QdRidList{1023, 1024, 1026}}).modelIds(),
            QdRidList({1024, 1026}));
  EXPECT_EQ(table->iteratorWhere("modelId in (#?)", {QdRidList{1, 2000, 9000}}).modelIds(), QdRidList{2000});
  EXPECT_EQ(table->iteratorWhere("modelId in (#?)", {QdRidList()}).count(), 0u);
}

TEST_F(IteratorTest, ResetKeepsTheIdsAndRequeryReadsThemAgain) {
  QdIterator iterator = table->iteratorWhere("modelId<?", {1026});
  // The ids were settled when the iterator was made, so row 7 stays unseen through reset() and
  // turns up only after requery().
  run("insert into Photo (modelId) values (7)");
  EXPECT_EQ(stepsOf(iterator), 2u);
  iterator.reset();
  EXPECT_EQ(stepsOf(iterator), 2u);
  iterator.requery();
  EXPECT_EQ(stepsOf(iterator), 3u);
}

TEST_F(IteratorTest, ACancelledOrFailedWalkIsNotFinished) {
  QdKCanceler canceler;
  QdIterator iterator = table->iteratorFromQuery(QdQuery("", {}, &canceler));
  iterator.setReturnColumns({"uuid"});
  ASSERT_TRUE(iterator.next());
  canceler.setCanceled(true);
  EXPECT_FALSE(iterator.next());
  EXPECT_FALSE(iterator.finished());

  canceler.setCanceled(false);
  db->closeDatabase();
  db.reset();
  // The first batch of 3072 is in memory and one row of it was used; the cancelled step used none.
  // The other 3071 still come, then the next batch cannot be loaded.
  EXPECT_EQ(stepsOf(iterator), 3071u);
  EXPECT_FALSE(iterator.finished());
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012::photos
