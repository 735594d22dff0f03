#include <condition_variable>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/Log.h"
#include "platform/files/Files.h"
#include "sample/Writer.h"
#include "support/Inbox.h"
#include "support/StatementHook.h"
#include "support/plugin/Browsing.h"
#include "support/plugin/Process.h"

namespace ombrel::test {
namespace {

using namespace testing;

// Another program's connection to one of a library's files, which replaces all of the file with another
// file's contents in one commit.
class Writer {
 public:
  Writer(const std::string& path, bool withLog) {
    if (sqlite3_open(path.c_str(), &_connection) != SQLITE_OK) throw std::runtime_error("no writer");
    if (withLog) sqlite3_exec(_connection, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
    waitsForReaders(false);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() { sqlite3_close(_connection); }

  // For as long as they read, or not at all. A writer that waits can wait for the very reader that it
  // interrupts, and then for ever.
  void waitsForReaders(bool waits) {
    sqlite3_busy_timeout(_connection, waits ? std::numeric_limits<int>::max() : 0);
  }

  // False when a reader kept it from committing.
  bool commitContentsOf(const std::string& path) {
    sqlite3* source = nullptr;
    sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(_connection, "main", source, "main");
    const int result = backup != nullptr ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    sqlite3_close(source);
    if (result != SQLITE_DONE && result != SQLITE_BUSY && result != SQLITE_LOCKED) {
      throw std::runtime_error(sqlite3_errmsg(_connection));
    }
    return result == SQLITE_DONE;
  }

 private:
  sqlite3* _connection = nullptr;
};

// The lines logged while it lives, each handed to `onLine` too, on the thread that logs it.
class LoggedLines {
 public:
  explicit LoggedLines(std::function<void(std::string_view)> onLine = {})
      : _previous(setLogSink([this, onLine = std::move(onLine)](std::string_view line) {
          if (onLine) onLine(line);
          const std::scoped_lock lock(_mutex);
          _lines.emplace_back(line);
        })) {}
  LoggedLines(const LoggedLines&) = delete;
  LoggedLines& operator=(const LoggedLines&) = delete;
  ~LoggedLines() { setLogSink(std::move(_previous)); }

  Names lines() const {
    const std::scoped_lock lock(_mutex);
    return _lines;
  }

 private:
  mutable std::mutex _mutex;
  Names _lines;
  LogSink _previous;
};

struct Files {
  std::string_view name;
  bool withLog;
  // Of the two files, only Library.cvdb has a log; ImageProxies.cvdb has a rollback journal.
  bool isMixed = false;
  friend void PrintTo(const Files& files, std::ostream* out) {
    *out << files.name << (files.isMixed ? ", Library.cvdb with a write-ahead log" : "")
         << (files.withLog && !files.isMixed ? " with a write-ahead log" : "");
  }
};

// A library of four pictures, in which a writer replaces "y" with "x", in Library.cvdb alone or in both
// ImageProxies.cvdb and Library.cvdb, one commit a file, while a load reads it. Before, "x" has a preview
// and no version; after, "y" has no version, and in the second case "x" has its preview only then.
class OneState : public Browsing, public WithParamInterface<Files> {
 protected:
  void SetUp() override {
    const std::string project = library.addProject("Rome").uuid;
    for (const char* name : {"a", "b", "c", "x", "y"}) library.addPhoto(name, project);
    const std::string copies[] = {folder / "Before.cvlibrary", folder / "After.cvlibrary"};
    for (const std::string& copy : copies) sample::write(library, copy);
    std::vector<std::string>& changed = changedFiles;
    changed = {"Library.cvdb"};
    if (GetParam().name != "Library.cvdb") {
      changed.insert(changed.begin(), "ImageProxies.cvdb");
      sample::execute(copies[0], "ImageProxies.cvdb",
                      fmt::format("delete from LXImageProxyState where versionUuid = '{}'", uuidOf("x")));
    }
    sample::execute(copies[0], "Library.cvdb",
                    fmt::format("delete from LXVersion where uuid = '{}'", uuidOf("x")));
    sample::execute(copies[1], "Library.cvdb",
                    fmt::format("delete from LXVersion where uuid = '{}'", uuidOf("y")));
    for (const std::string& copy : copies) sample::reindex(copy);
    std::filesystem::copy(copies[0], path, std::filesystem::copy_options::recursive);
    for (const std::string& file : changed) {
      const bool withLog = GetParam().withLog && (!GetParam().isMixed || file == "Library.cvdb");
      if (withLog) {
        for (const std::string& copy : copies) sample::execute(copy, file, "pragma journal_mode=wal");
      }
      writers.push_back(std::make_unique<Writer>(sample::databaseFile(path, file), withLog));
      stateOf.push_back(0);
      for (std::size_t state = 0; state < 2; ++state) {
        sources[state].push_back(sample::databaseFile(copies[state], file));
      }
    }
  }

  std::string uuidOf(std::string_view name) const {
    for (const auto& version : library.versions) {
      if (version.name == name) return version.uuid;
    }
    throw std::out_of_range(std::string(name));
  }

  // Whether each file committed the state, before (0) or after (1). Notes each state that the library has.
  bool commit(std::size_t state) {
    bool committed = true;
    for (std::size_t index = 0; index < writers.size(); ++index) {
      if (writers[index]->commitContentsOf(sources[state][index])) {
        stateOf[index] = state;
        statesHad.insert(namesInTheState());
      } else {
        committed = false;
      }
    }
    return committed;
  }

  Names namesInTheState() const {
    const bool isAfterInLibrary = stateOf.back() == 1;
    const bool xHasPreview = GetParam().name == "Library.cvdb" || stateOf.front() == 1;
    Names names = {"a", "b", "c"};
    if (isAfterInLibrary && xHasPreview) names.emplace_back("x");
    if (!isAfterInLibrary) names.emplace_back("y");
    return names;
  }

  Names shown() { return namesIn("allPhotosAlbum"); }

  // In place of the writers: programs that own the files as the photo application does, of which only that of
  // Library.cvdb has it open from the start.
  void ownTheFiles() {
    writers.clear();
    for (const std::string& file : changedFiles) {
      owners.push_back(std::make_unique<Process>("sqlite-writer", Names{sample::databaseFile(path, file)}));
    }
    tell(*owners.back(), "open");
  }
  static void tell(Process& owner, const std::string& step) {
    owner.send(step);
    ASSERT_EQ(owner.nextLine(), "done") << step;
  }
  void commitThroughOwners(std::size_t state) {
    for (std::size_t index = 0; index < owners.size(); ++index) {
      tell(*owners[index], "copy " + sources[state][index]);
      stateOf[index] = state;
      statesHad.insert(namesInTheState());
    }
  }

  std::vector<std::string> changedFiles;  // In the order in which they are committed.
  std::vector<std::unique_ptr<Writer>> writers;
  std::vector<std::unique_ptr<Process>> owners;
  std::vector<std::string> sources[2];
  std::vector<std::size_t> stateOf;
  std::set<Names> statesHad = {{"a", "b", "c", "y"}};
};

TEST_P(OneState, ALoadShowsTheLibraryBeforeOrAfterACommitBetweenItsReads) {
  {
    const LoggedLines log;
    ASSERT_THAT(statesHad, ElementsAre(shown()));
    EXPECT_THAT(log.lines(), Not(Contains(HasSubstr("reading it again")))) << "a library that did not change";
  }
  bool committed = false;
  // No reader waits for the thread that reads the masters.
  for (const auto& writer : writers) writer->waitsForReaders(true);
  {
    // The scan of the masters comes after the visible ids are read and before the versions are.
    const StatementHook hook([&](std::string_view, std::string_view sql) {
      if (!committed && sql.ends_with(" from LXMaster")) committed = commit(1);
    });
    ASSERT_NE(load(), nullptr);
  }
  ASSERT_TRUE(committed) << "the load no longer reads the masters";
  EXPECT_THAT(statesHad, Contains(shown()));
}

// It commits at every statement on Library.cvdb that its readers let it, the two states by turns, so that
// the library changes during each read. The load ends all the same, with a state that the library had: files
// with a log are read in read transactions begun in one moment, which the commits neither change nor wait
// for; files without one are read again from copies taken in one moment. No commit waits for the load. The
// moment is the few microseconds in which the reads begin, which it leaves alone: a writer that committed
// then, every time, would leave no moment to read in.
TEST_P(OneState, AWriterThatCommitsDuringEveryReadIsNeverHeldUpAndTheLoadEndsWithAStateThatItHad) {
  ASSERT_THAT(statesHad, ElementsAre(shown()));
  int committed = 0;
  int heldUp = 0;
  {
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!file.ends_with("Library.cvdb") || sql.starts_with("begin") ||
          sql == "select count(*) from sqlite_master") {
        return;
      }
      if (commit((committed + 1) % 2)) {
        ++committed;
      } else if (sql.starts_with("select albumUuid,stackUuid,albumPick from LXStackState")) {
        ++heldUp;
      }
    });
    ASSERT_NE(load(), nullptr);
    EXPECT_EQ(plugin().loadFailure(), "");
  }
  EXPECT_GT(committed, 2);
  EXPECT_EQ(heldUp, 0);
  EXPECT_THAT(statesHad, Contains(shown()));
}

// Nobody has the files open when the load begins, so those with a log are read without locks. Then another
// program opens them, commits the other state and closes them, which folds the log into the file and
// removes it, all within the tick of the file's date, which the test sets back.
TEST_P(OneState, AWriterThatComesCommitsAndGoesDuringAReadIsNoticedThoughTheFileKeepsItsDate) {
  writers.clear();
  std::vector<std::unique_ptr<Process>> visitors;
  for (const std::string& file : changedFiles) {
    visitors.push_back(std::make_unique<Process>("sqlite-writer", Names{sample::databaseFile(path, file)}));
  }
  bool visited = false;
  {
    const StatementHook hook([&](std::string_view, std::string_view sql) {
      if (visited || !sql.ends_with(" from LXMaster")) return;
      visited = true;
      for (std::size_t index = 0; index < visitors.size(); ++index) {
        const std::string file = sample::databaseFile(path, changedFiles[index]);
        const auto before = std::filesystem::last_write_time(file);
        for (const std::string& step : {"copy " + sources[1][index], std::string("close")}) {
          visitors[index]->send(step);
          ASSERT_EQ(visitors[index]->nextLine(), "done") << step;
        }
        std::filesystem::last_write_time(file, before);
        stateOf[index] = 1;
        statesHad.insert(namesInTheState());
      }
    });
    ASSERT_NE(load(), nullptr);
  }
  ASSERT_TRUE(visited) << "the load no longer reads the masters";
  EXPECT_THAT(statesHad, Contains(shown()));
}

// A writer opens Library.cvdb and commits after the load has noted the files, and closes it between the look
// that finds its log and the first read of the load's connection: what the look found is gone.
TEST_P(OneState, ALogThatGoesBetweenTheLookAndTheReadIsAChangeAndNotARefusal) {
  if (!GetParam().withLog) GTEST_SKIP() << "only a file with a log has one beside it";
  writers.clear();
  Process visitor("sqlite-writer", {sample::databaseFile(path, "Library.cvdb")});
  int step = 0;
  {
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!file.ends_with("Library.cvdb")) return;
      // The second is of the load's connection, which has read nothing yet.
      if ((step == 0 && sql == "pragma data_version") || (step == 1 && sql == "pragma temp_store=memory")) {
        visitor.send(step++ == 0 ? "copy " + sources[0].back() : "close");
        ASSERT_EQ(visitor.nextLine(), "done");
      }
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  EXPECT_EQ(step, 2);
  EXPECT_THAT(statesHad, Contains(shown()));
}

// The files that cannot be held in read transactions are copied, and the read transactions of the others
// begin, in one moment: a commit to each file in between would show the new Library.cvdb with the old
// ImageProxies.cvdb, a state that the library never had. Library.cvdb is held: its owner has it open.
// ImageProxies.cvdb is copied for its rollback journal, or, with a log, because nobody has it open as the
// load begins, which reads it without locks; its owner opens it during the load. The commits come as each
// read opens Library.cvdb, on the load's own thread.
TEST_P(OneState, TheCopiesAndTheHeldReadsAreOfOneMoment) {
  if (!GetParam().withLog || changedFiles.size() < 2) GTEST_SKIP() << "no file is both copied and held";
  ownTheFiles();
  host->setKeepsLoadedMoment(true);
  int committed = 0;
  {
    bool isNewRead = false;
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!file.ends_with("Library.cvdb")) return;
      if (sql == "pragma data_version") isNewRead = true;
      if (!isNewRead || sql.find("pragma_table_xinfo") == std::string_view::npos) return;
      isNewRead = false;
      commitThroughOwners((committed++ + 1) % 2);
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  EXPECT_GT(committed, 0);
  EXPECT_THAT(statesHad, Contains(shown()));
}

// Library.cvdb's owner commits after the first of a read's connections to it has begun its read transaction
// and before the next has, the two states by turns: the transactions begin again, all of them after the
// commit, and the load shows a state that the library had. The names shown cannot tell two connections to one
// file at two states apart; HeldReads.BeginAgainWhenACommitComesBetweenTheirBeginnings compares what each
// connection reads.
TEST_P(OneState, ACommitBetweenTheBeginningsOfTheHeldReadsBeginsThemAgain) {
  if (!GetParam().withLog) GTEST_SKIP() << "only a file with a log is held";
  ownTheFiles();
  int begun = 0;
  int committed = 0;
  {
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!file.ends_with("Library.cvdb")) return;
      if (sql == "pragma data_version") begun = 0;  // A read begins, or asks whether anything changed.
      if (sql != "select count(*) from sqlite_master" || ++begun != 2) return;
      const std::size_t state = (++committed) % 2;
      tell(*owners.back(), "copy " + sources[state].back());
      stateOf.back() = state;
      statesHad.insert(namesInTheState());
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  EXPECT_GT(committed, 0);
  EXPECT_THAT(statesHad, Contains(shown()));
}

// Waits, on the thread that logs, for a line that holds a text, for as long as a test waits for anything.
class AwaitedLine {
 public:
  explicit AwaitedLine(std::string text) : _text(std::move(text)) {}

