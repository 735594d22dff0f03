/*
 * Checks that the plug-in and the watch command load a photo library again when its files, the
 * preferences or its volume change, and that a load which fails for a passing reason is tried
 * again without a further change. The tests of the command start real processes and read their
 * output line by line, while the tests of the plug-in hand the host a watcher that reports when
 * the test says so. The fixture writes the library from its records, names it in a preference file
 * below the test's folder, and counts the loads after the first. A load has to be waited for
 * before its count or its result is read. The last two tests repeat loads in bulk to look for
 * leaks, hangs and lost commits.
 */
#include <algorithm>
#include <atomic>
#include <csignal>
#include <future>
#include <random>
#include <thread>

#include <malloc.h>
#include <sqlite3.h>

#include "platform/files/FileUrl.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "platform/threads/KeyValueObserving.h"
#include "platform/values/PropertyList.h"
#include "sample/Generate.h"
#include "support/Inbox.h"
#include "support/plugin/Browsing.h"
#include "support/plugin/Process.h"

namespace ombrel::test {
namespace {

using namespace testing;

// Reports only what the test tells it to, on the test's thread.
class ManualWatcher : public OMPathWatcher {
 public:
  // Needs an earlier watchPath_observer call, which is where the observer comes from; until then
  // the pointer is null. The pointer outlives the removal of paths, so a test can also deliver a
  // report that comes late, as the unmount test does.
  void report(const std::string& path, OMFileEventFlags flags = kContentsChanged) const {
    _observer->watchedPathChanged_fileChangedEventFlags(path, flags);
  }

  void watchPath_observer(std::string_view path, OMPathObserver& observer) override {
    watched.emplace(path);
    _observer = &observer;
  }
  void removePath_observer(std::string_view path, OMPathObserver&) override {
    // The set looks up plain strings, so the view has to be turned into one first.
    watched.erase(std::string(path));
  }
  // Clears the set whoever asks, which is right as long as a single observer uses this watcher.
  void removeObserver(OMPathObserver&) override { watched.clear(); }
  void refreshPath_observer(std::string_view path, OMPathObserver&) override { refreshed.emplace_back(path); }
  // "all" goes into the same list as the paths, so that one comparison shows both the kind of the
  // refreshes and their order.
  void refreshAllPaths(OMPathObserver&) override { refreshed.emplace_back("all"); }

  std::set<std::string> watched;
  Names refreshed;

 private:
  OMPathObserver* _observer = nullptr;
};

// Follows the links in /proc/self/fd, so it sees this process alone: a file opened twice counts
// twice, and files that a started program holds do not count.
std::size_t openFilesBelow(const std::string& folder) {
  return std::ranges::count_if(files::namesInDirectory("/proc/self/fd"), [&](const std::string& number) {
    return paths::isWithin(files::resolvingSymlinks("/proc/self/fd/" + number), folder);
  });
}

class Watching : public Browsing {
 protected:
  // This one photo is the 1 in the expected "loaded 1" lines; a picture from add-pictures raises
  // that number by one.
  Watching() { library.addPhoto("a", library.addProject("Rome").uuid); }

  // With three pictures.
  std::string writeOtherLibrary() const {
    sample::Library other;
    for (const char* name : {"x", "y", "z"}) other.addPhoto(name);
    // Goes to a folder of its own, so both libraries exist at once and a test can switch between
    // them. Three pictures tell its "loaded 3" from the "loaded 1" of the fixture's library.
    sample::write(other, folder / "Other");
    return folder / "Other";
  }
  // The preferences name a library by the XML file inside its folder, not by the folder.
  static std::string urlOf(const std::string& libraryPath) {
    return fileUrlForPath(libraryPath + "/CorvelData.xml");
  }
  void prefer(const std::string& entry) const {
    files::createDirectories(paths::deletingLastComponent(preferences));
    // A failed ASSERT leaves only this method: the calling test is marked as failed but goes on.
    ASSERT_TRUE(writePropertyList(Dictionary{{OMQuilloPrefsCorvelKey, Array(1, entry)}}, preferences));
  }
  // A plug-in that has loaded the library of the preference file, and whose further loads are counted.
  std::shared_ptr<ManualWatcher> loadWithManualWatcher() {
    auto watcher = std::make_shared<ManualWatcher>();
    // The watcher and the preference file have to be in place before the plug-in is loaded. The
    // counter is added after the first load, so that newLoads starts from 0.
    host->setPathWatcher(watcher);
    prefer(urlOf(writeLibrary()));
    host->loadPlugin(OMPluginManager::installedBundlePath("Corvel"));
    load();
    _counting = plugin().addLoadObserver([this] { ++_loads; });
    return watcher;
  }
  // Waits for a load that is under way, then takes the count and sets it back to 0 in one step, so
  // that no load is reported by two calls. Load observers also run after a failed load, so such a
  // load counts as well.
  int newLoads() {
    plugin().waitUntilLoaded();
    return _loads.exchange(0);
  }

