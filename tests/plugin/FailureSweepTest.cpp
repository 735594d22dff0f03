#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "sample/Generate.h"
#include "support/Environment.h"
#include "support/plugin/Browsing.h"
#include "support/plugin/Process.h"

namespace ombrel::test {
namespace {

using namespace testing;

// The thread sanitizer makes each run several times slower; there fewer runs of each statement, read and
// stat fail.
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

// Which of the reads or stats of one file fail, one in each run: each of the first, and then a few spread
// evenly over the rest, the last among them.
struct Sample {
  int first;
  int spread;
};
#ifdef OMBREL_SLOW_RUNS
constexpr Sample kReads = {3, 3};
constexpr Sample kStats = {1, 1};
#else
constexpr Sample kReads = {10, 10};
constexpr Sample kStats = {5, 5};
#endif

const std::string kFiles[] = {"Library.cvdb", "Properties.cvdb", "ImageProxies.cvdb", "Faces.db"};

// What the system says of the failure that the runs are made with, EIO.
const std::string kReason = std::strerror(EIO);
// What SQLite says of a read that its file layer failed.
const std::string kSqliteReason = "disk I/O error";

sample::Album& share(sample::Library& library, const char* name, int relationship,
                     std::vector<sample::Id> versionIds) {
  auto& album = library.addAlbum(name, std::move(versionIds), sample::kPublishedProjects);
  album.type = 7;
  album.columns = {{"serviceName", "TVRPublishServiceSharedTideFeed"}, {"serviceAccountName", "ann"}};
  album.viewData = Dictionary{
      {"TVPublishedAlbum",
       Dictionary{{"settings", Dictionary{{"TVRPublishServiceSharedTideFeed",
                                           Dictionary{{"TVRPublishSetSharedTideFeedRelationshipStateKey",
                                                       relationship}}}}}}}};
  return album;
}

// Every kind of group that the tree builds from reads: projects and folders, smart and manual albums, an
// account with albums of a service, shared streams (one of them empty) and the own one, faces and places; an
// older schema, whose face rectangles lie in a file of their own; and a hidden, a trashed and a blank
// master's version, whose stored sets withoutStoredSets() takes away, so that the rows stand in for them.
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
  library.addPhoto("blank", hidden.uuid).masterId = 0;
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
  share(library, "Mine", 0, {second});
  share(library, "Theirs", 2, {second});
  share(library, "Void", 0, {});
  return library;
}

// Takes away the stored sets of the hidden, trashed and blank masters' versions, and of the trashed masters.
void withoutStoredSets(const std::string& path) {
  sample::execute(path, "Library.cvdb", R"(
      delete from LXVersion_RidIndexes
        where indexName in ('isHidden', 'isInTrash', 'blankMasterVersions') and value = '1';
      delete from LXMaster_RidIndexes where indexName = 'isInTrash' and value = '1';)");
}

// The file that a line names for a failure of this one: a database's log, its index and its journal are read
// as parts of it, and their failures are the database's.
std::string fileNamedFor(std::string file) {
  for (const std::string_view companion : {"-wal", "-shm", "-journal"}) {
    if (file.ends_with(companion)) file.resize(file.size() - companion.size());
  }
  return file;
}

// One failure made in one run of the command.
struct Failure {
  std::vector<std::string> settings;  // NAME=VALUE
  // The end of the path of the file whose open, read or stat fails; empty for a statement's read, which may
  // be of any database file.
  std::string file;
  std::string said() const { return fmt::format("{}", fmt::join(settings, " ")); }
};

// The Nth of count that fail, from 1.
std::vector<int> sampled(int count, Sample sample) {
  std::set<int> nths;
  for (int nth = 1; nth <= std::min(count, sample.first); ++nth) nths.insert(nth);
  const int rest = count - sample.first;
  for (int step = 1; rest > 0 && step <= sample.spread; ++step) {
    nths.insert(sample.first + (rest * step + sample.spread - 1) / sample.spread);
  }
  return {nths.begin(), nths.end()};
}

// Where an answer first differs from the intact one: the line, and a little of each around the place.
std::string difference(const std::string& intact, const std::string& answer) {
  const auto [inIntact, inAnswer] = std::ranges::mismatch(intact, answer);
  const auto at = static_cast<std::size_t>(inIntact - intact.begin());
  const std::size_t from = at - std::min<std::size_t>(at, 40);
  return fmt::format("line {}: \"{}\" in place of \"{}\"", std::count(intact.begin(), inIntact, '\n') + 1,
                     answer.substr(from, 120), intact.substr(from, 120));
}

// Calls work(0) to work(count - 1), a quarter of the processors at a time.
void sideBySide(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next = 0;
  const auto worker = [&] {
    for (std::size_t index; (index = next++) < count;) work(index);
  };
  std::vector<std::future<void>> workers;
  for (unsigned each = 0; each < std::max(2U, std::thread::hardware_concurrency() / 4); ++each) {
    workers.push_back(std::async(std::launch::async, worker));
  }
  for (auto& each : workers) each.get();
}

// Fails each run of each statement of a command, up to its tenth (third under the thread sanitizer); each of
// the first three opens of each file of the library that it opens; each read of each such file and each stat
// of each file and folder of the library, all of the first ten reads and five stats of a file and as many
// again spread over the rest (three and one under the thread sanitizer), and all stats of a file at once;
// one at a time, in the library with rollback journals and with write-ahead logs that another program has
// open. Every run ends with status 1 and one line that names the file and the system's reason, or prints
// what the run without a failure prints. Each command in each kind of journal is a test of its own, so that
// they run side by side.
struct Sweep {
  bool withLogs;
  const char* command;
};

class FailureSweep : public Browsing, public WithParamInterface<Sweep> {
 protected:
  FailureSweep() { library = mixedLibrary(); }