  void note(std::string_view line) {
    if (line.find(_text) == std::string_view::npos) return;
    const std::scoped_lock lock(_mutex);
    _came = true;
    _arrived.notify_all();
  }
  bool await() {
    std::unique_lock lock(_mutex);
    return _arrived.wait_for(lock, kPatience, [this] { return _came; });
  }

 private:
  std::string _text;
  std::mutex _mutex;
  std::condition_variable _arrived;
  bool _came = false;
};

// A commit to a file that the read does not hold at one moment stops the read at its next step: the load,
// which waits in the scan of the masters, goes on only once the read has been stopped.
TEST_P(OneState, AReadThatAChangeVoidsStopsAtItsNextStep) {
  if (GetParam().withLog) GTEST_SKIP() << "a file with a log is held";
  ownTheFiles();
  AwaitedLine stopped("The read stops: a file changed");
  const LoggedLines log([&](std::string_view line) { stopped.note(line); });
  bool wasStopped = false;
  {
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!owners.empty() && file.ends_with("Library.cvdb") && sql.ends_with(" from LXMaster")) {
        commitThroughOwners(1);
        wasStopped = stopped.await();
        owners.clear();
      }
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  EXPECT_TRUE(wasStopped);
  EXPECT_THAT(statesHad, Contains(shown()));
}

// Library.cvdb's owner folds its log into the file and empties it while the load holds its read transactions,
// and again once the load has ended: a checkpoint that waits, holding every commit back, for all the log's
// readers. The read lets its transactions go at once and is read again, the library lets them go once their
// statements end, and the checkpoints do not wait out their busy timeout, though the host keeps the moment
// that the load read.
TEST_P(OneState, AnOwnersCheckpointDoesNotWaitForTheHeldReads) {
  if (!GetParam().withLog) GTEST_SKIP() << "only a file with a log is held";
  ownTheFiles();
  tell(*owners.back(), "copy " + sources[0].back());  // Something in the log to fold.
  host->setKeepsLoadedMoment(true);
  AwaitedLine stopped("The read stops: a checkpoint waits for it");
  const LoggedLines log([&](std::string_view line) { stopped.note(line); });
  bool wasStopped = false;
  bool checkpointing = false;
  {
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!checkpointing && file.ends_with("Library.cvdb") && sql.ends_with(" from LXMaster")) {
        checkpointing = true;
        owners.back()->send("checkpoint");
        wasStopped = stopped.await();
      }
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  EXPECT_TRUE(wasStopped);
  EXPECT_EQ(owners.back()->nextLine(), "done");
  EXPECT_THAT(statesHad, Contains(shown()));
  tell(*owners.back(), "copy " + sources[0].back());
  tell(*owners.back(), "checkpoint");
}

// Memory that runs out on the thread that watches a read, here for the line that says why it stops the read,
// ends the load with its line, and not the process.
TEST_P(OneState, MemoryThatRunsOutOnTheWatchOfAReadEndsTheLoadWithItsLine) {
  if (!GetParam().withLog) GTEST_SKIP() << "only a file with a log is held";
  ownTheFiles();
  tell(*owners.back(), "copy " + sources[0].back());  // Something in the log to fold.
  AwaitedLine stopped("The read stops: a checkpoint waits for it");
  const LoggedLines log([&](std::string_view line) {
    stopped.note(line);
    if (line.find("The read stops") != std::string_view::npos) throw std::bad_alloc();
  });
  bool checkpointing = false;
  {
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!checkpointing && file.ends_with("Library.cvdb") && sql.ends_with(" from LXMaster")) {
        checkpointing = true;
        owners.back()->send("checkpoint");
        EXPECT_TRUE(stopped.await());
      }
    });
    EXPECT_EQ(load(), nullptr);
  }
  EXPECT_EQ(plugin().loadFailure(), path + ": the memory to read it ran out");
  EXPECT_EQ(owners.back()->nextLine(), "done");
}