  // Members are built in the order of their declaration, so the variable is set before the next
  // line asks for the path of the preferences.
  const ScopedVariable configuration{"XDG_CONFIG_HOME", folder / "config"};
  const std::string preferences = OMQuilloPrefsPath();
  // The tests report this file to stand for a change to the library, and take its timestamp as the
  // date that the plug-in should show.
  const std::string shared = path + "/OmbrelShared";

 private:
  std::atomic<int> _loads = 0;
  // Declared after the counter so that it is destroyed first, while the counter that its callback
  // raises still exists.
  NotificationCenter::Observation _counting;
};

TEST_F(Watching, TheCommandFollowsAWriterAndFoldsABurst) {
  Process watch("ombrel", {"watch", writeLibrary()});
  ASSERT_EQ(watch.nextLine(), "loaded 1");
  ASSERT_EQ(Process("add-pictures", {path, "1"}).wait(), 0);
  ASSERT_EQ(watch.nextLine(), "loaded 2");

  ASSERT_EQ(Process("add-pictures", {path, "100"}).wait(), 0);
  // Starts at 1 to count the line that ends the loop: if "loaded 40" and then "loaded 102" arrive,
  // the result is 2. The total is 102 because the library held 2 pictures before the 100.
  int loads = 1;
  for (; watch.nextLine().value() != "loaded 102"; ++loads) continue;
  RecordProperty("loads", loads);
  EXPECT_LT(loads, 100);
  watch.signal(SIGINT);
  EXPECT_EQ(watch.wait(), 0);
}

// The system lends no notices of changes to files: the command looks at the library's stamps instead.
TEST_F(Watching, TheCommandFollowsAWriterThoughTheSystemLendsNoNoticesOfChanges) {
  // The dynamic linker reads LD_PRELOAD when a program starts, so this test process runs on
  // unchanged, while the programs it starts below meet the failure. The variables therefore have
  // to be set before the first Process.
  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
  const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", "inotify");
  const ScopedVariable failWith("OMBREL_TEST_FAIL_ERRNO", "EMFILE");
  const ScopedVariable always("OMBREL_TEST_FAIL_TIMES", "1000000");
  Process watch("ombrel", {"watch", writeLibrary()});
  ASSERT_EQ(watch.nextLine(), "loaded 1");
  ASSERT_EQ(Process("add-pictures", {path, "1"}).wait(), 0);
  ASSERT_EQ(watch.nextLine(), "loaded 2");
  watch.signal(SIGINT);
  EXPECT_EQ(watch.wait(), 0);
}

TEST_F(Watching, TheCommandFollowsAWriterThatKeptAFileLockedWithoutAFurtherChange) {
  Process watch("ombrel", {"watch", writeLibrary()});
  ASSERT_EQ(watch.nextLine(), "loaded 1");
  // The lock is taken before the picture is added, so the load that the change causes is bound to
  // meet it. Nothing is written after that, which leaves a retry as the way to "loaded 2".
  Process writer("hold-lock", {sample::databaseFile(path, "Faces.db")});
  ASSERT_EQ(writer.nextLine(), "locked");
  ASSERT_EQ(Process("add-pictures", {path, "1"}).wait(), 0);
  EXPECT_EQ(watch.nextLine(),
            "ombrel: " + sample::databaseFile(path, "Faces.db") + ": another program keeps the file locked");
  writer.closeInput();
  ASSERT_EQ(writer.wait(), 0);
  // Retries may meet the lock several times before it goes, and their messages are skipped here.
  // value() throws once the command's output has ended, so the loop cannot spin on missing lines.
  std::string line;
  while ((line = watch.nextLine().value()).starts_with("ombrel: ")) continue;
  EXPECT_EQ(line, "loaded 2");
  watch.signal(SIGINT);
  EXPECT_EQ(watch.wait(), 0);
}

// A first load that meets a lock fails for what passes: the command stays, says why, and shows the library
// once the writer is done.
TEST_F(Watching, TheCommandStaysWhenItsFirstLoadMeetsALockAndShowsTheLibraryOnceItIsGone) {
  const std::string library = writeLibrary();
  Process writer("hold-lock", {sample::databaseFile(path, "Library.cvdb")});
  // Reading this line before the command starts makes sure that its first load finds the file
  // locked.
  ASSERT_EQ(writer.nextLine(), "locked");
  Process watch("ombrel", {"watch", library});
  EXPECT_EQ(watch.nextLine(), "ombrel: " + sample::databaseFile(path, "Library.cvdb") +
                                  ": another program keeps the file locked");
  writer.closeInput();
  ASSERT_EQ(writer.wait(), 0);
  std::string line;
  while ((line = watch.nextLine().value()).starts_with("ombrel: ")) continue;
  EXPECT_EQ(line, "loaded 1");
  watch.signal(SIGINT);
  EXPECT_EQ(watch.wait(), 0);
}

TEST_F(Watching, TheCommandFollowsThePreferencesAndOutlivesTheirNamingNoLibrary) {
  // A path on the command line without a library ends the command with 1, whereas preferences that
  // name none, further down, cost a message and leave it running for the next entry.
  Process nothingToWatch("ombrel", {"watch", folder / "absent"});
  EXPECT_THAT(nothingToWatch.nextLine(), Optional(HasSubstr("absent: no library there")));
  EXPECT_EQ(nothingToWatch.wait(), 1);

  prefer(urlOf(writeLibrary()));
  Process watch("ombrel", {"watch"});
  ASSERT_EQ(watch.nextLine(), "loaded 1");
  prefer(urlOf(writeOtherLibrary()));
  ASSERT_EQ(watch.nextLine(), "loaded 3");
  prefer("");
  ASSERT_THAT(watch.nextLine(), Optional(HasSubstr("the preferences name no library")));
  prefer(urlOf(path));
  ASSERT_EQ(watch.nextLine(), "loaded 1");
  watch.signal(SIGTERM);
  EXPECT_EQ(watch.wait(), 0);
}

// The photo application holds each file locked past the wait of a read, and commits when the test says so.
TEST_F(Watching, AWriterThatHoldsAFileLockedKeepsThePreviousTreeUntilTheRetryAfterItsCommit) {
  const ScopedDefault quickRetries("MediaBrowserLockRetryDelay", 0.01);
  const auto watcher = loadWithManualWatcher();
  Inbox<std::string> failures;
  // loadFailure is empty after a load that succeeded, so the inbox holds an empty text for a good
  // load and the reason for a failed one, in their order.
  const auto observation = plugin().addLoadObserver([&] { failures.put(plugin().loadFailure()); });

  // The library grows by one picture in each round, so count is 1, 2, 3 and 4 as the rounds begin,
  // and the last one ends with 5.
  for (const char* file : {"Library.cvdb", "Properties.cvdb", "ImageProxies.cvdb", "Faces.db"}) {
    const OMMediaGroupRef tree = plugin().rootMediaGroup();
    ASSERT_NE(tree, nullptr);
    const std::size_t count = tree->mediaObjects().size();
    const Date loadedDate = plugin().modificationDate();
    // The new picture is committed before the lock is taken, so there is something to load as soon
    // as the lock is gone.
    ASSERT_EQ(Process("add-pictures", {path, "1"}).wait(), 0);
    Process writer("hold-lock", {sample::databaseFile(path, file)});
    ASSERT_EQ(writer.nextLine(), "locked");

    watcher->report(shared);
    EXPECT_THAT(failures.take(), AllOf(HasSubstr(sample::databaseFile(path, file)), HasSubstr("locked")));
    // Compares the references: the very tree from before has to stay, not an equal one built anew.
    EXPECT_EQ(plugin().rootMediaGroup(), tree) << file;
    EXPECT_THAT(plugin().mediaObjects(), SizeIs(count));
    EXPECT_EQ(plugin().modificationDate(), loadedDate);
    // Only a retry can load after this, since the change has been reported once and the load has ended.
    writer.closeInput();
    ASSERT_EQ(writer.wait(), 0);
    while (!failures.take().empty()) continue;
    EXPECT_THAT(plugin().mediaObjects(), SizeIs(count + 1)) << file;
    EXPECT_EQ(plugin().modificationDate(), files::modificationDate(shared));
  }
}

// Lets SQLite in this process have no more memory than it has now, while it lives.
class NoMoreMemoryForSqlite {
 public:
  // A negative argument changes nothing and returns the limit in force, which the destructor puts
  // back.
  NoMoreMemoryForSqlite() : _previous(sqlite3_hard_heap_limit64(-1)) {
    // The limit holds for the whole process, so whatever would take SQLite past what it uses now
    // fails. It needs some memory to be in use already, since a limit of 0 means none at all.
    sqlite3_hard_heap_limit64(sqlite3_memory_used());
  }
  // A copy would put the previous limit back as soon as it died, while the original still counts
  // on the lower one.
  NoMoreMemoryForSqlite(const NoMoreMemoryForSqlite&) = delete;
  NoMoreMemoryForSqlite& operator=(const NoMoreMemoryForSqlite&) = delete;
  ~NoMoreMemoryForSqlite() { sqlite3_hard_heap_limit64(_previous); }