  bool withLogs() const { return GetParam().withLogs; }

  void SetUp() override {
    withoutStoredSets(writeLibrary());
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

  // What a run without a failure does, as the tool's log tells it: how often each statement runs, which of
  // the library's files it opens, and the paths of its reads and its stats, by kind ("read" or "stat").
  struct Events {
    std::map<std::string, int> runs;
    std::set<std::string> opened;
    std::map<std::string, std::vector<std::string>> pathsOf;
  };

  Events eventsOf(const std::vector<std::string>& words) const {
    const std::string log = folder / "events";
    std::filesystem::remove(log);
    run(words, {"OMBREL_TEST_FAIL_LOG=" + log});
    Events seen;
    std::ifstream events(log);
    for (std::string line; std::getline(events, line);) {
      const auto tab = line.find('\t');
      const std::string kind = line.substr(0, tab);
      const std::string text = line.substr(tab + 1);
      // What the connection sets itself, and what SQLite runs for its open check, are not the load's reads.
      if (kind == "step" && !text.starts_with("PRAGMA ") && !text.starts_with("pragma ")) {
        ++seen.runs[text.substr(0, 200)];
      } else if (kind == "open" && text.starts_with(path + "/")) {
        seen.opened.insert(text.substr(path.size() + 1));
      } else if (kind == "read" || kind == "stat") {
        seen.pathsOf[kind].push_back(text);
      }
    }
    return seen;
  }

  // Each run of each statement of a run without a failure, up to kRunsOfEachStatement; the first three opens
  // of each file of the library that it opens; and a sample of the reads of each such file and of the stats
  // of each file and folder of the library, by the end of their paths, as the tool counts them.
  std::vector<Failure> failuresOf(const std::vector<std::string>& words) const {
    auto [runs, opened, pathsOf] = eventsOf(words);
    std::vector<Failure> failures;
    for (const auto& [statement, count] : runs) {
      for (int nth = 1; nth <= std::min(count, kRunsOfEachStatement); ++nth) {
        failures.push_back({{"OMBREL_TEST_FAIL_AT=step", "OMBREL_TEST_FAIL_STATEMENT=" + statement,
                             fmt::format("OMBREL_TEST_FAIL_NTH={}", nth), "OMBREL_TEST_FAIL_SQLITE=266"}});
      }
    }
    const auto fail = [&](const std::string& at, const std::string& file, int nth, int times) {
      failures.push_back(
          {{"OMBREL_TEST_FAIL_AT=" + at, "OMBREL_TEST_FAIL_FILE=" + file,
            fmt::format("OMBREL_TEST_FAIL_NTH={}", nth), fmt::format("OMBREL_TEST_FAIL_TIMES={}", times)},
           file});
    };
    // The library's folder, and each file or folder in it that a stat names.
    std::set<std::string> statted = {std::filesystem::path(path).filename()};
    for (const std::string& statPath : pathsOf["stat"]) {
      if (statPath.starts_with(path + "/")) statted.insert(statPath.substr(path.size() + 1));
    }
    // The tool counts what fails by the end of the path.
    const auto countOf = [&](const char* kind, const std::string& file) {
      return static_cast<int>(std::ranges::count_if(
          pathsOf[kind], [&](const std::string& each) { return each.ends_with(file); }));
    };
    for (const std::string& file : opened) {
      for (int nth = 1; nth <= 3; ++nth) fail("open", file, nth, 1);
      for (const int nth : sampled(countOf("read", file), kReads)) fail("read", file, nth, 1);
    }
    for (const std::string& file : statted) {
      const int count = countOf("stat", file);
      for (const int nth : sampled(count, kStats)) fail("stat", file, nth, 1);
      // Every stat at once, as on a file system that fails them all.
      if (count > 1) fail("stat", file, 1, count);
    }
    return failures;
  }

  // Whether a run that failed said so as it should: one line, which names the file and the system's reason.
  static bool saysWhy(const CommandResult& outcome, const Failure& failure) {
    if (outcome.status != 1 || !outcome.out.empty() || std::ranges::count(outcome.err, '\n') != 1) {
      return false;
    }
    const auto says = [&](std::string_view text) { return outcome.err.find(text) != std::string::npos; };
    if (!failure.file.empty()) return says(fileNamedFor(failure.file)) && says(kReason);
    return std::ranges::any_of(kFiles, says) && (says(kReason) || says(kSqliteReason));
  }

  // What went wrong, one line a run; none when every run ended as it should.
  std::vector<std::string> sweep(const char* name) const {
    const std::vector<std::string> words = command(name);
    const CommandResult intact = run(words, {});
    EXPECT_EQ(intact.status, 0) << intact.err;
    const std::vector<Failure> failures = failuresOf(words);
    EXPECT_GT(failures.size(), 100U);
    std::vector<std::string> wrong(failures.size());
    std::vector<char> hasFailed(failures.size());
    sideBySide(failures.size(), [&](std::size_t index) {
      const CommandResult outcome = run(words, failures[index].settings);
      hasFailed[index] = outcome.status != 0 ? 1 : 0;
      if (outcome.status == 0 && outcome.out == intact.out) return;
      if (saysWhy(outcome, failures[index])) return;
      wrong[index] = fmt::format("{} {}: status {}, {}", name, failures[index].said(), outcome.status,
                                 outcome.err.empty() ? difference(intact.out, outcome.out) : outcome.err);
      if (wrong[index].ends_with('\n')) wrong[index].pop_back();
    });
    std::erase(wrong, std::string());
    // Some failures of each kind end their runs: a tool that no longer made them would pass every run.
    std::map<std::string, int> failedOfKind;
    for (std::size_t index = 0; index < failures.size(); ++index) {
      failedOfKind[failures[index].settings.front()] += hasFailed[index];
    }
    for (const char* kind : {"step", "open", "read", "stat"}) {
      EXPECT_GT(failedOfKind[fmt::format("OMBREL_TEST_FAIL_AT={}", kind)], 0) << name << " " << kind;
    }
    return wrong;
  }

 private:
  std::vector<std::unique_ptr<Process>> _readers;
};

TEST_P(FailureSweep, EveryReadOfALoadFailsItWithOneLineOrIsDoneWithout) {
  const std::vector<std::string> wrong = sweep(GetParam().command);
  EXPECT_TRUE(wrong.empty()) << fmt::format("{} runs:\n{}", wrong.size(), fmt::join(wrong, "\n"));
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