// Memory that runs out on the thread that watches the held reads for a checkpoint, here for the line that
// says what it does, lets the reads go, and does not end the process: the owner's checkpoint passes.
TEST_P(OneState, MemoryThatRunsOutOnTheCheckpointWatchLetsTheHeldReadsGo) {
  if (!GetParam().withLog) GTEST_SKIP() << "only a file with a log is held";
  ownTheFiles();
  tell(*owners.back(), "copy " + sources[0].back());
  host->setKeepsLoadedMoment(true);
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  const LoggedLines log([](std::string_view line) {
    if (line.find("a checkpoint waits for the held reads") != std::string_view::npos) throw std::bad_alloc();
  });
  tell(*owners.back(), "checkpoint");
}

// An owner that checkpoints during every read would leave no held read to end. Once a checkpoint waited for
// a read, which stopped, the next copies the held files in their read transactions and lets those go: the
// owner's commit and checkpoint during that read wait for nothing of the load, which ends with it, and shows
// a state that the library had.
TEST_P(OneState, AReadAfterACheckpointWaitedForOneHoldsNothingThatTheNextWaitsFor) {
  if (!GetParam().withLog) GTEST_SKIP() << "only a file with a log is held";
  ownTheFiles();
  tell(*owners.back(), "copy " + sources[0].back());  // Something in the log to fold.
  AwaitedLine stopped("The read stops: a checkpoint waits for it");
  const LoggedLines log([&](std::string_view line) { stopped.note(line); });
  int reads = 0;
  {
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!file.ends_with("Library.cvdb") || !sql.ends_with(" from LXMaster")) return;
      if (++reads == 1) {
        owners.back()->send("checkpoint");
        EXPECT_TRUE(stopped.await());
        return;
      }
      if (reads == 2) {
        EXPECT_EQ(owners.back()->nextLine(), "done") << "the checkpoint that the first read stopped for";
      }
      tell(*owners.back(), "copy " + sources[1].back());
      stateOf.back() = 1;
      statesHad.insert(namesInTheState());
      tell(*owners.back(), "checkpoint");
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  EXPECT_EQ(reads, 2);
  EXPECT_THAT(log.lines(), Not(Contains(HasSubstr("No copy of"))));
  EXPECT_THAT(statesHad, Contains(shown()));
}