 private:
  const sqlite3_int64 _previous;
};

// A failure that may pass keeps the tree and its date, as stale, and is tried again without a further change.
TEST_F(Watching, ALoadThatRanOutOfMemoryKeepsThePreviousTreeAndIsTriedAgain) {
  const ScopedDefault quickRetries("MediaBrowserLockRetryDelay", 0.01);
  const auto watcher = loadWithManualWatcher();
  const OMMediaGroupRef tree = plugin().rootMediaGroup();
  const Date loadedDate = plugin().modificationDate();
  // The picture is added by another process, which a limit set in this one could not reach in any
  // case.
  ASSERT_EQ(Process("add-pictures", {path, "1"}).wait(), 0);
  Inbox<std::string> failures;
  const auto observation = plugin().addLoadObserver([&] { failures.put(plugin().loadFailure()); });
  {
    const NoMoreMemoryForSqlite few;
    watcher->report(shared);
    // The first wording is SQLite's, the second the system's for ENOMEM; which one comes depends
    // on where the memory ran out.
    EXPECT_THAT(failures.take(), AnyOf(HasSubstr("out of memory"), HasSubstr("Cannot allocate memory")));
    // Before the limit goes, since a retry that succeeds may follow at once.
    EXPECT_EQ(plugin().rootMediaGroup(), tree);
    EXPECT_EQ(plugin().modificationDate(), loadedDate);
  }
  while (!failures.take().empty()) continue;
  EXPECT_THAT(plugin().mediaObjects(), SizeIs(2));
  EXPECT_EQ(plugin().modificationDate(), files::modificationDate(shared));
}

// The user has chosen the other library: the one before does not stand in for it while it is locked.
TEST_F(Watching, AnotherLibraryThatIsLockedShowsAsNoneUntilTheRetryLoadsIt) {
  const ScopedDefault quickRetries("MediaBrowserLockRetryDelay", 0.01);
  const auto watcher = loadWithManualWatcher();
  Inbox<std::string> failures;
  const auto observation = plugin().addLoadObserver([&] { failures.put(plugin().loadFailure()); });
  const std::string other = writeOtherLibrary();
  Process writer("hold-lock", {sample::databaseFile(other, "Library.cvdb")});
  ASSERT_EQ(writer.nextLine(), "locked");

  prefer(urlOf(other));
  watcher->report(preferences);
  EXPECT_EQ(failures.take(),
            sample::databaseFile(other, "Library.cvdb") + ": another program keeps the file locked");
  EXPECT_EQ(plugin().rootMediaGroup(), nullptr);
  // distantPast is the date of a plug-in that shows no library, as it also is after an unmount or
  // with an empty entry.
  EXPECT_EQ(plugin().modificationDate(), Date::distantPast());
  writer.closeInput();
  ASSERT_EQ(writer.wait(), 0);
  while (!failures.take().empty()) continue;
  EXPECT_THAT(namesOf(plugin().mediaObjects()), UnorderedElementsAre("x", "y", "z"));
  EXPECT_EQ(plugin().modificationDate(), files::modificationDate(other + "/OmbrelShared"));
}

TEST_F(Watching, OnlyAnotherLibraryInThePreferencesMovesTheWatchAndIsAnnounced) {
  const auto watcher = loadWithManualWatcher();
  Names notices;
  const auto observation =
      NotificationCenter::local().addObserver(kvo::kDidChangeNotification, [&](auto& note) {
        // The center carries the notices of other objects too, so they are sorted by sender.
        if (note.object == &plugin()) notices.push_back(note.userInfo[kvo::kKeyPathKey].description());
      });
  watcher->report(preferences);
  EXPECT_EQ(newLoads(), 0);
  EXPECT_THAT(watcher->watched, UnorderedElementsAre(preferences, shared));

  const std::string other = writeOtherLibrary();
  // A plain path this time, where the other tests write a file URL: both forms have to lead to the
  // library.
  prefer(other + "/CorvelData.xml");
  watcher->report(preferences);
  // A late report on the library just left must not add a second load to the one that the
  // preferences caused.
  watcher->report(shared);
  EXPECT_EQ(newLoads(), 1);
  EXPECT_THAT(namesOf(plugin().mediaObjects()), UnorderedElementsAre("x", "y", "z"));
  EXPECT_THAT(watcher->watched, UnorderedElementsAre(preferences, other + "/OmbrelShared"));

  prefer("");
  watcher->report(preferences);
  EXPECT_EQ(plugin().waitUntilLoaded(), nullptr);
  EXPECT_EQ(plugin().modificationDate(), Date::distantPast());
  EXPECT_THAT(watcher->refreshed, ElementsAre("all"));
  host->volumeDidMount("/");
  EXPECT_THAT(watcher->watched, ElementsAre(preferences));
  // One notice over the whole test, though the preferences were reported three times.
  EXPECT_THAT(notices, ElementsAre("canLoadData"));
}

// A host that keeps the moment that it loaded, as tree, list and dump do, loads when it asks, and not when
// the library's timestamp moves: a load of the plug-in's own would replace the library that the host is
// still reading, and its copies with it, while the host's fetches go on.
TEST_F(Watching, AHostThatKeepsTheMomentLoadsOnlyWhenItAsks) {
  host->setKeepsLoadedMoment(true);
  const auto watcher = loadWithManualWatcher();
  // The same report makes a host without this setting load again, as the next test shows.
  watcher->report(shared, kWatchNeedsRenewal);
  EXPECT_EQ(newLoads(), 0);
  load();
  EXPECT_EQ(newLoads(), 1);
}

TEST_F(Watching, ALostWatchIsRenewedAndOnlyThatOfTheLibraryReloads) {
  const auto watcher = loadWithManualWatcher();
  // The entry changes before the watch is reported as lost, so a load caused by renewing the watch
  // of the preferences would show in the count.
  prefer(urlOf(writeOtherLibrary()));
  watcher->report(preferences, kWatchNeedsRenewal);
  EXPECT_EQ(newLoads(), 0);
  watcher->report(shared, kWatchNeedsRenewal);
  EXPECT_EQ(newLoads(), 1);
  EXPECT_THAT(watcher->refreshed, ElementsAre(preferences, shared));
}

TEST_F(Watching, TheStreamsNoticesReloadUnlessThePluginSentTheLibraryIdItself) {
  loadWithManualWatcher();
  // The notice of a new library id is ignored when the plug-in itself sent it and causes a load
  // when the host did. The notice of a new configuration causes one even with the plug-in as its
  // sender. newLoads sets the count back, so the cases do not add up.
  const struct {
    NotificationCenter& center;
    std::string_view name;
    const void* sender;
    int loads;
  } kCases[] = {
      {NotificationCenter::local(), kTideFeedLibraryIdDidChangeNotification, &plugin(), 0},
      {NotificationCenter::local(), kTideFeedLibraryIdDidChangeNotification, host.get(), 1},
      {NotificationCenter::distributed(), kTideFeedConfigurationDidChangeNotification, &plugin(), 1},
  };
  for (const auto& notice : kCases) {
    notice.center.post(notice.name, notice.sender);
    EXPECT_EQ(newLoads(), notice.loads) << notice.name;
  }
}

TEST_F(Watching, AnUnmountOfItsOwnVolumeClosesTheLibraryAndEndsEveryFetch) {
  library = sample::generate({.versionCount = 500, .albumCount = 40});
  const auto watcher = loadWithManualWatcher();
  const std::size_t count = plugin().mediaObjects().size();
  // Neither of these paths is the volume of the library, so its files have to stay open.
  host->volumeWillUnmount(folder / "My");
  host->volumeWillUnmount("");
  EXPECT_GT(openFilesBelow(path), 0);

  std::vector<std::future<OMMediaObjects>> waiters;
  // A group whose objects are not there yet gets a thread that waits for them, so that the unmount
  // meets fetches under way. std::async copies the reference and so keeps the group for its
  // thread.
  for (const auto& each : plugin().mediaGroups()) {
    if (!each->mediaObjectsAsync()) {
      waiters.push_back(std::async(std::launch::async, &OMMediaGroup::mediaObjects, each));
    }
  }
  // Starts a load without waiting for it, so the unmount may have to end that as well.
  plugin().loadData();
  host->volumeWillUnmount(folder.path());
  // Checked right after the call returns: the files must be closed by then, not some time later,
  // or the volume would still be busy.
  EXPECT_EQ(openFilesBelow(path), 0);
  // get() returns once the fetch has ended, so a fetch that the unmount left hanging would hang
  // the test here.
  for (auto& waiter : waiters) waiter.get();

  watcher->report(shared);  // One that was already on its way.
  EXPECT_EQ(plugin().waitUntilLoaded(), nullptr);
  EXPECT_EQ(openFilesBelow(path), 0);
  EXPECT_EQ(plugin().modificationDate(), Date::distantPast());
  EXPECT_THAT(watcher->watched, ElementsAre(preferences));

  host->volumeDidMount(folder / "My");
  EXPECT_EQ(plugin().waitUntilLoaded(), nullptr);
  // The mount of the right volume loads by itself; the test waits for it without asking for a
  // load.
  host->volumeDidMount(folder.path());
  ASSERT_NE(plugin().waitUntilLoaded(), nullptr);
  EXPECT_THAT(plugin().mediaObjects(), SizeIs(count));
  EXPECT_THAT(watcher->watched, Contains(shared));
}

TEST_F(Watching, TwoHundredReloadsLeaveMemoryThreadsAndDescriptorsFlat) {
  library = sample::demoLibrary();
  // Waiting until the change manager is idle ends the fetches of one round before the next begins,
  // so that leftovers of one do not blur the measurement.
  const auto reload = [this](int times) {
    for (int i = 0; i < times; ++i) {
      ASSERT_NE(load(), nullptr);
      for (const auto& each : plugin().mediaGroups()) each->mediaObjectsAsync();
      plugin().changeManager().waitUntilIdle();
    }
  };
  // Listing /proc/self/fd opens a descriptor of its own, but does so in both measurements, so the
  // comparison holds.
  const auto countOf = [](const char* what) { return files::namesInDirectory(what).size(); };
  // Twenty rounds first, so that caches and pools have filled before the starting values are
  // taken.
  reload(20);
  const std::size_t bytes = mallinfo2().uordblks;
  const std::size_t threads = countOf("/proc/self/task");
  const std::size_t descriptors = countOf("/proc/self/fd");

  // The allowance for memory is 200 × 2048 = 409600 bytes, so a leak of more than 2 KiB a reload
  // fails the test.
  constexpr int kReloads = 200;
  reload(kReloads);
  // The allocator counts what its threads have cached as used, and pools start their threads as needed.
  EXPECT_LE(mallinfo2().uordblks, bytes + kReloads * 2048);
  EXPECT_LE(countOf("/proc/self/task"), threads + std::thread::hardware_concurrency());
  EXPECT_EQ(countOf("/proc/self/fd"), descriptors);
}

// Meant for the thread sanitizer, but a hang or a lost commit shows in any build.
TEST_F(Watching, LoadsFetchesCancelsAndUnmountsFromEightThreadsNeverCostAWriterACommit) {
  library = sample::demoLibrary();
  ASSERT_NE(load(), nullptr);
  const std::size_t countBefore = plugin().mediaObjects().size();
  Inbox<bool> completedLoads;
  const auto observation = plugin().addLoadObserver([&] { completedLoads.put(true); });

  // std::jthread passes its stop token as the first argument. The seed fixes what a thread
  // chooses, though not how the threads interleave.
  const auto useAtRandom = [this](const std::stop_token& stop, unsigned seed) {
    std::minstd_rand random(seed);
    OMMediaGroups groups;  // Kept across unmounts, as a browser's would be.
    while (!stop.stop_requested()) {
      // An empty answer, as after an unmount, leaves the former groups in use, so the calls below
      // also reach groups whose library is closed.
      if (auto current = plugin().mediaGroups(); !current.empty()) groups = std::move(current);
      for (int step = 0; step < 20 && !groups.empty(); ++step) {
        const OMMediaGroupRef& one = groups[random() % groups.size()];
        OMPasteboard pasteboard;
        switch (random() % 8) {
          case 0: plugin().cancelMediaGroupLoadingExcludingMediaGroups({one}); break;
          case 1: plugin().signalQueryCancelerForMediaGroup(one); break;
          case 2: one->mediaObjectsProvider()->cancelEvaluation(); break;
          case 3: one->mediaObjectsProvider()->containsMediaObjectsWithMediaTypeMask(kAllMediaMask); break;
          case 4: plugin().writeMediaGroups_toPasteboard({one}, pasteboard); break;
          case 5: one->mediaObjects(); break;
          default: one->mediaObjectsAsync();
        }
      }
      // Twelve of the sixteen outcomes are plain loads; the other four unmount and mount, cancel,
      // unload or start a load without waiting.
      switch (random() % 16) {
        case 0: host->volumeWillUnmount(folder.path()), host->volumeDidMount(folder.path()); break;
        case 1: plugin().cancelLoad(); break;
        case 2: plugin().unloadData(); break;
        case 3: plugin().loadData(); break;
        default: load();
      }
    }
  };

  Process writer("add-pictures", {path});
  std::string commits;
  {
    std::vector<std::jthread> threads;
    // Starts from 1, as minstd_rand turns a seed of 0 into 1 and two threads would make the same
    // choices.
    for (unsigned seed = 1; seed <= 8; ++seed) threads.emplace_back(useAtRandom, seed);
    for (int round = 0; round < 40; ++round) {
      // Waits for a finished load and then for a line of the writer, so that loads and commits
      // both keep going through the 40 rounds. A hang on either side stops the test here.
      completedLoads.take();
      commits = writer.nextLine().value();
    }
    // Closing the input asks the writer to end. Its remaining lines are read while the threads
    // still run, since the last one holds the final count; the threads are stopped and joined at
    // the end of the block.
    writer.closeInput();
    while (const auto line = writer.nextLine()) commits = *line;
  }
  ASSERT_EQ(writer.wait(), 0) << commits;
  RecordProperty("commits", commits);

  // With the watch ended, so that no load but this one can be under way.
  host->volumeWillUnmount(folder.path());
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  // The writer's last line is the number of its commits, one picture each, so a commit lost to a
  // reader's lock would show as a difference.
  EXPECT_EQ(plugin().mediaObjects().size(), countBefore + strings::integerValue(commits));
}

}  // namespace
}  // namespace ombrel::test
