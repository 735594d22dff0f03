#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "MorainDatabase/LXDatabase.h"
#include "platform/Log.h"
#include "platform/files/Files.h"
#include "sqlaccess/connection/Checkpoints.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "support/Inbox.h"
#include "support/OpenLibrary.h"
#include "support/StatementHook.h"

namespace ombrel::CV2012 {
namespace {

using QORA_CORVEL_2012::checkpointWaitsForReaders;
using test::WrittenLibrary;

// Whether `isTrue` came true before the patience of a test ran out; it is asked again and again meanwhile.
bool comesTrue(const std::function<bool()>& isTrue) {
  const auto end = std::chrono::steady_clock::now() + test::kPatience;
  while (!isTrue()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

sqlite3* openConnection(const std::string& path) {
  sqlite3* connection = nullptr;
  if (sqlite3_open(path.c_str(), &connection) != SQLITE_OK) throw std::runtime_error("no connection");
  sqlite3_busy_timeout(connection, 60000);
  return connection;
}

void run(sqlite3* connection, const char* sql) {
  ASSERT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(connection);
}

// Lines of the log, each handed to `onLine` too, on the thread that logs it.
class LogLines {
 public:
  explicit LogLines(std::function<void(std::string_view)> onLine)
      : _previous(setLogSink([onLine = std::move(onLine)](std::string_view line) { onLine(line); })) {}
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  ~LogLines() { setLogSink(std::move(_previous)); }

 private:
  LogSink _previous;
};

// A library of three versions whose four files have a write-ahead log, which an owner in this process keeps
// open, as the photo application does: the library holds a read of each, all begun in one moment. The owner
// has committed a change (the names in capitals) that its log still holds, so that the reads stand in the
// log, where an owner's checkpoint that empties the log waits for them.
class HeldReads : public testing::Test {
 protected:
  HeldReads() {
    for (const std::string_view name : kDatabaseFileNames) {
      const std::string path = library.file(name);
      if (!files::exists(path)) continue;
      library.execute(name, "pragma journal_mode=wal");
      owners.push_back(openConnection(path));
      run(owners.back(), "pragma wal_autocheckpoint=0; select count(*) from sqlite_master");
    }
    run(owner(), "update LXVersion set name = upper(name)");
  }
  ~HeldReads() override {
    for (sqlite3* connection : owners) sqlite3_close(connection);
  }

  static sample::Library threePhotos() {
    sample::Library records;
    const std::string project = records.addProject("Trip").uuid;
    for (const char* name : {"a", "b", "c"}) records.addPhoto(name, project);
    return records;
  }

  // Of Library.cvdb.
  sqlite3* owner() const { return owners.front(); }

  std::shared_ptr<LXDatabase> openHeld() {
    auto database = library.unopened();
    database->setFixedRead({.holdsReads = true});
    if (!database->openDatabaseWithOptions(0)) ADD_FAILURE() << database->openFailure()->description();
    return database;
  }

  // The versions' names that a connection reads.
  static std::string namesOn(QdKDatabaseManager& connection) {
    QdKResultSet rows =
        connection.query("select group_concat(name) from (select name from LXVersion order by name)");
    return rows.next() ? rows.stringForColumnIndex(0).value_or("") : "none";
  }

  WrittenLibrary library{threePhotos()};
  std::vector<sqlite3*> owners;  // In the order of kDatabaseFileNames; the first is of Library.cvdb.
};

// The owner commits after the first of the reads of Library.cvdb has begun and before the next has: they all
// begin again, after the commit, and every connection reads the same state of the file.
TEST_F(HeldReads, BeginAgainWhenACommitComesBetweenTheirBeginnings) {
  int begun = 0;
  std::shared_ptr<LXDatabase> database;
  {
    const test::StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!file.ends_with("Library.cvdb") || sql != "select count(*) from sqlite_master" || ++begun != 2) {
        return;
      }
      run(owner(), "update LXVersion set name = name || '2'");
    });
    database = openHeld();
  }
  ASSERT_GT(begun, 2) << "the reads no longer begin so";
  ASSERT_TRUE(database->readsOneMoment());
  EXPECT_EQ(namesOn(*database->databaseManager()), "A2,B2,C2");
  std::vector<std::shared_ptr<QdKDatabaseManager>> readers;
  for (int reader = 0; reader < 4; ++reader) {
    readers.push_back(database->openReaderForName(kLibraryFileName));
    ASSERT_TRUE(readers.back() && readers.back()->holdsRead());
    EXPECT_EQ(namesOn(*readers.back()), "A2,B2,C2") << "reader " << reader;
  }
}

// What the library reads is no longer one moment once its reads end, or once a scan reads a file outside
// them: one more reader than were kept ready reads the file as it is.
TEST_F(HeldReads, AreNoLongerOneMomentOnceAReadIsOutsideThem) {
  const struct {
    const char* what;
    std::function<void(LXDatabase&, std::vector<std::shared_ptr<QdKDatabaseManager>>&)> leave;
  } kCases[] = {
      {"the reads ended", [](LXDatabase& database, auto&) { database.endHeldReads(); }},
      {"a reader beside those kept ready",
       [](LXDatabase& database, auto& readers) {
         for (int reader = 0; reader < 4; ++reader) {
           readers.push_back(database.openReaderForName(kLibraryFileName));
           ASSERT_TRUE(readers.back()->holdsRead());
         }
         ASSERT_TRUE(database.readsOneMoment());
         readers.push_back(database.openReaderForName(kLibraryFileName));
         ASSERT_FALSE(readers.back()->holdsRead());
       }},
  };
  for (const auto& [what, leave] : kCases) {
    SCOPED_TRACE(what);
    const auto database = openHeld();
    ASSERT_TRUE(database->readsOneMoment());
    ASSERT_THAT(database->filesReadInOneMoment(), testing::Not(testing::IsEmpty()));
    std::vector<std::shared_ptr<QdKDatabaseManager>> readers;
    leave(*database, readers);
    EXPECT_FALSE(database->readsOneMoment());
    EXPECT_THAT(database->filesReadInOneMoment(), testing::IsEmpty());
  }
}

// The owner's checkpoint that empties the log (TRUNCATE) runs on a thread of its own; its result once it
// ended.
class Checkpoint {
 public:
  explicit Checkpoint(const std::string& path)
      : _connection(openConnection(path)), _thread([this] {
          // The first read opens the log, without which the checkpoint does nothing.
          sqlite3_exec(_connection, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
          _result =
              sqlite3_wal_checkpoint_v2(_connection, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }) {}
  Checkpoint(const Checkpoint&) = delete;
  Checkpoint& operator=(const Checkpoint&) = delete;
  ~Checkpoint() {
    end();
    sqlite3_close(_connection);
  }

  int end() {
    if (_thread.joinable()) _thread.join();
    return _result;
  }

 private:
  sqlite3* _connection;
  int _result = -1;
  std::thread _thread;
};

// A library that copies the held files for a checkpoint (copyHeldFilesForCheckpoints) copies them while a
// scan's reader is lent out with its read: that read ends only when the reader comes back, and it is not kept
// then, or it would hold the owner's next checkpoint until the library closes.
TEST_F(HeldReads, AReaderLentOutWhileTheyAreCopiedEndsItsReadWhenItComesBack) {
  const auto database = openHeld();
  database->copyHeldFilesForCheckpoints();
  auto lent = database->openReaderForName(kLibraryFileName);
  ASSERT_TRUE(lent && lent->holdsRead());
  std::atomic<bool> copying = false;
  const LogLines log([&](std::string_view line) {
    if (line.find("which are copied") != std::string_view::npos) copying = true;
  });
  Checkpoint checkpoint(library.file(kLibraryFileName));
  ASSERT_TRUE(comesTrue([&] { return copying.load(); })) << "the library no longer copies for a checkpoint";
  // The checkpoint waits for the lent reader alone once the library holds no read of its own.
  ASSERT_TRUE(comesTrue([&] { return !database->holdsOffACheckpoint(); }));
  ASSERT_TRUE(database->readsCopies());
  lent.reset();
  auto next = database->openReaderForName(kLibraryFileName);
  EXPECT_FALSE(next->holdsRead()) << "a reader that came back with its read was kept";
  next.reset();
  database->closeDatabase();
  EXPECT_EQ(checkpoint.end(), SQLITE_OK);
}

// The owner's checkpoint waits for another program's read as the library opens: the library lets it pass
// before it begins its reads, which the checkpoint would wait for too, and so keeps them once it has passed.
// The other program ends its read once the library has said that it waits.
TEST_F(HeldReads, BeginOnceAWaitingCheckpointHasPassed) {
  const std::string file = library.file(kLibraryFileName);
  sqlite3* other = openConnection(file);
  run(other, "begin; select count(*) from LXVersion");
  Checkpoint checkpoint(file);
  ASSERT_TRUE(comesTrue([&] { return checkpointWaitsForReaders(file); }));
  std::atomic<bool> otherEnded = false;
  std::optional<bool> waitedAtTheFirstRead;
  std::shared_ptr<LXDatabase> database;
  {
    const LogLines log([&](std::string_view line) {
      if (line.find("the reads begin after it") != std::string_view::npos && !otherEnded.exchange(true)) {
        sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
      }
    });
    const test::StatementHook hook([&](std::string_view path, std::string_view sql) {
      if (path.ends_with(kLibraryFileName) && sql == "select count(*) from sqlite_master" &&
          !waitedAtTheFirstRead) {
        waitedAtTheFirstRead = checkpointWaitsForReaders(file);
      }
    });
    database = openHeld();
  }
  if (!otherEnded) sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
  EXPECT_EQ(checkpoint.end(), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(waitedAtTheFirstRead, false) << "the reads began while the checkpoint waited";
  EXPECT_TRUE(database->readsOneMoment());
}

}  // namespace
}  // namespace ombrel::CV2012
