/*
 * Checks how QdKDatabaseManager behaves over files that are read-only, locked, damaged, closed
 * while in use or written from a queue, and ends with the functions that measure and reserve file
 * space. Many tests pair the fixture's writable db with a second connection from connect(true):
 * the first changes or locks the file, and the second must see that, give up, or leave no mark.
 * Failures come back as false, zero or empty answers unless setThrowExceptionOnError(true) is set,
 * so counters, finished() and isCorrupt() tell a failure from an empty result. Where a test
 * damages the database's pages by hand, it closes db first and looks at them through a new
 * connection.
 */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ConnectionFixture.h"
#include "platform/Exception.h"
#include "platform/files/Files.h"
#include "sqlaccess/connection/DatabaseFile.h"
#include "sqlaccess/connection/FileSize.h"
#include "sqlaccess/connection/QdSqlOperation.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"
#include "support/Environment.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;

// Holds a file locked from a child process until it is destroyed.
class LockingProcess {
 public:
  // Two pipes join parent and child. On the first the child sends one byte, 'y' or 'n', once it
  // has tried for the lock; on the second nothing is ever sent, and its closing tells the child to
  // leave. The constructor returns only when the answer is in, so isLocked() is settled from then
  // on.
  explicit LockingProcess(const std::string& path) {
    int ready[2] = {-1, -1};
    int release[2] = {-1, -1};
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    _child = ::fork();
    if (_child == 0) {
      sqlite3* database = nullptr;
      // Opened without the create flag, so a wrong path fails instead of making an empty file to
      // lock. The transaction is neither committed nor closed: the end of the process drops the
      // lock.
      const bool locked =
          sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
          sqlite3_exec(database, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
      const char answer = locked ? 'y' : 'n';
      char ignored = 0;
      const bool told = ::write(ready[1], &answer, 1) == 1;
      ::close(release[1]);
      // read() gives 0 once no write end of the pipe is left open, which is why the child has just
      // closed its own copy; with that copy open it would wait for itself. _Exit leaves out the
      // destructors and exit handlers that the child inherited from the test program.
      std::_Exit(told && ::read(release[0], &ignored, 1) == 0 ? 0 : 1);  // the parent closed its end
    }
    // The parent gives up its copies of the child's ends. If it kept the write end of the first
    // pipe, a child that died without answering would leave the read below waiting forever.
    const FileDescriptor readyToRead(ready[0]);
    ::close(ready[1]);
    ::close(release[0]);
    _release = FileDescriptor(release[1]);
    char answer = 'n';
    // After a failed fork _child is -1, and the test for it comes first so that nothing is read.
    _isLocked = _child > 0 && ::read(readyToRead.get(), &answer, 1) == 1 && answer == 'y';
  }
  ~LockingProcess() {
    // The pipe has to close before the wait, since the child leaves only at its end of file. Once
    // waitpid returns the child is gone and its lock with it, so the next statement after the
    // holder's scope can read the file.
    _release = FileDescriptor();
    if (_child > 0) ::waitpid(_child, nullptr, 0);
  }
  LockingProcess(const LockingProcess&) = delete;
  LockingProcess& operator=(const LockingProcess&) = delete;

  bool isLocked() const { return _isLocked; }

 private:
  // Stays negative when a pipe or the fork fails, and the destructor then waits for nobody.
  pid_t _child = -1;
  // The last write end of the second pipe once the child has closed its copy, so emptying this
  // member is the signal to leave.
  FileDescriptor _release;
  bool _isLocked = false;
};

class Connection : public ConnectionFixture {
 protected:
  // Each query waits about a second, and only once for a series of them, so the thousand take seconds rather
  // than an hour; a longer wait ends as soon as it is cancelled.
  static void expectToGiveUpOrBeCancelled(QdKDatabaseManager& reader) {
    constexpr int kQueries = 1000;
    // A query that gives up answers 0 and adds one SQL error, so the reader must come here with no
    // errors counted. The lock timeouts are only checked to be above zero, because not every query
    // waits.
    for (int query = 0; query < kQueries; ++query) EXPECT_EQ(photosIn(reader), 0);
    EXPECT_EQ(reader.sqlErrorCount(), kQueries);
    EXPECT_GT(reader.lockTimeoutCount(), 0u);
    reader.setThrowExceptionOnError(true);
    EXPECT_THAT([&] { reader.query("select * from photo").next(); },
                testing::ThrowsMessage<Exception>("Database too busy."));
    reader.setThrowExceptionOnError(false);

    std::latch stepping(1);
    const auto onStep = [](unsigned, void* context, void*, void*) {
      // The callback can run more than once, and a latch must not be counted down below zero, so
      // one that is already open is left alone.
      if (auto* latch = static_cast<std::latch*>(context); !latch->try_wait()) latch->count_down();
      return 0;
    };
    // Set only now, so that the statement it reports is the waiter's and not one of the thousand
    // before.
    sqlite3_trace_v2(reader.db(), SQLITE_TRACE_STMT, onStep, &stepping);
    reader.setBusyRetryTimeout(1'000'000);
    QdKCanceler canceler;
    std::jthread waiter([&] { EXPECT_FALSE(reader.query("select * from photo", {}, &canceler).next()); });
    // Cancelling waits until SQLite reports that the statement has begun; otherwise the canceler
    // might be set before the query started, and no wait would be interrupted.
    stepping.wait();
    canceler.setCanceled(true);
    waiter.join();
    // The callback holds a pointer to the latch, which ends with this function, while the caller
    // goes on using the reader. The join comes first because the waiter's statement may still call
    // it.
    sqlite3_trace_v2(reader.db(), 0, nullptr, nullptr);
    reader.setBusyRetryTimeout(0);
  }
};

TEST_F(Connection, ReadOnlyLeavesEveryByteAsItWas) {
  db->close();
  // Taken after the close, when db can no longer change the file.
  const std::optional<Bytes> before = files::read(path);

  const auto reader = connect(true);
  EXPECT_FALSE(reader->update("delete from photo"));
  // A refused write is not counted as an SQL error.
  EXPECT_EQ(reader->sqlErrorCount(), 0);
  // The chain goes on only while each call returns false, so a single true fails the check.
  EXPECT_FALSE(reader->execute("drop table photo") || reader->beginTransaction() || reader->commit() ||
               reader->commitAndBeginNewTransaction() ||
               reader->createIndexOnTable_columnName("photo", "name"));
  // Nothing is asked of these calls here; the comparison of bytes and the listing of the folder at
  // the end judge them, down to a journal left behind.
  reader->setSynchronicity(2);
  reader->setLockingModeToExclusive(true);
  reader->vacuum();
  reader->analyze();
  reader->backgroundCommit();
  reader->reserveDatabaseSize(1 << 20);
  EXPECT_EQ(photosIn(*reader), 3);
  reader->close();

  EXPECT_EQ(files::read(path), before);
  EXPECT_THAT(files::namesInDirectory(folder.path()), ElementsAre("Photos.db"));
}

TEST_F(Connection, ReadOnlyReadsAWriteAheadLogAndLeavesNoTrace) {
  // With automatic checkpoints off, the fourth row stays in the log, and a count of 4 means that
  // the reader has read it there.
  ASSERT_TRUE(
      db->execute("pragma journal_mode=wal; pragma wal_autocheckpoint=0; insert into photo values (4, 'only "
                  "in the log')"));
  const auto reader = connect(true);
  EXPECT_EQ(photosIn(*reader), 4);
  ASSERT_TRUE(db->execute("insert into photo values (5, 'e')"));
  EXPECT_EQ(photosIn(*reader), 5);

  // Which of the files are copied decides the count: the database alone has the 3 rows from before
  // the log, and with the log it has 5, whether or not the index comes along. With the log alone,
  // the database stays the empty file that copy.write() made, and the count is 0.
  const struct {
    std::vector<std::string> suffixes;
    int photos;
  } kCopies[] = {{{""}, 3}, {{"", "-wal"}, 5}, {{"", "-wal", "-shm"}, 5}, {{"-wal"}, 0}};
  for (const auto& [suffixes, photos] : kCopies) {
    const test::TempDir copy;
    // In an SQLite URI the question mark, the hash and the percent sign have meanings of their
    // own, so a path put into one unescaped would lead to another file.
    const std::string file = copy.write("a?b#c%41.db", "");
    for (const std::string& suffix : suffixes) {
      files::write(file + suffix, files::read(path + suffix).value());
    }
    const auto before = test::contentsOfTree(copy.path());

    QdKDatabaseManager connection(file);
    ASSERT_TRUE(connection.openAsReadOnly(true));
    EXPECT_EQ(photosIn(connection), photos);
    connection.close();
    EXPECT_TRUE(test::contentsOfTree(copy.path()) == before) << testing::PrintToString(suffixes);
  }
}

TEST_F(Connection, ReadOnlyHeedsAWriterBesideAStrayEmptyLog) {
  // The file itself keeps its rollback journal; only the empty log lies beside it. The reader must
  // not take the file for one that stays as it is, and its second count has to include the new
  // commit.
  files::write(path + "-wal", Bytes());
  const auto reader = connect(true);
  EXPECT_EQ(photosIn(*reader), 3);
  ASSERT_TRUE(db->execute("insert into photo values (4, 'd')"));
  EXPECT_EQ(photosIn(*reader), 4);
}

TEST_F(Connection, SizeCountsTheLogAndOutlastsThePath) {
  constexpr std::uint64_t kLogged = 1'000'000;
  ASSERT_TRUE(db->execute("pragma journal_mode=wal; pragma wal_autocheckpoint=0"));
  // The blob of a million bytes stays in the log, as checkpoints are off, so the size can exceed
  // kLogged only if the log is counted.
  ASSERT_TRUE(db->update("insert into photo values (4, zeroblob(?))", {kLogged}));
  const auto reader = connect(true);
  ASSERT_EQ(photosIn(*reader), 4);
  // Only the database file is renamed, and after the reader has used it, so the size has to come
  // from the open connection rather than from the old path.
  ASSERT_EQ(std::rename(path.c_str(), (folder / "Moved.db").c_str()), 0);
  EXPECT_GT(sizeWithLog(reader->db()), kLogged);
}

TEST_F(Connection, ReadOnlyStopsALongStatementOnlyInADamagedFile) {
  // Small pages and the vacuum leave two pages, the schema's and the table's, which the code below
  // relies on when it cuts the file up.
  ASSERT_TRUE(db->execute("pragma auto_vacuum=none; pragma page_size=512; vacuum"));
  db->close();
  // In a sound file a statement of 100,000 steps runs to its end: length alone is no reason to
  // stop it.
  EXPECT_EQ(connect(true)->intForQuery("with recursive n(i) as (select 1 union all select i + 1 from n "
                                       "where i < 100000) select max(i) from n"),
            100'000);

  // The table's only page, the second, moves to the end of a chain of pages whose children are all the next.
  constexpr std::size_t kPageSize = 512;
  // The old second page becomes page 9, and the header's page count, whose lowest byte is at
  // offset 31, has to agree.
  constexpr std::uint8_t kLeaf = 9, kCells = 50, kPageCountByte = 31;
  const Bytes sound = files::read(path).value();
  Bytes damaged(sound.begin(), sound.begin() + kPageSize);
  damaged[kPageCountByte] = kLeaf;
  // Makes pages 2 to 8, each an inner page of the table's tree. Its 50 cell pointers all lead to
  // the one cell at offset 256, which names the next page, as does the rightmost pointer in the
  // header. That is 51 ways down at each of 7 levels, or about 900 billion visits to the same
  // leaf.
  for (std::uint8_t child = 3; child <= kLeaf; ++child) {
    Bytes page = {5, 0, 0, 0, kCells, 1, 0, 0, 0, 0, 0, child};
    for (int cell = 0; cell < kCells; ++cell) page.insert(page.end(), {1, 0});
    page.resize(kPageSize / 2);
    page.insert(page.end(), {0, 0, 0, child, 1});
    page.resize(kPageSize);
    damaged.insert(damaged.end(), page.begin(), page.end());
  }
  damaged.insert(damaged.end(), sound.begin() + kPageSize, sound.begin() + 2 * kPageSize);
  files::write(path, damaged);

  // The first statement yields rows without end in sight, while the second finds none and so would
  // not return from its first step. Each gets a new connection, so that the mark of corruption
  // from one cannot pass the check of the other.
  for (const char* sql : {"select name from photo", "select name from photo where name = 'none'"}) {
    const auto reader = connect(true);
    // A short statement still gets its answer from the damaged file, with the same three rows over
    // and over.
    ASSERT_EQ(reader->intForQuery("select count(*) from (select name from photo limit 1000)"), 1000);
    QdKResultSet rows = reader->query(sql);
    while (rows.next()) continue;
    EXPECT_FALSE(rows.finished()) << sql;
    EXPECT_TRUE(reader->isCorrupt()) << sql;
  }
}

TEST_F(Connection, ReadOnlyOpensOnlyAFileThatIsThere) {
  // Opening a pipe can block until somebody opens its other end, so a connection that tried would
  // hang the test. Here one pipe is the database itself and the other is the journal of an
  // ordinary file.
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((folder.write("piped", "x") + "-journal").c_str(), 0600), 0);
  for (const char* name : {"missing", "pipe", "piped"}) {
    QdKDatabaseManager connection(folder / name);
    EXPECT_FALSE(connection.openAsReadOnly(true) || connection.db() || connection.goodConnection()) << name;
  }
  EXPECT_FALSE(files::exists(folder / "missing"));
  // SQLite makes a handle even when it cannot open, which the sanitizer would report if it were kept.
  EXPECT_FALSE(QdKDatabaseManager(folder / "missing/Photos.db").openAsReadOnly(false));

  // Opening succeeds because SQLite reads the header only when the file is first used;
  // goodConnection() is what finds the content out.
  QdKDatabaseManager garbage(folder.write("garbage", std::string(4096, 'x')));
  EXPECT_TRUE(garbage.openAsReadOnly(true));
  EXPECT_FALSE(garbage.goodConnection() || garbage.passesIntegrityCheck());
  EXPECT_TRUE(db->goodConnection() && db->passesIntegrityCheck());
}

TEST_F(Connection, ReadOnlyDoesNotRunAViewThatPosesAsATable) {
  db->execute(
      "create view album as with recursive n(i) as (select 1 union all select i from n) select i from n");
  const auto reader = connect(true);
  // The view's recursion has no end, but its first row would come at once, so a false next() means
  // that it was not run.
  EXPECT_FALSE(reader->query("select * from album").next());
  EXPECT_EQ(photosIn(*reader), 3);
}

TEST_F(Connection, MarksItselfWhenAPageIsCorrupt) {
  const int pageSize = db->intForQuery("pragma page_size");
  const int rootPage = db->intForQuery("select rootpage from sqlite_master where name = 'photo'");
  db->close();
  Bytes contents = files::read(path).value();
  // Pages count from 1, so a root page 2 with pages of 4096 bytes starts at byte 4096. The first
  // byte of a tree page is its type, and 0xFF is none.
  contents.at((rootPage - 1) * pageSize) = 0xFF;
  files::write(path, contents);

  const auto reader = connect(true);
  EXPECT_EQ(photosIn(*reader), 0);
  EXPECT_TRUE(reader->isCorrupt());
}

TEST_F(Connection, ClosingGivesOtherThreadsWholeAnswersAndThenEmptyOnes) {
  constexpr int kThreads = 4;
  const auto reader = connect(true);
  // One prepared statement shared by the threads, beside those that each thread makes for itself
  // in its loop, so that the close meets both preparing and stepping.
  const auto names = std::make_shared<QdKPreparedSql>(*reader, "select name from photo", true);
  std::latch running(kThreads);
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&] {
      std::size_t count = reader->arrayOfStringsForQuery(names).size();
      running.count_down();
      // An answer is whole at 3 names; the first other one ends the loop and must be 0, so a list
      // cut off at 1 or 2 fails.
      while (count == 3) {
        count = reader->arrayOfStringsForQuery(std::make_shared<QdKPreparedSql>(*reader, names->sql(), true))
                    .size();
      }
      EXPECT_EQ(count, 0);
      EXPECT_FALSE(names->queryWithArgs().next());
    });
  }
  // Closing waits until each thread has had one answer, so that it falls among running queries.
  running.wait();
  reader->close();
}

