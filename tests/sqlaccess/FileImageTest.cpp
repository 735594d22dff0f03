#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdio.h>  // NOLINT(modernize-deprecated-headers): renameat2
#include <sys/mman.h>
#include <unistd.h>

#include "ConnectionFixture.h"
#include "sqlaccess/connection/DatabaseFile.h"
#include "sqlaccess/connection/FileImage.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using FileImages = ConnectionFixture;

std::optional<std::int64_t> valueIn(sqlite3* database) {
  std::optional<std::int64_t> value;
  sqlite3_exec(
      database, "select x from t",
      [](void* found, int, char** row, char**) {
        *static_cast<std::optional<std::int64_t>*>(found) = std::stoll(row[0]);
        return 0;
      },
      &value, nullptr);
  return value;
}

std::optional<std::int64_t> valueIn(const std::shared_ptr<const FileImage>& image) {
  if (!image) return std::nullopt;
  const DatabaseHandle copy = openImage(image);
  return copy ? valueIn(copy.get()) : std::nullopt;
}

std::set<std::string> namesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

std::string bytesOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string bytesOf(const std::shared_ptr<const FileImage>& image) {
  return image ? std::string(image->bytes().begin(), image->bytes().end()) : std::string();
}

// A file with a rollback journal of `rows` rows of t, each x = `value` and some bytes, so that they fill
// pages.
void makeFile(const std::string& path, int value, int rows = 1) {
  executeAsAnotherProgram(
      path,
      fmt::format("create table t (x, pad); with recursive n(i) as (select 1 union all select i + 1 from n "
                  "where i < {}) insert into t select {}, zeroblob(200) from n",
                  rows, value)
          .c_str());
}

// Plays a writer at the nth time that the take comes to a step, on whichever thread it comes.
struct Writer {
  ImageStep step;
  int nth = 1;
  std::function<void()> write;

  std::function<void(ImageStep)> hook() {
    return [this, counted = std::make_shared<std::pair<std::mutex, int>>()](ImageStep at) {
      const std::scoped_lock lock(counted->first);
      if (at == step && ++counted->second == nth) write();
    };
  }
};