// A read that a commit to a file that it did not hold stopped is read again from copies, of the held file
// too: the owner's checkpoint during that read waits for nothing, and the load ends with it.
TEST_P(OneState, AReadAgainAfterACommitHoldsNothingThatACheckpointWaitsFor) {
  if (!GetParam().withLog || changedFiles.size() < 2) {
    GTEST_SKIP() << "no file is both read as it is and held";
  }
  ownTheFiles();
  tell(*owners.back(), "copy " + sources[0].back());  // Something in the log to fold.
  AwaitedLine stopped("The read stops: a file changed");
  const LoggedLines log([&](std::string_view line) { stopped.note(line); });
  int reads = 0;
  {
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!file.ends_with("Library.cvdb") || !sql.ends_with(" from LXMaster")) return;
      if (++reads == 1) {
        commitThroughOwners(1);
        EXPECT_TRUE(stopped.await());
      } else {
        tell(*owners.back(), "checkpoint");
      }
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  EXPECT_EQ(reads, 2);
  EXPECT_THAT(statesHad, Contains(shown()));
}

// A host that keeps the moment holds its reads after the load, until the owner's checkpoint waits for them
// and they end. Its next load of the library copies the held files from its first read on: the owner's
// checkpoint during that read waits for nothing, and the load reads once.
TEST_P(OneState, ALoadOfALibraryWhoseHeldReadsACheckpointWaitedForCopiesTheHeldFilesAtOnce) {
  if (!GetParam().withLog) GTEST_SKIP() << "only a file with a log is held";
  ownTheFiles();
  tell(*owners.back(), "copy " + sources[0].back());
  host->setKeepsLoadedMoment(true);
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  tell(*owners.back(), "checkpoint");
  tell(*owners.back(), "copy " + sources[1].back());
  stateOf.back() = 1;
  statesHad.insert(namesInTheState());
  int reads = 0;
  {
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!file.ends_with("Library.cvdb") || !sql.ends_with(" from LXMaster")) return;
      ++reads;
      tell(*owners.back(), "checkpoint");
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  EXPECT_EQ(reads, 1);
  EXPECT_THAT(statesHad, Contains(shown()));
}

