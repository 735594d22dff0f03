/*
 * Runs the model layer, from QdDatabase through its table to the QdKDatabaseManager below, in
 * situations where reads, queued writes, locks and closing meet. A read that cannot be carried out
 * gives an empty or outdated answer instead of an error, and a ReadWatch made before it tells
 * through complete() whether the answer can be relied on. Tests of queued writes keep hold of the
 * queue, wait for it to empty, and then reopen the file to see what was stored. The closing tests
 * check that reads give either whole answers or none, and that background blocks are finished
 * first.
 */
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <latch>
#include <thread>

#include "PhotoFixture.h"
#include "sqlaccess/connection/CallSupervisor.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"

namespace ombrel::QORA_CORVEL_2012::photos {
namespace {

using namespace testing;
using DatabaseTest = PhotoFixture;

// A file that cannot be opened gives an empty string, so a caller that compares contents has to
// rule that out.
std::string contentsOf(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), {}};
}

TEST_F(DatabaseTest, AClassKeepsItsDefaultUntilAnotherDatabaseHasItsTable) {
  QdDatabase::setDefaultDatabase(db);
  const auto tableless = std::make_shared<QdDatabase>(folder.path());
  QdDatabase::setDefaultDatabase(tableless);
  // The newer default has no table for Photo, which therefore stays with db, while a class without
  // such a tie gets the newer one.
  EXPECT_EQ(Photo::countOfModelsWhere(""), 4u);
  EXPECT_EQ(QdDatabase::defaultDatabaseForModelClass(modelClassOf<QdModel>()), tableless);
  EXPECT_EQ(Photo::countOfModelsFromDatabase_where(QdDatabase::noDatabase().get(), ""), 0u);

  QdDatabase::setDefaultDatabase(db);
  db->closeDatabase();
  EXPECT_EQ(QdDatabase::defaultDatabase(), nullptr);
  // After the close a missing model and an unreadable one both come back null; the watch tells
  // them apart.
  const ReadWatch reads;
  EXPECT_EQ(Photo::modelForId(1), nullptr);
  EXPECT_FALSE(reads.complete());
  EXPECT_FALSE(Photo::iteratorWhere("").next());
}

// A lookup is the process's for good, so it is set in a process of its own.
TEST_F(DatabaseTest, FindsByUuidOnlyThroughTheFirstLookup) {
  struct Lookup : QdDatabaseUuidLookupProtocol {
    explicit Lookup(std::shared_ptr<QdDatabase> found) : database(std::move(found)) {}
    std::shared_ptr<QdDatabase> databaseForUuid(std::string_view uuid) override {
      return uuid == "library" ? database : nullptr;
    }
    std::shared_ptr<QdDatabase> database;
  };
  const auto findsOnlyThroughTheFirst = [&] {
    // Before a lookup is set, even the uuid of an open database finds nothing. The second lookup,
    // which knows no database, must be ignored, or "library" would no longer be found.
    const bool noneFindsNothing = QdDatabase::databaseForUuid(db->uuid()) == nullptr;
    QdDatabase::setDatabaseUuidLookup(std::make_shared<Lookup>(db));
    QdDatabase::setDatabaseUuidLookup(std::make_shared<Lookup>(nullptr));
    return noneFindsNothing && QdDatabase::databaseForUuid("library") == db &&
           QdDatabase::databaseForUuid("other") == nullptr;
  };
  // The statement runs in a child process, whose exit code carries the result back, so the lookup
  // does not reach the other tests.
  EXPECT_EXIT(std::_Exit(findsOnlyThroughTheFirst() ? 0 : 1), ExitedWithCode(0), "");
}