TEST_F(Connection, ClosingUnderACursorOfTheSameThreadEndsItsRows) {
  auto rows = db->query("select name from photo");
  ASSERT_TRUE(rows.next());

  db->setThrowExceptionOnError(true);
  // When errors throw, the close is refused and the cursor moves on to "b". When they do not, the
  // close goes through: the row already fetched stays readable, "c" never comes, and finished()
  // stays false because the rows were cut off.
  EXPECT_THAT([&] { db->close(); }, testing::ThrowsMessage<Exception>("Database cannot close - still busy."));
  EXPECT_TRUE(rows.next());

  db->setThrowExceptionOnError(false);
  db->close();
  EXPECT_EQ(rows.stringForColumnIndex(0), "b");
  EXPECT_FALSE(rows.next() || rows.finished());
}

// Connections of one process shut each other out just as those of two do.
TEST_F(Connection, GivesUpOnALockedFileOrIsCancelledMeanwhile) {
  const auto reader = connect(true);
  ASSERT_EQ(photosIn(*reader), 3);
  ASSERT_TRUE(db->execute("begin exclusive"));
  expectToGiveUpOrBeCancelled(*reader);
  db->execute("commit");
  EXPECT_EQ(photosIn(*reader), 3);
}

TEST_F(Connection, GivesUpOnAFileThatAnotherProcessHoldsOrIsCancelledMeanwhile) {
  const auto reader = connect(true);
  ASSERT_EQ(photosIn(*reader), 3);
  {
    // The inner scope ends the holder, whose destructor waits for the child, before the last
    // count.
    const LockingProcess holder(path);
    ASSERT_TRUE(holder.isLocked());
    expectToGiveUpOrBeCancelled(*reader);
  }
  EXPECT_EQ(photosIn(*reader), 3);
}

