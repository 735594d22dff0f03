#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "sample/Generate.h"
#include "support/Environment.h"
#include "support/plugin/Browsing.h"
#include "support/plugin/Process.h"

namespace ombrel::test {
namespace {

using namespace testing;

// The thread sanitizer makes each run several times slower; there the first three runs of each statement
// fail.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OMBREL_SLOW_RUNS
#endif
#elif defined(__SANITIZE_THREAD__)
#define OMBREL_SLOW_RUNS
#endif
#ifdef OMBREL_SLOW_RUNS
constexpr int kRunsOfEachStatement = 3;
#else
constexpr int kRunsOfEachStatement = 10;
#endif

const std::string kFiles[] = {"Library.cvdb", "Properties.cvdb", "ImageProxies.cvdb", "Faces.db"};

// Every kind of group that the tree builds from reads: projects and folders, smart and manual albums, an
// account with albums of a service, shared streams and the own one, faces and places; and an older schema,
// whose face rectangles lie in a file of their own.
sample::Library mixedLibrary() {
  sample::Library library = sample::demoLibrary();
  library.minorVersion = 220;
  const sample::Id first = library.versions.front().id;
  const sample::Id second = library.versions.at(1).id;
  // A project in an order of its own, and one that would be hidden if it were empty.
  const sample::Folder& ordered = library.addProject("Ordered");
  const std::string later = library.addPhoto("later", ordered.uuid).uuid;
  const std::string earlier = library.addPhoto("earlier", ordered.uuid).uuid;
  sample::Album& order = library.album(ordered.implicitAlbumUuid);
  order.sortKeyPath = "custom.default";
  library.addCustomOrder(order.uuid, {later, earlier});
  auto& hidden = library.addProject("Hidden when empty");
  hidden.columns.set("isHiddenWhenEmpty", true);
  library.addPhoto("kept", hidden.uuid);
  library.addPhoto("streamed", sample::kStreamFolder);
  library.addPhoto("streamed too", sample::kStreamFolder);
  const std::string folder = library.addFolder("Mixed", sample::kLibraryFolder).uuid;
  library.addAlbum("By hand", {first}, folder);
  library.addSmartAlbum("Rated", sample::query(sample::kAll, {sample::ratedAtLeast(1)}), folder);
  for (const char* name : {"One", "Two", "Three"}) {
    auto& album = library.addAlbum(name, {first}, sample::kPublishedProjects);
    album.type = 7;
    album.columns = {{"serviceName", "TVRPublishServiceFlickr"}, {"serviceAccountName", "zed"}};
  }
  library.webAccounts =
      Dictionary{{"TVRPublishServiceNimbara", Dictionary{{"mira", Dictionary{{"enabled", true}}}}},
                 {"TVRPublishServiceFlickr", Dictionary{{"zed", Dictionary{{"enabled", true}}}}}};
  for (const auto& [name, relationship] : {std::pair{"Mine", 0}, {"Theirs", 2}}) {
    auto& album = library.addAlbum(name, {second}, sample::kPublishedProjects);
    album.type = 7;
    album.columns = {{"serviceName", "TVRPublishServiceSharedTideFeed"}, {"serviceAccountName", "ann"}};
    album.viewData = Dictionary{
        {"TVPublishedAlbum",
         Dictionary{{"settings", Dictionary{{"TVRPublishServiceSharedTideFeed",
                                             Dictionary{{"TVRPublishSetSharedTideFeedRelationshipStateKey",
                                                         relationship}}}}}}}};
  }
  return library;
}

// One failure made in one run of the command.
struct Failure {
  std::vector<std::string> settings;  // NAME=VALUE
  std::string said() const { return fmt::format("{}", fmt::join(settings, " ")); }
};

// Fails each run of each statement of a command, up to its tenth (third under the thread sanitizer), and each
// of the first three opens and reads of each file that it opens, one at a time, in the library with rollback
// journals, which the command reads from copies, and with write-ahead logs that another program has open:
// every run ends with status 1 and one line, or prints what the run without a failure prints. Each command in
// each kind of journal is a test of its own, so that they run side by side.
struct Sweep {
  bool withLogs;
  const char* command;
};

class FailureSweep : public Browsing, public WithParamInterface<Sweep> {
 protected:
  FailureSweep() { library = mixedLibrary(); }

  bool withLogs() const { return GetParam().withLogs; }

  void SetUp() override {
    writeLibrary();
    if (!withLogs()) return;
    for (const std::string& file : kFiles) {
      sample::execute(path, file, "pragma journal_mode=wal");
      _readers.push_back(std::make_unique<Process>("sqlite-writer", Names{sample::databaseFile(path, file)}));
      _readers.back()->send("open");
      ASSERT_EQ(_readers.back()->nextLine(), "done");
    }
  }