TEST_F(DatabaseTest, ALimitedIdQueryCutsTheWholeListDown) {
  const auto query = [&](const QdRidList* limit) {
    // The list starts with an id that the query does not return, to tell what happens to earlier
    // content. The query finds 1, 2 and 3. Limited to 2 and 4, the whole list shrinks to 2 and the
    // 100 goes too; an empty limit adds nothing and leaves the 100 alone.
    QdRidList ids{100};
    EXPECT_TRUE(QdDatabase::insertIntoRidList_fromDatabaseMgr_limitedTo_canceler_idsForQuery(
        ids, file.get(), limit, nullptr, "select modelId from Photo where modelId<>?", {4}));
    return ids;
  };
  const QdRidList some{2, 4};
  const QdRidList none;
  EXPECT_EQ(query(nullptr), QdRidList({1, 2, 3, 100}));
  EXPECT_EQ(query(&some), QdRidList{2});
  EXPECT_EQ(query(&none), QdRidList{100});
}

TEST_F(DatabaseTest, AThreadInARowLoopDoesNotWaitForWritesThatNeedItsLock) {
  db->setBackgroundWritingEnabled(true);
  const auto queue = file->backgroundWriteQueue();
  {
    // The open rows keep the connection's lock in this thread, so the queued deletion cannot run.
    // A count that waited for it would never return; instead it gives the 4 from before and marks
    // the read as incomplete.
    const QdKResultSet rows = file->query("select * from Photo");
    table->update("delete from Photo where modelId=1");
    const ReadWatch reads;
    EXPECT_EQ(table->countOfModelsWhere(""), 4u);
    EXPECT_FALSE(reads.complete());
    file->close();
  }
  // The rows are gone by now, so the deletion and the close that was asked for among them can both
  // take place.
  queue->waitUntilAllBlocksAreFinished();
  EXPECT_FALSE(file->isOpen());
  open();
  EXPECT_EQ(table->countOfModelsWhere(""), 3u);
}

TEST_F(DatabaseTest, ADatabaseWhoseLastHolderIsAQueuedWriteStillSavesAndCloses) {
  db->setBackgroundWritingEnabled(true);
  const auto queue = file->backgroundWriteQueue();
  // Holds the queue back, so that the index change and the update are still waiting when db is let
  // go.
  std::latch released(1);
  queue->addBlock([&] { released.wait(); });
  table->ridIndexForFieldName("album")->updateIndexForId_forValue(1, "home");
  table->update("update Photo set album='home' where modelId=1");
  db.reset();
  released.count_down();
  queue->waitUntilAllBlocksAreFinished();

  open();
  EXPECT_THAT(indexed("home"), ElementsAre(1, 3));
}

TEST_F(DatabaseTest, ATableLeavesTheWaitForALockedFileToTheQueryThatCanBeCancelled) {
  const auto reader = std::make_shared<QdKDatabaseManager>(path);
  ASSERT_TRUE(reader->openAsReadOnly(true));
  PhotoTable photos("Photo", reader, nullptr);
  QdKCanceler canceler;
  // Cancelled before the lock is met: an empty list with no timeout counted means that no step on
  // the table's way to the query waited by itself.
  canceler.setCanceled(true);

  run("begin exclusive");
  EXPECT_TRUE(photos.modelIdListFromQuery(QdQuery("", {}, &canceler)).isEmpty());
  EXPECT_EQ(reader->lockTimeoutCount(), 0u);
  run("commit");
  // The failure under the lock must not stick to the table, which can prepare statements once the
  // file is free.
  EXPECT_TRUE(photos.sqlForSelectDistinct_where("modelId", "")->isPrepared());
}

TEST_F(DatabaseTest, AReadThatMayNotWaitGivesUpOnALockedFileWithoutCountingATimeout) {
  const auto reader = std::make_shared<QdKDatabaseManager>(path);
  ASSERT_TRUE(reader->openAsReadOnly(true));
  PhotoTable photos("Photo", reader, nullptr);

  run("begin exclusive");
  {
    // In this scope a locked file is given up at once. That counts as an incomplete read but not
    // as a timeout, and the same table reads all 4 once the lock is gone.
    const NoLockWaits noWaits;
    const ReadWatch reads;
    EXPECT_TRUE(photos.modelIdListFromQuery(QdQuery("", {})).isEmpty());
    EXPECT_FALSE(reads.complete());
  }
  EXPECT_EQ(reader->lockTimeoutCount(), 0u);
  run("commit");
  EXPECT_EQ(photos.modelIdListFromQuery(QdQuery("", {})).count(), 4u);
}

