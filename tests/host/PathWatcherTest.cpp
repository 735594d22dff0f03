/*
 * Changes real files and folders below a temporary folder and compares the paths that the inotify
 * watcher reports. The watcher calls the fixture as its observer, which puts each path into an
 * inbox; reported() empties it up to a marker path that it creates itself, so no test has to guess
 * how long to wait.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>

#include "host/OMInotifyPathWatcher.h"
#include "support/Inbox.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Paths = std::vector<std::string>;

class PathWatcher : public Test, protected OMPathObserver {
 protected:
  void watch(std::string_view name) { watcher.watchPath_observer(folder / name, *this); }

  // The paths that are reported for what has been done so far, each once. Reports keep their order, so there
  // are no more when that of the marker comes.
  Paths reported() {
    // Each call needs a fresh name, since the marker is recognised by its being created.
    const std::string marker = "marker" + std::to_string(++_markerCount);
    watch(marker);
    fs::create_directory(folder / marker);
    Paths paths;
    for (std::string path; (path = _reports.take()) != marker;) {
      // One change can cause several events, for instance for opening and for writing a file, so
      // repeats are folded.
      if (std::ranges::count(paths, path) == 0) paths.push_back(path);
    }
    return paths;
  }

  const test::TempDir folder;

 private:
  void watchedPathChanged_fileChangedEventFlags(std::string_view path, OMFileEventFlags flags) override {
    EXPECT_NE(flags, kWatchNeedsRenewal);
    // Drops the temporary folder and the slash after it, leaving the name that was passed to
    // watch().
    _reports.put(std::string(path.substr(folder.path().size() + 1)));
  }

  int _markerCount = 0;
  test::Inbox<std::string> _reports;

 protected:
  // Declared after the inbox and so destroyed before it, while the place its reports go to still
  // exists.
  OMInotifyPathWatcher watcher;
};

TEST_F(PathWatcher, AFileIsFollowedFromBeforeItsFolderExistsThroughRenamesAndRewrites) {
  watch("a/b/file");
  folder.write("a/b/file", "made");
  EXPECT_THAT(reported(), ElementsAre("a/b/file"));
  // The second round replaces a file that was itself a replacement, which shows that the watch
  // moved on to the new file.
  for (int round = 0; round < 2; ++round) {
    fs::rename(folder.write("a/b/new", "renamed"), folder / "a/b/file");
    EXPECT_THAT(reported(), ElementsAre("a/b/file"));
    std::ofstream(folder / "a/b/file") << "in place";
    EXPECT_THAT(reported(), ElementsAre("a/b/file"));
  }
  folder.write("a/b/neighbour", "");
  EXPECT_THAT(reported(), IsEmpty());
}

TEST_F(PathWatcher, AFolderIsFollowedWhenItOrOneAboveItGoesAndComesBack) {
  folder.write("real/shared/stamp", "");
  fs::create_directory_symlink("real", folder / "link");
  watch("link/shared");
  // The first pass removes the watched folder itself, the second the folder that the link points
  // to.
  for (const char* removed : {"real/shared", "real"}) {
    fs::remove_all(folder / removed);
    EXPECT_THAT(reported(), ElementsAre("link/shared")) << removed;
    fs::create_directories(folder / "real/shared");
    EXPECT_THAT(reported(), ElementsAre("link/shared")) << removed;
    folder.write("real/shared/stamp", "");
    EXPECT_THAT(reported(), ElementsAre("link/shared")) << removed;
  }

  fs::rename(folder / "real", folder / "moved");
  EXPECT_THAT(reported(), ElementsAre("link/shared"));
  // The folder lives on under another name, but the watched path no longer leads to it.
  folder.write("moved/shared/stamp", "no longer ours");
  EXPECT_THAT(reported(), IsEmpty());
}

TEST_F(PathWatcher, EndingAWatchLeavesThoseThatLeadThroughTheSameFolders) {
  folder.write("a/file", "");
  watch("a");
  watch("a");
  watch("a/other");
  // The path was watched twice by the same observer, yet one removal ends it: the write below
  // changes "a", and "a/other" alone is reported.
  watcher.removePath_observer(folder / "a", *this);
  folder.write("a/other", "");
  EXPECT_THAT(reported(), ElementsAre("a/other"));
}

}  // namespace
}  // namespace ombrel