TEST_F(Connection, ASiblingReadsOnlyAndCountsItsLockTimeoutsAsTheFirsts) {
  const auto first = connect(true);
  const auto sibling = first->newSibling();
  ASSERT_TRUE(sibling->openAsReadOnly(true));
  EXPECT_EQ(photosIn(*sibling), 3);
  EXPECT_FALSE(sibling->update("delete from photo"));

  ASSERT_TRUE(db->execute("begin exclusive"));
  // Only the sibling meets the lock, yet the first connection must report the same number of
  // timeouts.
  EXPECT_EQ(photosIn(*sibling), 0);
  db->execute("commit");
  EXPECT_GT(sibling->lockTimeoutCount(), 0u);
  EXPECT_EQ(first->lockTimeoutCount(), sibling->lockTimeoutCount());
  EXPECT_EQ(photosIn(*sibling), 3);
}

TEST_F(Connection, CountsUpdatesUntilTheTransactionEnds) {
  // A commit with no transaction open counts as a success.
  EXPECT_TRUE(db->commit());
  ASSERT_TRUE(db->beginTransaction());
  db->update("insert into photo (name) values ('d')");
  EXPECT_EQ(db->lastInsertRowId(), 4);
  EXPECT_EQ(db->uncommittedUpdates(), 1);
  EXPECT_EQ(photosIn(*connect(true)), 3);

  EXPECT_TRUE(db->commitAndBeginNewTransaction());
  EXPECT_EQ(db->uncommittedUpdates(), 0);
  EXPECT_EQ(photosIn(*connect(true)), 4);

  db->update("delete from photo");
  EXPECT_TRUE(db->rollback());
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(photosIn(*db), 4);

  // With db the last owner let go, the connection must end; a statement or transaction that still
  // owned it would keep the watcher alive.
  const std::weak_ptr<QdKDatabaseManager> watcher = db;
  db.reset();
  EXPECT_TRUE(watcher.expired());
}