using Watched = Browsing;

// Tells the plug-in of no change to a path, so that only a load decides what a load shows.
class DeafWatcher : public OMPathWatcher {
 public:
  void watchPath_observer(std::string_view, OMPathObserver&) override {}
  void removePath_observer(std::string_view, OMPathObserver&) override {}
  void removeObserver(OMPathObserver&) override {}
  void refreshPath_observer(std::string_view, OMPathObserver&) override {}
  void refreshAllPaths(OMPathObserver&) override {}
};

// A damaged ImageProxies.cvdb gives no data version, when the load notes its files as when it checks them:
// that is no change, and no reason to read again.
TEST_F(Watched, AFileIsAskedTheSameWayBeforeAndAfterARead) {
  library.addPhoto("a");
  writeLibrary();
  std::mt19937 noise(24);
  std::string damage(8192, '\0');
  for (char& byte : damage) byte = static_cast<char>(noise());
  ASSERT_TRUE(files::write(sample::databaseFile(path, "ImageProxies.cvdb"), bytesOf(damage)));
  const LoggedLines log;
  load();
  EXPECT_THAT(log.lines(), Not(Contains(HasSubstr("changed"))));
}

// A photo "a" in a project, the keyword "Rome", which it does not have, and the smart album of the photos
// that have it, which a fetch reads afresh.
struct RomanAlbum {
  sample::Id photo;
  sample::Id rome;
  std::string roman;
};
RomanAlbum addRomanAlbum(sample::Library& library) {
  const sample::Id photo = library.addPhoto("a", library.addProject("Trip").uuid).id;
  const sample::Id rome = library.addKeyword("Rome").id;
  return {photo, rome,
          library.addSmartAlbum("Roman", sample::query(sample::kAll, {sample::withKeyword("Rome")})).uuid};
}

