#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/files/FileChanges.h"
#include "platform/files/Files.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using test::TempDir;

void append(const std::string& path, std::string_view text) { std::ofstream(path, std::ios::app) << text; }

// How many notices the system keeps before it drops the rest.
long queuedNoticesAtMost() {
  long most = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> most;
  return most;
}

// Fills the queue of notices and more, with notices of a name that is not the library's: renames of a file
// back and forth, two notices each, which the system cannot fold into one. The notices that come after are
// lost.
void overflowTheQueue(const TempDir& folder) {
  const std::string one = folder.write("cvdb/scratch-1", "");
  const std::string other = folder / "cvdb/scratch-2";
  for (long renames = 0; renames <= queuedNoticesAtMost() / 2 + 1; ++renames) {
    std::filesystem::rename(renames % 2 == 0 ? one : other, renames % 2 == 0 ? other : one);
  }
}

// Another program writes two files beside the library's in its folder, more often than the queue of notices
// holds. That is no change; nor is a queue that overflowed with notices of the library's folder, after which
// the files' identity, size and date tell what changed, at a glance too.
TEST(FileChanges, NoticesLostOrOfOtherFilesAreNoChangeAndTheStampsThenTell) {
  if (queuedNoticesAtMost() <= 0 || queuedNoticesAtMost() > (1 << 20)) GTEST_SKIP() << "no usable limit";
  const struct {
    const char* what;
    std::function<void(const TempDir&)> change;
    bool isAChange;
  } kCases[] = {
      {"nothing", [](const TempDir&) {}, false},
      {"a write to the library's file",
       [](const TempDir& folder) { append(folder / "cvdb/Library.cvdb", "x"); }, true},
      {"a log made", [](const TempDir& folder) { folder.write("cvdb/Library.cvdb-wal", ""); }, true},
      {"the file replaced",
       [](const TempDir& folder) {
         std::filesystem::rename(folder.write("cvdb/new", "other"), folder / "cvdb/Properties.cvdb");
       },
       true},
  };
  for (const auto& [what, change, isAChange] : kCases) {
    SCOPED_TRACE(what);
    const TempDir folder;
    const std::vector<std::string> paths = {folder.write("cvdb/Library.cvdb", "library"),
                                            folder.write("cvdb/Properties.cvdb", "properties")};
    const std::string logs[] = {folder.write("cvdb/import.log", ""), folder.write("cvdb/owner.log", "")};
    files::FileChanges changes(paths, folder.path());
    for (long writes = 0; writes <= queuedNoticesAtMost() + 1; ++writes) append(logs[writes % 2], "line\n");
    EXPECT_FALSE(changes.haveChanged()) << "writes to other files";
    overflowTheQueue(folder);
    change(folder);
    EXPECT_EQ(changes.haveChangedAtAGlance(), isAChange) << "the notices that tell were lost";
    EXPECT_EQ(changes.haveChanged(), isAChange);
  }
}

// An ended check's instance of the system's notices is lent to the next one: what happened to the files of
// an ended check, before it ended (even what it never read) or after, is none of the next one's changes.
TEST(FileChanges, OfAnEndedCheckAreNoneOfTheNextOnes) {
  const TempDir folder;
  {
    const files::FileChanges ended({folder.write("gone/Library.cvdb", "library")}, folder.path());
    append(folder / "gone/Library.cvdb", "x");
    std::filesystem::remove_all(folder / "gone");
  }
  { const files::FileChanges ended({folder.write("later/Library.cvdb", "library")}, folder.path()); }
  files::FileChanges changes({folder.write("cvdb/Library.cvdb", "library")}, folder.path());
  std::filesystem::remove_all(folder / "later");
  EXPECT_FALSE(changes.haveChangedAtAGlance());
  EXPECT_FALSE(changes.haveChanged());
  append(folder / "cvdb/Library.cvdb", "x");
  EXPECT_TRUE(changes.haveChangedAtAGlance());
}

// A library's path through a link, whose way is listened to from the library's folder on: a link switched to
// another library, even when it is switched back before the check, is a change, as is the library's folder
// exchanged for another and back. What happens to other names beside them is not.
TEST(FileChanges, APathThatLedElsewhereMeanwhileIsAChange) {
  const auto relink = [](const TempDir& folder, const std::string& target) {
    const std::string made = folder / "link.new";
    std::filesystem::create_symlink(target, made);
    std::filesystem::rename(made, folder / "Link");
  };
  const auto exchange = [](const TempDir& folder, const std::string& name) {
    std::filesystem::rename(folder / name, folder / "away");
    std::filesystem::rename(folder / "B", folder / name);
    std::filesystem::rename(folder / name, folder / "B");
    std::filesystem::rename(folder / "away", folder / name);
  };
  const struct {
    const char* what;
    std::function<void(const TempDir&)> change;
    bool isAChange;
  } kCases[] = {
      {"nothing", [](const TempDir&) {}, false},
      {"other names beside them",
       [](const TempDir& folder) {
         folder.write("other", "");
         std::filesystem::remove(folder.write("A/Database/other", ""));
         std::filesystem::create_symlink("B", folder / "Link2");
       },
       false},
      {"the link switched", [&](const TempDir& folder) { relink(folder, "B"); }, true},
      {"the link switched and back",
       [&](const TempDir& folder) {
         relink(folder, "B");
         relink(folder, "A");
       },
       true},
      {"the target exchanged and back", [&](const TempDir& folder) { exchange(folder, "A"); }, true},
      {"a folder below exchanged and back",
       [&](const TempDir& folder) {
         std::filesystem::rename(folder / "A/Database", folder / "away");
         std::filesystem::rename(folder / "away", folder / "A/Database");
       },
       true},
      {"the target's contents swapped for another's",
       [&](const TempDir& folder) {
         std::filesystem::rename(folder / "A/Database", folder / "away");
         std::filesystem::rename(folder / "B/Database", folder / "A/Database");
       },
       true},
  };
  for (const auto& [what, change, isAChange] : kCases) {
    SCOPED_TRACE(what);
    const TempDir folder;
    for (const std::string library : {"A", "B"}) {
      folder.write(library + "/Database/cvdb/Library.cvdb", library);
    }
    std::filesystem::create_symlink("A", folder / "Link");
    files::FileChanges changes({folder / "Link/Database/cvdb/Library.cvdb"}, folder / "Link");
    change(folder);
    EXPECT_EQ(changes.haveChanged(), isAChange);
  }
}

// Without a descriptor to spare the system lends no notices: the stamps tell what changed, at a glance too,
// and the log says so once.
TEST(FileChanges, WithoutNoticesTheStampsTellAndTheLogSaysSoOnce) {
  const TempDir folder;
  const std::string file = folder.write("Library.cvdb", "library");
  std::vector<std::string> lines;
  const LogSink previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  // The sanitizers' check of a virtual call, as the log's line makes, takes a descriptor unless it has made
  // the same check before.
  (void)std::generic_category().message(EMFILE);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit lowered = limit;
  lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  files::FileChanges unchanged({file}, folder.path());
  files::FileChanges changed({file}, folder.path());
  ::setrlimit(RLIMIT_NOFILE, &limit);
  setLogSink(previous);
  EXPECT_FALSE(unchanged.haveChangedAtAGlance());
  append(file, "x");
  EXPECT_TRUE(changed.haveChangedAtAGlance());
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(1));
  EXPECT_TRUE(unchanged.haveChanged()) << "the size and the date";
  EXPECT_THAT(lines, testing::ElementsAre(testing::HasSubstr("no notices of changes to files")));
}

}  // namespace
}  // namespace ombrel