TEST_F(Connection, AFailedCommitSaysSoAndLeavesTheTransactionOpen) {
  db->execute(
      "pragma foreign_keys=on; create table face (photoId references photo deferrable initially deferred)");
  db->beginTransaction();
  // The reference is checked only at the commit, where photo 9 is missing. The transaction and its
  // one update survive, so adding that photo lets the same commit pass.
  db->update("insert into face values (9)");
  EXPECT_FALSE(db->commit() || db->commitAndBeginNewTransaction());
  EXPECT_TRUE(db->inTransaction());
  EXPECT_EQ(db->uncommittedUpdates(), 1);

  db->update("insert into photo values (9, 'i')");
  EXPECT_TRUE(db->commit());
}

TEST_F(Connection, MaintenanceCommitsAndGoesOnInANewTransaction) {
  db->beginTransaction();
  db->update("delete from photo where modelId = 1");
  // SQLite does not change this setting inside a transaction, so the deletion is committed first,
  // and another connection sees 2 photos.
  db->setSynchronicity(1);
  EXPECT_EQ(db->synchronicity(), 1);
  EXPECT_TRUE(db->inTransaction());
  EXPECT_EQ(db->uncommittedUpdates(), 0);
  EXPECT_EQ(photosIn(*connect(true)), 2);

  const QdKPreparedSql kept(*db, "select 1", true);
  db->commit();
  db->vacuum();
  EXPECT_TRUE(db->inTransaction());
  // The vacuum finalizes even a statement that was to be kept.
  EXPECT_FALSE(kept.isPrepared());
  EXPECT_EQ(db->sqlErrorCount(), 0);
}