// A host that keeps what its loads read, as tree, list and dump do, reads a library that nobody writes as its
// files are, without copying them: then nothing keeps the files with a rollback journal at the loaded moment.
// A load again of the library that it was shown so comes of a change that the host saw, and copies them from
// its first read on.
TEST_F(Watched, AHostThatKeepsTheMomentCopiesNoFileUntilItSawAChange) {
  library.addPhoto("a");
  host->setKeepsLoadedMoment(true);
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  EXPECT_THAT(plugin().filesKeptAtLoadedMoment(), IsEmpty());
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  EXPECT_THAT(plugin().filesKeptAtLoadedMoment(), SizeIs(4));
}

// A host that keeps the moment that it loaded shows that library until a load replaces it: a load again that
// takes copies, after a commit during its first read, leaves the shown library's copies and its moment alone.
TEST_F(Watched, ALoadOfCopiesLeavesTheShownMomentToAHostThatKeepsIt) {
  library.addPhoto("a");
  host->setKeepsLoadedMoment(true);
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();  // Of copies, as of a library that it saw change.
  ASSERT_THAT(plugin().filesKeptAtLoadedMoment(), SizeIs(4));
  int reads = 0;
  std::size_t keptMeanwhile = 0;
  {
    const StatementHook hook([&](std::string_view, std::string_view sql) {
      if (!sql.ends_with(" from LXMaster")) return;
      if (++reads == 1) {
        sample::execute(path, "Library.cvdb", "update LXVersion set name = 'b'");
      } else {
        keptMeanwhile = plugin().filesKeptAtLoadedMoment().size();
      }
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(keptMeanwhile, 4U);
}

// A commit during the first read has the load read copies of the files. Once the tree is built the load lets
// them go, as it lets its read transactions go, and its fetches read the files as they are: a keyword given
// afterwards shows in the album of that keyword.
TEST_F(Watched, AHostsLoadHoldsNoCopyOnceItsTreeIsBuilt) {
  const auto [photo, rome, roman] = addRomanAlbum(library);
  writeLibrary();
  const LoggedLines log;
  {
    bool committed = false;
    const StatementHook hook([&](std::string_view, std::string_view sql) {
      if (committed || !sql.ends_with(" from LXMaster")) return;
      committed = true;
      sample::execute(path, "Library.cvdb", "update LXVersion set name = 'b'");
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  ASSERT_THAT(log.lines(), Contains(HasSubstr("reading it again")));
  EXPECT_THAT(namesIn("allPhotosAlbum"), ElementsAre("b"));
  sample::execute(
      path, "Library.cvdb",
      fmt::format("insert into LXKeywordForVersion (versionId, keywordId) values ({}, {})", photo, rome));
  EXPECT_THAT(namesIn(roman), ElementsAre("b"));
}

// A host that keeps the moment that its load read keeps it past the owner's checkpoint: the library copies
// the file that it holds in its read, which then ends, so the checkpoint waits only for the copy, and what
// the host fetches afterwards is still of the moment loaded, though the owner committed before the
// checkpoint.
TEST_F(Watched, AHostThatKeepsTheMomentKeepsItPastACheckpoint) {
  const auto [photo, rome, roman] = addRomanAlbum(library);
  writeLibrary();
  const std::string tagged = folder / "Tagged.cvlibrary";
  std::filesystem::copy(path, tagged, std::filesystem::copy_options::recursive);
  sample::execute(
      tagged, "Library.cvdb",
      fmt::format("insert into LXKeywordForVersion (versionId, keywordId) values ({}, {})", photo, rome));
  sample::execute(path, "Library.cvdb", "pragma journal_mode=wal");
  Process owner("sqlite-writer", {sample::databaseFile(path, "Library.cvdb")});
  for (const std::string& step : {"open", "checkpoint"}) {
    owner.send(step);
    ASSERT_EQ(owner.nextLine(), "done") << step;
  }
  host->setKeepsLoadedMoment(true);
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  for (const std::string& step :
       {"copy " + sample::databaseFile(tagged, "Library.cvdb"), std::string("checkpoint")}) {
    owner.send(step);
    ASSERT_EQ(owner.nextLine(), "done") << step;
  }
  EXPECT_THAT(namesIn(roman), IsEmpty());
}

// A host that keeps the moment of a library whose four files its owner has open, all held in their reads:
// the owner's checkpoint waits for those reads, which are copied and end, and the moment is kept. The next
// load of the library copies the held files from its first read on, though the shown library keeps its
// moment: the owner's checkpoint during that read waits for nothing, and the load reads once.
TEST_F(Watched, ALoadAfterACheckpointWaitedForTheShownHeldReadsCopiesTheHeldFilesAtOnce) {
  library.addPhoto("a");
  writeLibrary();
  const std::string before = folder / "Before.cvlibrary";
  const std::string renamed = folder / "Renamed.cvlibrary";
  for (const std::string& copy : {before, renamed}) {
    std::filesystem::copy(path, copy, std::filesystem::copy_options::recursive);
  }
  sample::execute(renamed, "Library.cvdb", "update LXVersion set name = 'b'");
  std::vector<std::unique_ptr<Process>> owners;  // The last is of Library.cvdb.
  const auto tell = [&](const std::string& step) {
    owners.back()->send(step);
    ASSERT_EQ(owners.back()->nextLine(), "done") << step;
  };
  for (const char* name : {"Faces.db", "ImageProxies.cvdb", "Properties.cvdb", "Library.cvdb"}) {
    sample::execute(path, name, "pragma journal_mode=wal");
    owners.push_back(std::make_unique<Process>("sqlite-writer", Names{sample::databaseFile(path, name)}));
    tell("open");
  }
  // Each time something in the log, where the reads stand, for the checkpoint to fold.
  tell("copy " + sample::databaseFile(renamed, "Library.cvdb"));
  host->setKeepsLoadedMoment(true);
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  ASSERT_THAT(plugin().filesKeptAtLoadedMoment(), SizeIs(4));
  tell("checkpoint");
  tell("copy " + sample::databaseFile(before, "Library.cvdb"));
  int reads = 0;
  {
    const StatementHook hook([&](std::string_view file, std::string_view sql) {
      if (!file.ends_with("Library.cvdb") || !sql.ends_with(" from LXMaster")) return;
      ++reads;
      tell("checkpoint");
    });
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  }
  EXPECT_EQ(reads, 1);
  EXPECT_THAT(namesIn("allPhotosAlbum"), ElementsAre("a"));
}

// The library's path leads to another library during a load: a link that is switched, or the library's
// folder exchanged for another one, as the masters are read (the scans that open their files after that read
// the other library), and back between two reads or as the files that are not held are copied (Library.cvdb,
// which its owner has open, is read in read transactions). A read that met two libraries is read again, and
// each read shows the library that the path led to as it read.
TEST_F(Watched, ALoadReadsOneLibraryThoughItsPathLedElsewhereForAWhile) {
  const std::string project = library.addProject("Rome").uuid;
  for (const char* name : {"a", "b", "c", "x", "y"}) library.addPhoto(name, project);
  const std::string a = folder / "A.cvlibrary";
  const std::string b = folder / "B.cvlibrary";
  const auto relink = [&](const std::string& target) {
    const std::string made = folder / "link.made";
    std::filesystem::create_symlink(target, made);
    std::filesystem::rename(made, path);
  };
  const auto exchange = [&](const std::string& away, const std::string& in) {
    std::filesystem::rename(path, away);
    std::filesystem::rename(in, path);
  };
  // A step is taken at a line of the log that holds `at`, or at a statement on `file` that ends so.
  struct Step {
    std::string_view file;
    std::string_view at;
    std::function<void()> take;
  };
  constexpr std::string_view kLog = "the log";
  const Step masters{"Library.cvdb", " from LXMaster", [&] { relink(b); }};
  const Step backBetweenReads{kLog, "reading it again", [&] { relink(a); }};
  const Names shownOfA = {"a", "b", "c", "y"};
  const struct {
    const char* what;
    std::function<void()> before;
    std::vector<Step> steps;
    Names shown;
  } kCases[] = {
      {"a link switched", [&] { relink(a); }, {masters}, {"a", "b", "c", "x"}},
      {"a link switched and back", [&] { relink(a); }, {masters, backBetweenReads}, shownOfA},
      {"the folder exchanged and back",
       [&] { std::filesystem::rename(a, path); },
       {{masters.file, masters.at, [&] { exchange(folder / "away", b); }},
        {kLog, backBetweenReads.at, [&] { exchange(b, folder / "away"); }}},
       shownOfA},
      {"a link switched, and back as the files are copied",
       [&] { relink(a); },
       {masters,
        {kLog, backBetweenReads.at, [] {}},
        {"Properties.cvdb", "select count(*) from sqlite_master", [&] { relink(a); }}},
       shownOfA},
  };
  for (const auto& [what, before, steps, shown] : kCases) {
    SCOPED_TRACE(what);
    host = std::make_unique<OMPluginManager>();
    host->setPathWatcher(std::make_shared<DeafWatcher>());
    std::filesystem::remove_all(path);
    // A library lacks a picture in Library.cvdb and in ImageProxies.cvdb: files of both show neither.
    for (const auto& [copy, gone] : {std::pair{a, "x"}, std::pair{b, "y"}}) {
      std::filesystem::remove_all(copy);
      sample::write(library, copy);
      const std::string& uuid = std::ranges::find(library.versions, gone, &sample::Version::name)->uuid;
      sample::execute(copy, "Library.cvdb", fmt::format("delete from LXVersion where uuid = '{}'", uuid));
      sample::execute(copy, "ImageProxies.cvdb",
                      fmt::format("delete from LXImageProxyState where versionUuid = '{}'", uuid));
      sample::reindex(copy);
      sample::execute(copy, "Library.cvdb", "pragma journal_mode=wal");
    }
    std::vector<std::unique_ptr<Process>> owners;
    for (const std::string& copy : {a, b}) {
      owners.push_back(
          std::make_unique<Process>("sqlite-writer", Names{sample::databaseFile(copy, "Library.cvdb")}));
      owners.back()->send("open");
      ASSERT_EQ(owners.back()->nextLine(), "done");
    }
    before();
    std::size_t taken = 0;
    std::mutex taking;  // The stopper logs on a thread of its own.
    const auto takeAt = [&](std::string_view file, const std::function<bool(std::string_view)>& isThere) {
      const std::scoped_lock lock(taking);
      if (taken < steps.size() && steps[taken].file == file && isThere(steps[taken].at)) {
        steps[taken++].take();
      }
    };
    const LoggedLines log([&](std::string_view line) {
      takeAt(kLog, [&](std::string_view at) { return line.find(at) != std::string_view::npos; });
    });
    {
      const StatementHook hook([&](std::string_view file, std::string_view sql) {
        takeAt(file.substr(file.rfind('/') + 1), [&](std::string_view at) { return sql.ends_with(at); });
      });
      ASSERT_NE(load(), nullptr) << plugin().loadFailure();
    }
    {
      const std::scoped_lock lock(taking);
      EXPECT_EQ(taken, steps.size());
    }
    EXPECT_THAT(namesIn("allPhotosAlbum"), UnorderedElementsAreArray(shown));
    EXPECT_THAT(log.lines(), Contains(HasSubstr("reading it again")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OneState,
    Values(Files{"Library.cvdb", false}, Files{"ImageProxies.cvdb and Library.cvdb", false},
           Files{"Library.cvdb", true}, Files{"ImageProxies.cvdb and Library.cvdb", true},
           Files{"ImageProxies.cvdb and Library.cvdb", true, true}),
    [](const auto& info) {
      return fmt::format("{}{}", info.param.name.size() > 12 ? "TwoFiles" : "LibraryFile",
                         info.param.isMixed   ? "OneWithLog"
                         : info.param.withLog ? "WithLog"
                                              : "");
    });

}  // namespace
}  // namespace ombrel::test
