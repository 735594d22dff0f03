#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/Files.h"
#include "sample/Writer.h"
#include "support/Inbox.h"
#include "support/plugin/Browsing.h"
#include "support/plugin/Process.h"

namespace ombrel::test {
namespace {

using namespace testing;

constexpr uid_t kOwner = 1000;
constexpr gid_t kGroup = 2000;
constexpr const char* kOwnerUser = "1000 2000 2000";
constexpr const char* kReaderUser = "65534 65534 2000";

// Each file and folder below, with its owner and group.
std::map<std::string, std::string> ownersBelow(const std::string& folder) {
  std::map<std::string, std::string> owners;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat status {};
    ::lstat(entry.path().c_str(), &status);
    owners[entry.path()] = std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid);
  }
  return owners;
}

// Runs to its end, as another program would, through SQLite's own layer.
void execute(const std::string& file, const char* sql) {
  sqlite3* database = nullptr;
  sqlite3_open(file.c_str(), &database);
  EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
  sqlite3_close(database);
}

class SharedLibrary : public Browsing {
 protected:
  SharedLibrary() {
    const std::string project = library.addProject("Rome").uuid;
    for (const char* name : {"a", "b", "c"}) library.addPhoto(name, project);
  }

  const std::string& libraryFile() {
    _libraryFile = sample::databaseFile(writeLibrary(), "Library.cvdb");
    return _libraryFile;
  }

  // Lines of its output to its end, and its status.
  static std::pair<std::string, int> rest(Process& program) {
    std::string lines;
    while (const auto line = program.nextLine()) lines += *line + "\n";
    return {lines, program.wait()};
  }

 private:
  std::string _libraryFile;
};

// The library belongs to its owner and is shared with a group, whose members may make files in its folders;
// the photo application, run by the owner, uses a write-ahead log. A member of the group reads the library
// while the application opens it, commits and closes it: it closes after the reader has looked for the log
// and before SQLite opens it. SQLite would then have made an empty log of the reader's, which the owner
// could not write, and all of its later commits would fail.
TEST_F(SharedLibrary, AReaderOfAnotherUserMakesNoFileThoughTheOwnerClosesBetweenItsLookAndItsOpen) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run programs as other users";
  const std::string file = libraryFile();
  execute(file, "pragma journal_mode=wal");
  const std::string source = folder / "Source.cvdb";
  std::filesystem::copy_file(file, source);
  execute(source, "pragma journal_mode=delete");  // which the owner reads without making a log beside it
  for (const auto& [entry, owner] : ownersBelow(path)) {
    ASSERT_EQ(::chown(entry.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chmod(entry.c_str(), std::filesystem::is_directory(entry) ? 02775 : 0644), 0);
  }
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  const auto before = ownersBelow(path);

  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libtake-user-and-pause.so"));
  std::optional<Process> owner;
  {
    const ScopedVariable user("OMBREL_TEST_USER", kOwnerUser);
    owner.emplace("sqlite-writer", Names{file});
  }
  for (const std::string& step : {std::string("open"), "copy " + source}) {
    owner->send(step);
    ASSERT_EQ(owner->nextLine(), "done") << step;
  }
  ASSERT_TRUE(files::exists(file + "-wal"));
  {
    const ScopedVariable user("OMBREL_TEST_USER", kReaderUser);
    const ScopedVariable pause("OMBREL_TEST_PAUSE", "/Library.cvdb");
    Process reader("ombrel", {"tree", path});
    ASSERT_EQ(reader.nextLine(), "paused");
    owner->send("close");
    ASSERT_EQ(owner->nextLine(), "done");
    ASSERT_FALSE(files::exists(file + "-wal"));
    reader.send("");
    const auto [output, status] = rest(reader);
    EXPECT_EQ(status, 0) << output;
    EXPECT_THAT(output, HasSubstr("Rome (3)"));
  }
  EXPECT_EQ(ownersBelow(path), before);
  for (const std::string& step : {std::string("open"), "copy " + source, std::string("close")}) {
    owner->send(step);
    EXPECT_EQ(owner->nextLine(), "done") << step;
  }
}

// The photo application ended, killed or crashed, right after it folded its log into the file and emptied
// it: the empty log and its index are left, and no process holds them. The library reads, as the one state
// that it is in.
TEST_F(SharedLibrary, ALibraryThatItsOwnerLeftWithAnEmptyLogReadsAsItIs) {
  const std::string file = libraryFile();
  const CommandResult intact = runOmbrel({"tree", path});
  ASSERT_EQ(intact.status, 0) << intact.err;
  const pid_t writer = ::fork();
  if (writer == 0) {
    sqlite3* database = nullptr;
    sqlite3_open(file.c_str(), &database);
    sqlite3_exec(database,
                 "pragma journal_mode=wal; create table OwnerNote (note); insert into OwnerNote values (1);"
                 "pragma wal_checkpoint(truncate)",
                 nullptr, nullptr, nullptr);
    ::raise(SIGKILL);
    std::_Exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(files::size(file + "-wal"), 0U);
  ASSERT_TRUE(files::isRegularFile(file + "-shm"));

  const CommandResult tree = runOmbrel({"tree", path});
  EXPECT_EQ(tree.status, 0) << tree.err;
  EXPECT_EQ(tree.out, intact.out);
}

// Another program is in the middle of a commit, as its journal says, but holds no lock that this machine
// sees: it writes through another machine, or through a mount that does not pass locks on. A read-only
// reader cannot roll the change back, and the writer may yet finish it: the load fails for now, and loads
// once the journal has gone.
TEST_F(SharedLibrary, AJournalThatNoLockShowsInUseFailsTheLoadOnlyUntilItsWriterFinishes) {
  const std::string file = libraryFile();
  const std::string journal = file + "-journal";
  const std::string kept = folder / "Kept-journal";
  {
    sqlite3* database = nullptr;
    sqlite3_open(file.c_str(), &database);
    // Unsynchronised, SQLite writes the journal's header whole at once.
    ASSERT_EQ(sqlite3_exec(database,
                           "pragma synchronous=off; begin; update LXVersion set name = name || ' changed'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::filesystem::copy_file(journal, kept);
    sqlite3_exec(database, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(database);
  }
  ASSERT_FALSE(files::exists(journal));
  std::filesystem::rename(kept, journal);

  const ScopedDefault quickRetries("MediaBrowserLockRetryDelay", 0.01);
  Inbox<std::string> failures;
  const auto observation = plugin().addLoadObserver([&] { failures.put(plugin().loadFailure()); });
  plugin().loadData();
  EXPECT_THAT(failures.take(), HasSubstr(file + ": its last writer left a change unfinished"));
  EXPECT_TRUE(files::exists(journal)) << "the reader rolled it back";
  execute(file, "select count(*) from LXVersion");  // the writer, back, rolls its change back
  ASSERT_FALSE(files::exists(journal));
  while (!failures.take().empty()) continue;
  EXPECT_THAT(namesOf(plugin().mediaObjects()), UnorderedElementsAre("a", "b", "c"));
}

}  // namespace
}  // namespace ombrel::test