TEST_F(DatabaseTest, NoWriterChangesAByteOfAReadOnlyFile) {
  open(Access::kReadOnly);
  const std::string before = contentsOf(path);
  // Two empty strings would also be equal at the end, so the file must have been read.
  ASSERT_THAT(before, Not(IsEmpty()));

  // With background writing on, a write might only be queued and fail later out of sight; the
  // check for outstanding writes below rules that out.
  db->setBackgroundWritingEnabled(true);
  db->setLockingModeToExclusive(true);
  db->setUuid("other");
  db->beginTransaction();
  Photo::initWithUuid_inDatabase("new", db.get())->persist();
  const auto photo = table->modelForId(1);
  photo->simpleWriteValue_toField_withModDate("x", "name", Date(1));
  photo->deleteModel();
  // A refused deletion must not reach the objects in memory either.
  EXPECT_TRUE(photo->isInCache() && !photo->isDeleted());
  Photo::deleteModels(table->modelsWhere(""));
  Photo::updateColumn_toValue_fromDatabase_where("rating", 0, db.get(), "");
  EXPECT_FALSE(table->deleteModelsWhere(""));
  table->deleteModelsForIdList({1});
  table->update("delete from Photo");
  table->executeMultiUpdate_withListOfArgs("delete from Photo where modelId=?", {Array{1}, Array{2}});
  table->copyRecordsToEntity_where(*table, "");
  EXPECT_FALSE(table->hasOutstandingWrites());
  EXPECT_NE(table->createIndexOnColumnNames_unique({"rating"}, false), 0);
  EXPECT_TRUE(db->createSchemaIfMissing());
  db->repairIndexes();
  db->recomputeNextModelIds();
  db->saveNextModelIds();
  db->setSynchronicity(0);
  db->vacuum();
  db->commit();
  db->closeDatabase();

  // Compared outside the matcher, so that a failure does not print the whole file twice.
  EXPECT_TRUE(contentsOf(path) == before);
}

TEST_F(DatabaseTest, QueriesThatRaceWithTheCloseAnswerAllOrNothing) {
  constexpr int kThreads = 4;
  for (int round = 0; round < 10; ++round) {
    open(Access::kReadOnly);
    std::latch querying(kThreads);
    std::vector<std::jthread> threads;
    for (int index = 0; index < kThreads; ++index) {
      threads.emplace_back([&] {
        EXPECT_EQ(table->countOfModelsWhere(""), 4u);
        querying.count_down();
        // The watch decides which answer is due: 3 photos from a complete read, none from one that
        // the close cut off. The first incomplete read ends the loop.
        for (bool isOpen = true; isOpen;) {
          const ReadWatch reads;
          const auto photos = Photo::modelsFromDatabase_where(db.get(), "rating>?", {0});
          isOpen = reads.complete();
          EXPECT_THAT(photos, SizeIs(isOpen ? 3 : 0));
          // The value is not checked; the call is there to read a field while the database may be
          // closing.
          for (const auto& photo : photos) photo->dataValueForField("preview");
        }
      });
    }
    querying.wait();
    db->closeDatabase();
    // Destroying the threads joins them, so the checks below run when no query can still add to
    // the cache. Photos loaded during the close must not stay in it.
    threads.clear();
    EXPECT_EQ(table->cachedModelCount(), 0u);
    EXPECT_EQ(table->countOfModelsWhere(""), 0u);
  }
}

TEST_F(DatabaseTest, TheCloseWaitsForBackgroundBlocks) {
  std::atomic<std::uint64_t> counted = 0;
  for (int block = 0; block < 50; ++block) {
    // Each of the 50 blocks adds 4, so 200 is reached only if each one ran while the file could
    // still be read. The sum is atomic because blocks may run on several threads.
    db->addBackgroundBlock([&] { counted += Photo::countOfModelsFromDatabase_where(db.get(), ""); });
  }
  db->closeDatabase();
  EXPECT_EQ(counted, 200u);
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012::photos