TEST_F(Connection, NamesIndexesAndColumns) {
  EXPECT_TRUE(db->createIndexOnTable_columnName("photo", "name"));
  // The form that takes a list writes the column names in capitals, the form for one column as
  // they are.
  EXPECT_TRUE(db->createIndexOnTable_columnNames_named("photo", {"name", "modelId"}));
  EXPECT_FALSE(db->createIndexOnTable_columnName("photo", "missing"));
  EXPECT_THAT(db->arrayOfStringsForQuery("select name from sqlite_master where type = 'index'"),
              ElementsAre("photo_name_index", "photo_NAME_MODELID_index"));

  EXPECT_THAT(db->columnsForTable("photo"), testing::Optional(ElementsAre("modelId", "name")));
  // Text that is not the name of one table gives no columns, rather than those of a join.
  EXPECT_EQ(db->columnsForTable("photo, sqlite_master"), std::nullopt);
  EXPECT_EQ(db->pathForQueryLog(), "/tmp/qdtest/Photos.db/000001.plist");
}

// Counts finished operations in place of a table. The counter is atomic because the queue reports
// from a thread of its own, and the connection is held by reference, so it has to outlive the
// queued writes.
struct CountingTable : QdWriteTarget {
  explicit CountingTable(QdKDatabaseManager& manager) : connection(manager) {}
  QdKDatabaseManager& databaseMgr() const override { return connection; }
  void decrementOutstandingWrites() override { ++finishedWrites; }