// Copies of files with rollback journals read as the files did when they were taken, whatever is committed
// to the files later, and through a layer that neither writes nor makes a file. A file whose log is read,
// under its locks or, with no index beside it, without them, is more than its bytes and gets no copy; nor
// does a file that is not there. With nobody writing, nothing is copied under the locks.
TEST_F(FileImages, ReadAsTheFilesWereAndTouchNothing) {
  const std::string first = folder / "First.db";
  const std::string second = folder / "Second.db";
  const std::string logged = folder / "Logged.db";
  const std::string abandoned = folder / "Abandoned.db";
  executeAsAnotherProgram(first, "create table t (x); insert into t values (1)");
  executeAsAnotherProgram(second, "create table t (x); insert into t values (2)");
  executeAsAnotherProgram(logged, "pragma journal_mode=wal; create table t (x); insert into t values (3)");
  sqlite3* owner = nullptr;  // Keeps the log and its index beside the file.
  ASSERT_EQ(sqlite3_open(logged.c_str(), &owner), SQLITE_OK);
  ASSERT_EQ(valueIn(owner), 3);
  {
    sqlite3* killed = nullptr;  // Leaves its commits in the log; the index goes after it.
    ASSERT_EQ(sqlite3_open(abandoned.c_str(), &killed), SQLITE_OK);
    sqlite3_db_config(killed, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(killed, "pragma journal_mode=wal; create table t (x); insert into t values (4)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(killed);
    ASSERT_GT(std::filesystem::file_size(abandoned + "-wal"), 0U);
    std::filesystem::remove(abandoned + "-shm");
  }

  std::vector<ImageStep> steps;
  auto [images, failure] = takeImagesInOneMoment({first, second, logged, folder / "Missing.db", abandoned},
                                                 {.at = [&](ImageStep step) { steps.push_back(step); }});
  ASSERT_FALSE(failure) << failure->reason;
  ASSERT_EQ(images.size(), 5U);
  EXPECT_TRUE(images[0] && images[1]);
  EXPECT_FALSE(images[2]);
  EXPECT_FALSE(images[3]);
  EXPECT_FALSE(images[4]) << "a copy without its log, of value " << valueIn(images[4]).value_or(0);
  EXPECT_EQ(std::ranges::count(steps, ImageStep::kCopyingUnderLocks), 0);

  executeAsAnotherProgram(first, "update t set x = 10");
  const std::set<std::string> before = namesIn(folder.path());
  for (const auto& [image, value] : {std::pair{images[0], 1}, std::pair{images[1], 2}}) {
    const DatabaseHandle copy = openImage(image);
    ASSERT_TRUE(copy);
    EXPECT_EQ(valueIn(copy.get()), value);
    EXPECT_EQ(sqlite3_exec(copy.get(), "insert into t values (5)", nullptr, nullptr, nullptr) & 0xff,
              SQLITE_READONLY);
    EXPECT_EQ(sqlite3_db_filename(copy.get(), "main"), image->path());
  }
  EXPECT_EQ(namesIn(folder.path()), before);
  sqlite3_close(owner);
}

// A copy is the file byte for byte, however it is cut into stretches and however many threads copy them.
TEST_F(FileImages, AreTheirFilesByteForByteInStretchesOfAnySize) {
  const std::string file = folder / "Pages.db";
  makeFile(file, 10, 200);
  const std::size_t size = std::filesystem::file_size(file);
  ASSERT_GT(size, 10U * 4096);
  for (const auto& [stretch, readers] : std::initializer_list<std::pair<std::size_t, std::size_t>>{
           {1, 1}, {4096, 3}, {5000, 8}, {3 * 4096, 1}, {size - 1, 2}, {size, 8}, {size + 1, 1}}) {
    auto [images, failure] = takeImagesInOneMoment({file}, {.stretch = stretch, .readers = readers});
    ASSERT_FALSE(failure) << failure->reason;
    EXPECT_EQ(bytesOf(images[0]), bytesOf(file))
        << "stretches of " << stretch << ", " << readers << " threads";
  }
}

// The next version of a file in bytes: what a commit that sets every x to 20 makes of it.
std::string nextVersionOf(const std::string& path, const std::string& scratch) {
  std::filesystem::copy_file(path, scratch);
  executeAsAnotherProgram(scratch, "update t set x = 20");
  return bytesOf(scratch);
}

void writeInPlace(const std::string& path, const std::string& bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY);
  ASSERT_EQ(::pwrite(descriptor, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  ::close(descriptor);
}

// As a writer compiled to write through a mapping of the file does: the system sends no notice of it.
void writeThroughMapping(const std::string& path, const std::string& bytes) {
  const int descriptor = ::open(path.c_str(), O_RDWR);
  void* mapped = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  ::close(descriptor);
  ASSERT_NE(mapped, MAP_FAILED);
  std::memcpy(mapped, bytes.data(), bytes.size());
  ::munmap(mapped, bytes.size());
}

// A file written while it is copied between the locks, by a commit, by bytes that keep its change counter (a
// backup restored in place), through a mapping (which sends no notice), or by a commit that makes it grow, in
// its room or past it, is copied again under the locks: the copy is never part of one version and part of
// another.
TEST_F(FileImages, AreCopiedAgainUnderTheLocksWhenAWriterCameBetweenThem) {
  const std::string file = folder / "Pages.db";
  makeFile(file, 10, 200);
  const std::string next = nextVersionOf(file, folder / "Next.db");
  ASSERT_EQ(next.size(), std::filesystem::file_size(file));
  std::string sameCounter = next;  // The counter, and the number of the version that the size is valid for.
  const std::string original = bytesOf(file);
  for (const std::size_t offset : {24, 92}) sameCounter.replace(offset, 4, original.substr(offset, 4));

  struct Write {
    const char* how;
    std::function<void()> write;
    int tries;
  };
  const Write writes[] = {
      {"a commit", [&] { executeAsAnotherProgram(file, "update t set x = 20"); }, 1},
      {"bytes that keep the counter", [&] { writeInPlace(file, sameCounter); }, 1},
      {"a mapping", [&] { writeThroughMapping(file, next); }, 1},
      {"rows in the room", [&] { executeAsAnotherProgram(file, "insert into t select 20, pad from t"); }, 1},
      {"rows past the room",
       [&] { executeAsAnotherProgram(file, "insert into t select 20, zeroblob(6000000) from t limit 1"); },
       2},
  };
  for (const auto& [how, write, tries] : writes) {
    SCOPED_TRACE(how);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    Writer writer{ImageStep::kStretchCopied, 1, write};
    int tried = 0;
    auto [images, failure] = takeImagesInOneMoment(
        {file},
        {.patience = 30, .stretch = 3 * 4096, .readers = 1, .at = [&, hook = writer.hook()](ImageStep step) {
           tried += step == ImageStep::kBetweenLocks ? 1 : 0;
           hook(step);
         }});
    ASSERT_FALSE(failure) << failure->reason;
    EXPECT_EQ(bytesOf(images[0]), bytesOf(file));
    EXPECT_EQ(tried, tries);
  }
}

// A lock that the owner keeps is waited for, between the locks and at the first ones, and the copy is of what
// it committed; one kept past the patience fails the take with SQLite's reason, as a failure that may pass.
TEST_F(FileImages, WaitForALockThatTheOwnerKeeps) {
  const std::string file = folder / "Locked.db";
  makeFile(file, 10);
  sqlite3* owner = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &owner), SQLITE_OK);
  const auto run = [&](const char* sql) {
    ASSERT_EQ(sqlite3_exec(owner, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  };

  Writer locks{ImageStep::kBetweenLocks, 1, [&] { run("begin exclusive; update t set x = 20"); }};
  Writer commits{ImageStep::kRefused, 1, [&] { run("commit"); }};
  auto [images, failure] = takeImagesInOneMoment(
      {file}, {.patience = 30, .at = [lock = locks.hook(), commit = commits.hook()](ImageStep step) {
                 lock(step);
                 commit(step);
               }});
  ASSERT_FALSE(failure) << failure->reason;
  EXPECT_EQ(valueIn(images[0]), 20);

  run("begin exclusive");
  const TakenImages refused = takeImagesInOneMoment({file}, {.patience = 0});
  run("commit");
  ASSERT_TRUE(refused.failure);
  EXPECT_EQ(refused.failure->reason, "database is locked");
  EXPECT_TRUE(refused.failure->mayPass);
  sqlite3_close(owner);
}

// A copy is of the files that its locks hold, at one moment when their paths named them: a file replaced by
// rename (and put back), a link to the library's folder switched or the folder exchanged, while the files are
// locked in turn, between the locks or during a copy, gives copies of a state that the files had, never one
// file of each.
TEST_F(FileImages, AreOfTheFilesThatTheirPathsNamedAtOneMoment) {
  // The library is at "lib", which leads to "one"; its next state is in "two".
  struct Layout {
    test::TempDir folder;
    std::string path(const char* where, const char* name) const {
      return folder / fmt::format("{}/{}", where, name);
    }
    void move(const char* from, const char* to, const char* name) const {
      std::filesystem::rename(path(from, name), path(to, name));
    }
  };
  using Write = std::function<void(const Layout&)>;
  struct Case {
    const char* what;
    std::vector<std::pair<ImageStep, Write>>
        writes;                            // Each at the first time that the take comes to its step.
    std::set<std::pair<int, int>> states;  // That the library had.
  };
  const Write replaceBoth = [](const Layout& library) {
    for (const char* name : {"A.db", "B.db"}) {
      library.move("one", "old", name);
      library.move("two", "one", name);
    }
  };
  const Write putBackBoth = [](const Layout& library) {
    for (const char* name : {"B.db", "A.db"}) library.move("old", "one", name);
  };
  const Write switchLink = [](const Layout& library) {
    std::filesystem::create_directory_symlink("two", library.folder / "made");
    std::filesystem::rename(library.folder / "made", library.folder / "lib");
  };
  const Write exchangeFolders = [](const Layout& library) {
    ASSERT_EQ(::renameat2(AT_FDCWD, (library.folder / "one").c_str(), AT_FDCWD,
                          (library.folder / "two").c_str(), RENAME_EXCHANGE),
              0);
  };
  const Case cases[] = {
      {"files replaced while they are locked",
       {{ImageStep::kFileLocked, replaceBoth}},
       {{1, 1}, {2, 1}, {2, 2}}},
      {"files replaced during the copy, and put back before the second locks",
       {{ImageStep::kStretchCopied, replaceBoth}, {ImageStep::kCopiedBetweenLocks, putBackBoth}},
       {{1, 1}, {2, 1}, {2, 2}}},
      {"a file replaced, another committed to between the locks",
       {{ImageStep::kCopiedBetweenLocks,
         [](const Layout& library) {
           library.move("one", "old", "A.db");
           library.move("two", "one", "A.db");
           executeAsAnotherProgram(library.path("one", "B.db"), "update t set x = 3");
         }}},
       {{1, 1}, {2, 1}, {2, 3}}},
      {"the link switched", {{ImageStep::kFileLocked, switchLink}}, {{1, 1}, {2, 2}}},
      {"the folder exchanged", {{ImageStep::kFileLocked, exchangeFolders}}, {{1, 1}, {2, 2}}},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.what);
    const Layout library;
    for (const auto& [where, value] : {std::pair{"one", 1}, std::pair{"two", 2}, std::pair{"old", 0}}) {
      std::filesystem::create_directory(library.folder / where);
      if (value == 0) continue;
      makeFile(library.path(where, "A.db"), value);
      makeFile(library.path(where, "B.db"), value);
    }
    std::filesystem::create_directory_symlink("one", library.folder / "lib");
    std::vector<std::function<void(ImageStep)>> hooks;
    std::vector<Writer> writers;
    for (const auto& [step, write] : tried.writes) writers.push_back({step, 1, [&] { write(library); }});
    for (Writer& writer : writers) hooks.push_back(writer.hook());
    auto [images, failure] = takeImagesInOneMoment({library.path("lib", "A.db"), library.path("lib", "B.db")},
                                                   {.patience = 30, .readers = 1, .at = [&](ImageStep step) {
                                                      for (const auto& hook : hooks) hook(step);
                                                    }});
    ASSERT_FALSE(failure) << failure->reason;
    const std::pair<int, int> state{valueIn(images[0]).value_or(0), valueIn(images[1]).value_or(0)};
    EXPECT_TRUE(tried.states.contains(state)) << state.first << ", " << state.second;
  }
}

std::string answerTo(sqlite3* database, const char* sql) {
  std::string answer;
  sqlite3_exec(
      database, sql,
      [](void* found, int, char** row, char**) {
        *static_cast<std::string*>(found) += row[0] != nullptr ? row[0] : "null";
        return 0;
      },
      &answer, nullptr);
  return answer;
}

// A file with a write-ahead log that nobody has open is copied without locks, as its bytes alone. A writer
// that comes meanwhile voids the try: one that commits to the log before the copy begins, and stays, leaves
// the file read with its log, which gets no copy; one that commits during the copy and goes, which folds its
// log into the file, whether the file keeps its size or shrinks, has the file copied again. A copy that came
// out short gives up its try before the moment, in which nothing runs.
TEST_F(FileImages, OfAFileReadWithoutLocksAreVoidedByAWriterThatCame) {
  const std::string file = folder / "Alone.db";
  executeAsAnotherProgram(file, "pragma journal_mode=wal");
  makeFile(file, 10, 200);
  const std::string original = bytesOf(file);
  ASSERT_FALSE(std::filesystem::exists(file + "-wal"));
  sqlite3* writer = nullptr;
  const auto comes = [&](const char* sql) {
    ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(writer);
  };
  const auto goes = [&] {
    sqlite3_close(writer);
    writer = nullptr;
  };
  const struct {
    const char* what;
    ImageStep step;
    std::function<void()> write;
    bool isCopied;
    std::optional<int> moments;  // How often what runs in the moment ran, where that counts.
  } kCases[] = {
      {"commits to the log and stays", ImageStep::kFileLocked, [&] { comes("update t set x = 20"); }, false},
      {"commits and goes during the copy", ImageStep::kStretchCopied,
       [&] {
         comes("update t set x = 20; create table u (y)");  // The first page too.
         goes();
       },
       true},
      {"shrinks the file and goes during the copy", ImageStep::kStretchCopied,
       [&] {
         comes("delete from t where rowid > 1; vacuum");
         goes();
       },
       true, 1},
  };
  for (const auto& [what, step, write, isCopied, moments] : kCases) {
    SCOPED_TRACE(what);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    Writer comer{step, 1, write};
    int ran = 0;
    auto [images, failure] = takeImagesInOneMoment(
        {file},
        {.patience = 30, .stretch = 4096, .readers = 1, .at = comer.hook(), .inMoment = [&] { ++ran; }});
    ASSERT_FALSE(failure) << failure->reason;
    if (isCopied) {
      ASSERT_TRUE(images[0]);
      EXPECT_TRUE(bytesOf(images[0]) == bytesOf(file)) << "a copy that is not the file as it is now";
      EXPECT_EQ(answerTo(openImage(images[0]).get(), "pragma integrity_check"), "ok");
    } else {
      EXPECT_FALSE(images[0]) << "a copy without the log, of value " << valueIn(images[0]).value_or(0);
    }
    if (moments) EXPECT_EQ(ran, *moments);
    goes();
  }
}

// A take that is stopped copies no stretch more, and tries no more, and ends with a failure that says so.
TEST_F(FileImages, StopAtTheNextStretchOrTry) {
  const std::string file = folder / "Pages.db";
  makeFile(file, 10, 200);
  sqlite3* owner = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &owner), SQLITE_OK);
  for (const auto& [step, stretches] : {std::pair{ImageStep::kStretchCopied, 1}, {ImageStep::kRefused, 0}}) {
    if (step == ImageStep::kRefused) sqlite3_exec(owner, "begin exclusive", nullptr, nullptr, nullptr);
    std::atomic<bool> isStopped = false;
    int copied = 0;
    const auto [images, failure] =
        takeImagesInOneMoment({file}, {.patience = 30,
                                       .isStopped = [&] { return isStopped.load(); },
                                       .stretch = 4096,
                                       .readers = 1,
                                       .at =
                                           [&, at = step](ImageStep reached) {
                                             copied += reached == ImageStep::kStretchCopied ? 1 : 0;
                                             if (reached == at) isStopped = true;
                                           }});
    sqlite3_exec(owner, "commit", nullptr, nullptr, nullptr);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, "the copy was stopped");
    EXPECT_EQ(copied, stretches);
  }
  sqlite3_close(owner);
}