  std::vector<std::string> command(const char* name) const {
    if (std::string_view(name) == "tree") return {"tree", "--tidefeed", library.databaseUuid, path};
    return {"dump", "--media-library-mode", "--tidefeed", library.databaseUuid, path};
  }

  // The settings go to the command alone, as the runs are made side by side.
  CommandResult run(const std::vector<std::string>& words, const std::vector<std::string>& settings) const {
    std::vector<std::string> through = {"/usr/bin/env", "LD_PRELOAD=" + buildPath("lib/libfail-at.so")};
    through.insert(through.end(), settings.begin(), settings.end());
    return runOmbrel(words, ".", through);
  }

  // Each run of each statement of a run without a failure, up to kRunsOfEachStatement, and the first three
  // opens and reads of each file that it opens.
  std::vector<Failure> failuresOf(const std::vector<std::string>& words) const {
    const std::string log = folder / "events";
    std::filesystem::remove(log);
    run(words, {"OMBREL_TEST_FAIL_LOG=" + log});
    std::map<std::string, int> runs;
    std::set<std::string> files;
    std::ifstream events(log);
    for (std::string line; std::getline(events, line);) {
      const auto tab = line.find('\t');
      const std::string kind = line.substr(0, tab);
      const std::string text = line.substr(tab + 1);
      // What the connection sets itself, and what SQLite runs for its open check, are not the load's reads.
      if (kind == "step" && !text.starts_with("PRAGMA ") && !text.starts_with("pragma ")) {
        ++runs[text.substr(0, 200)];
      } else if (kind == "open" && text.starts_with(path)) {
        files.insert(text.substr(path.size() + 1));
      }
    }
    std::vector<Failure> failures;
    for (const auto& [statement, count] : runs) {
      for (int nth = 1; nth <= std::min(count, kRunsOfEachStatement); ++nth) {
        failures.push_back({{"OMBREL_TEST_FAIL_AT=step", "OMBREL_TEST_FAIL_STATEMENT=" + statement,
                             fmt::format("OMBREL_TEST_FAIL_NTH={}", nth), "OMBREL_TEST_FAIL_SQLITE=266"}});
      }
    }
    for (const std::string& file : files) {
      for (int nth = 1; nth <= 3; ++nth) {
        for (const char* at : {"open", "read"}) {
          failures.push_back({{fmt::format("OMBREL_TEST_FAIL_AT={}", at), "OMBREL_TEST_FAIL_FILE=" + file,
                               fmt::format("OMBREL_TEST_FAIL_NTH={}", nth)}});
        }
      }
    }
    return failures;
  }

  // What went wrong, one line a run; none when every run ended as it should.
  std::vector<std::string> sweep(const char* name) const {
    const std::vector<std::string> words = command(name);
    const CommandResult intact = run(words, {});
    EXPECT_EQ(intact.status, 0) << intact.err;
    const std::vector<Failure> failures = failuresOf(words);
    EXPECT_GT(failures.size(), 100U);
    std::vector<std::string> wrong(failures.size());
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> failed = 0;
    const auto work = [&] {
      for (std::size_t index; (index = next++) < failures.size();) {
        const CommandResult outcome = run(words, failures[index].settings);
        const bool isOneLine =
            outcome.status == 1 && outcome.out.empty() && std::ranges::count(outcome.err, '\n') == 1;
        if (isOneLine) ++failed;
        if (isOneLine || (outcome.status == 0 && outcome.out == intact.out)) continue;
        wrong[index] = fmt::format("{} {}: status {}, {}", name, failures[index].said(), outcome.status,
                                   outcome.err.empty() ? "another answer" : outcome.err);
      }
    };
    std::vector<std::future<void>> workers;
    for (unsigned worker = 0; worker < std::max(2U, std::thread::hardware_concurrency() / 4); ++worker) {
      workers.push_back(std::async(std::launch::async, work));
    }
    for (auto& worker : workers) worker.get();
    std::erase(wrong, std::string());
    // Many of the failures end their runs: a tool that no longer made them would pass every run.
    EXPECT_GT(failed, failures.size() / 4) << name;
    return wrong;
  }

 private:
  std::vector<std::unique_ptr<Process>> _readers;
};

TEST_P(FailureSweep, EveryReadOfALoadFailsItWithOneLineOrIsDoneWithout) {
  EXPECT_THAT(sweep(GetParam().command), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Journals, FailureSweep,
                         Values(Sweep{false, "tree"}, Sweep{false, "dump"}, Sweep{true, "tree"},
                                Sweep{true, "dump"}),
                         [](const TestParamInfo<Sweep>& info) {
                           return fmt::format(
                               "{}{}", info.param.withLogs ? "WriteAheadLogs" : "RollbackJournals",
                               info.param.command == std::string_view("tree") ? "Tree" : "Dump");
                         });

}  // namespace
}  // namespace ombrel::test