  QdKDatabaseManager& connection;
  std::atomic<int> finishedWrites = 0;
};

TEST_F(Connection, QueuedWritesRunInOrderBeforeTheCommitAndTheClose) {
  const auto table = std::make_shared<CountingTable>(*db);
  const char* insert = "insert into photo (modelId) values (?)";
  db->setThrowExceptionOnError(true);
  db->setBackgroundWritingEnabled(true);
  db->beginTransaction();

  // Photo 1 exists, so the second operation stores 5, fails at 1 and does not reach 6. What came
  // before the failure is committed, and the operation still reports itself finished, once and not
  // per row.
  const std::vector<Array> secondIsTaken = {Array{5}, Array{1}, Array{6}};
  db->backgroundWriteQueue()->addOperation(std::make_shared<QdSqlOperation>(table, insert, Array{4}));
  db->backgroundWriteQueue()->addOperation(
      std::make_shared<QdMultiSqlOperation>(table, insert, secondIsTaken));
  db->backgroundCommit();
  db->close();

  EXPECT_EQ(table->finishedWrites, 2);
  EXPECT_THAT(connect(true)->listOfNumbersForQuery_withArgs("select modelId from photo"),
              ElementsAre(1, 2, 3, 4, 5));
}

TEST(FileSize, AllocatesWithoutChangingTheLengthAndReportsRefusals) {
  constexpr std::int64_t kLength = 1 << 16;
  const test::TempDir folder;
  const std::string file = folder.write("file", std::string(kLength, 'x'));

  EXPECT_EQ(get_filesize((folder / "missing").c_str()), 0);
  EXPECT_EQ(reserve_filesize((folder / "missing").c_str(), 1), ENOENT);
  EXPECT_EQ(reserve_filesize(folder.path().c_str(), 1 << 20), -1);

  const std::int64_t unused = prealloc_file(file.c_str(), kLength);
  // A negative answer means that the file system refused.
  if (unused < 0) GTEST_SKIP() << "This file system cannot preallocate.";
  EXPECT_GE(unused, kLength);
  // After the first call at least 65,536 bytes lie unused behind as many used ones.
  EXPECT_LT(prealloc_file(file.c_str(), 8 * kLength), 8 * kLength);  // half empty, so it gets no more
  // Returns 0 when it had to allocate; the repeated call finds the room and returns its size.
  EXPECT_EQ(reserve_filesize(file.c_str(), 4 * kLength), 0);
  EXPECT_GE(reserve_filesize(file.c_str(), 4 * kLength), 4 * kLength);
  EXPECT_EQ(get_filesize(file.c_str()), kLength);
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