// A file of 100 rows of x = 1 with a write-ahead log, and its owner's connection, which has emptied the log
// and folds it into the file only when asked to.
sqlite3* ownLoggedFile(const std::string& file) {
  executeAsAnotherProgram(file, "pragma journal_mode=wal");
  makeFile(file, 1, 100);
  sqlite3* owner = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &owner), SQLITE_OK);
  sqlite3_db_config(owner, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  EXPECT_EQ(sqlite3_exec(owner, "pragma wal_autocheckpoint=0; pragma wal_checkpoint(truncate)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  return owner;
}

// A connection that holds a read of the file, as the library's do; null when it cannot begin one.
DatabaseHandle holdRead(const std::string& file) {
  DatabaseHandle reader = openWithoutTrace(file);
  if (!reader || sqlite3_exec(reader.get(), "begin; select count(*) from sqlite_master", nullptr, nullptr,
                              nullptr) != SQLITE_OK) {
    return nullptr;
  }
  return reader;
}

constexpr const char* kRowsOfT =
    "select count(*) || ' rows, ' || total(x) || ', ' || total(length(pad)) from t";

// A copy taken in a held read of a file with a write-ahead log is the file as that read sees it, whatever the
// owner commits and checkpoints after the read began: the log's frames up to the read's mark over the file,
// where the read stands in the log, as long as the file where its log was all in the file, and cut where a
// commit in the log made the file shorter. It reads as a whole database, without a log.
TEST_F(FileImages, OfAHeldReadAreTheFileAsThatReadSeesIt) {
  struct Case {
    const char* name;
    const char* before;  // Committed before the read begins; the file holds 100 rows of x = 1.
  };
  int made = 0;
  for (const auto& [name, before] : {
           Case{"frames in the log",
                "insert into t select 2, zeroblob(300) from t; update t set x = 3 where rowid % 7 = 0"},
           Case{"a log that cut the file short", "delete from t where rowid > 10; vacuum"},
           Case{"all of the log in the file", "update t set x = 4; pragma wal_checkpoint(passive)"},
       }) {
    SCOPED_TRACE(name);
    const std::string file = folder / fmt::format("Logged{}.db", ++made);
    sqlite3* owner = ownLoggedFile(file);
    const auto run = [&](const char* sql) {
      ASSERT_EQ(sqlite3_exec(owner, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(owner);
    };
    run(before);

    const DatabaseHandle reader = holdRead(file);
    ASSERT_TRUE(reader);
    const std::string seen = answerTo(reader.get(), kRowsOfT);
    // After the read began: more pages, and a checkpoint that folds all that the read lets it into the file.
    run("update t set x = 9; insert into t select 9, zeroblob(500) from t");
    run("pragma wal_checkpoint(passive)");

    const auto [image, failure] = takeImageOfHeldRead(reader.get(), file, {.stretch = 4096, .readers = 3});
    ASSERT_FALSE(failure) << failure->reason;
    const DatabaseHandle copy = openImage(image);
    ASSERT_TRUE(copy);
    EXPECT_EQ(answerTo(copy.get(), kRowsOfT), seen);
    EXPECT_EQ(answerTo(copy.get(), "pragma integrity_check"), "ok");
    EXPECT_EQ(answerTo(reader.get(), kRowsOfT), seen);
    sqlite3_exec(reader.get(), "commit", nullptr, nullptr, nullptr);
    EXPECT_NE(answerTo(reader.get(), kRowsOfT), seen) << "the owner's commit";
    EXPECT_TRUE(takeImageOfHeldRead(reader.get(), file, {}).failure) << "with no read held";
    sqlite3_close(owner);
  }
}

// A held read's copy is taken only from the log that the read's mark is of: where the log holds frames of
// another salt (a log begun again by a writer that did not see the read), or is shorter than the mark, no
// copy is taken, and the failure says why.
TEST_F(FileImages, OfAHeldReadAreNoneWhereTheLogIsNotTheOneOfItsMark) {
  constexpr std::size_t kSaltInFrame = 32 + 8;  // After the log's header, in the first frame's.
  const struct {
    const char* what;
    std::function<void(const std::string& log)> spoil;
    const char* reason;
  } kCases[] = {
      {"another salt",
       [](const std::string& log) {
         const int descriptor = ::open(log.c_str(), O_WRONLY);
         ASSERT_EQ(::pwrite(descriptor, "newsalt!", 8, kSaltInFrame), 8);
         ::close(descriptor);
       },
       "the file's log is not the one that its read began in"},
      {"a log cut short", [](const std::string& log) { std::filesystem::resize_file(log, 32 + 24); },
       "the file's log cannot be read"},
  };
  int made = 0;
  for (const auto& [what, spoil, reason] : kCases) {
    SCOPED_TRACE(what);
    const std::string file = folder / fmt::format("Spoilt{}.db", ++made);
    sqlite3* owner = ownLoggedFile(file);
    ASSERT_EQ(sqlite3_exec(owner, "update t set x = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    const DatabaseHandle reader = holdRead(file);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(takeImageOfHeldRead(reader.get(), file, {}).image) << "from the log as it was";
    spoil(file + "-wal");
    const auto [image, failure] = takeImageOfHeldRead(reader.get(), file, {});
    EXPECT_FALSE(image);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, reason);
    sqlite3_exec(reader.get(), "commit", nullptr, nullptr, nullptr);
    sqlite3_close(owner);
  }
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
