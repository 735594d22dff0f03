#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <latch>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/values/KeyedArchive.h"
#include "platform/values/PropertyList.h"
#include "support/Inbox.h"
#include "support/plugin/Browsing.h"
#include "support/plugin/Process.h"

namespace ombrel::test {
namespace {

using namespace testing;

// Keeps the change manager's workers busy, so that what is queued meanwhile stays queued.
class BusyWorkers {
 public:
  explicit BusyWorkers(OMMediaManager& plugin)
      : group(plugin.newMediaGroupWithTypeIdentifier_groupID("", "busy")), _changes(plugin.changeManager()) {
    constexpr int kMoreThanThereAreWorkers = 32;
    for (int i = 0; i < kMoreThanThereAreWorkers; ++i) {
      _changes.addChangeOperation_forMediaGroup({[this] { _released.wait(); }, [] {}}, group);
    }
  }
  ~BusyWorkers() {
    _released.count_down();
    _changes.waitUntilIdle();
  }

  const OMMediaGroupRef group;

 private:
  OMChangeManager& _changes;
  std::latch _released{1};
};

// Holds the next load where it builds the tree, at a line that every load of a library without a last
// viewed event logs there, until released. Both sides give up after a minute, so that a call which waits for
// the load fails the test rather than hanging it.
class HeldLoad {
 public:
  HeldLoad() : _previous(setLogSink([this](std::string_view line) { hold(line); })) {}
  HeldLoad(const HeldLoad&) = delete;
  HeldLoad& operator=(const HeldLoad&) = delete;
  ~HeldLoad() {
    release();
    setLogSink(std::move(_previous));
  }

  // False when no load came there within a minute.
  bool waitUntilHeld() {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, kPatience, [this] { return _isHeld; });
  }
  // Whether the load was still held.
  bool release() {
    const std::scoped_lock lock(_mutex);
    _isReleased = true;
    _changed.notify_all();
    return !_gaveUp;
  }

 private:
  void hold(std::string_view line) {
    std::unique_lock lock(_mutex);
    if (_isHeld || line.find("removing empty last viewed event") == line.npos) return;
    _isHeld = true;
    _changed.notify_all();
    _gaveUp = !_changed.wait_for(lock, kPatience, [this] { return _isReleased; });
  }

  static constexpr auto kPatience = std::chrono::minutes(1);

  std::mutex _mutex;
  std::condition_variable _changed;
  bool _isHeld = false;
  bool _isReleased = false;
  bool _gaveUp = false;
  LogSink _previous;
};

class Fetch : public Browsing {
 protected:
  Fetch() {
    const std::string project = library.addProject("Rome", trips).uuid;
    library.addPhoto("a", project);
    library.masterOf(library.addPhoto("b")).type = "AUDT";
    album = library.addAlbum("Best", {1, 2}, library.addFolder("Inner", trips).uuid).uuid;
  }

  // Of the groups that are announced under the key. Read it when the change manager is idle.
  const Names& announced(std::string_view key) {
    Names& ids = _announced.emplace_back();
    _observations.push_back(plugin().changeManager().addObserver(
        key, [&ids](const OMMediaGroupRef& group) { ids.push_back(group->groupID()); }));
    return ids;
  }

  const std::string trips = library.addFolder("Trips").uuid;
  std::string album;

 private:
  std::deque<Names> _announced;
  std::vector<NotificationCenter::Observation> _observations;
};

TEST_F(Fetch, BlockingRequestsFromManyThreadsShareOneFetch) {
  const auto best = group(album);
  const Names& arrivals = announced(OMMediaObjectsKey);
  std::vector<std::future<OMMediaObjects>> requests;
  for (int i = 0; i < 8; ++i) {
    requests.push_back(std::async(std::launch::async, [&] { return best->mediaObjects(); }));
  }
  for (auto& request : requests) EXPECT_THAT(namesOf(request.get()), ElementsAre("a", "b"));
  plugin().changeManager().waitUntilIdle();
  EXPECT_THAT(arrivals, ElementsAre(album));
}

TEST_F(Fetch, AFolderAskedWithoutWaitingArrivesWholeAndAfterItsChildren) {
  const auto folderGroup = group(trips);
  const Names& arrivals = announced(OMMediaObjectsKey);
  {
    const BusyWorkers busy(plugin());
    EXPECT_EQ(folderGroup->mediaObjectsAsync(), std::nullopt);
    EXPECT_TRUE(folderGroup->isLoading());
    EXPECT_EQ(folderGroup->mediaObjectsProvider()->mediaObjectCount(), 0);
  }
  EXPECT_THAT(arrivals, ElementsAre(album, _, trips));
  EXPECT_THAT(namesOf(folderGroup->mediaObjectsAsync().value()), ElementsAre("a", "b"));
}

TEST_F(Fetch, ARequestWhoseOwnFetchIsCancelledReturnsAndTheNextOneSucceeds) {
  const auto best = group(album);
  const Names& cancellations = announced(OMMediaObjectsCanceledKey);
  plugin().signalQueryCancelerForMediaGroup(best);
  EXPECT_THAT(best->mediaObjects(), IsEmpty());
  EXPECT_FALSE(best->isLoaded());

  EXPECT_THAT(namesIn(album), ElementsAre("a", "b"));
  EXPECT_TRUE(best->isLoaded());
  plugin().changeManager().waitUntilIdle();
  EXPECT_THAT(cancellations, ElementsAre(album));
}

TEST_F(Fetch, AWaiterReturnsWhenTheQueuedFetchIsDroppedOrGivenUp) {
  for (const bool isDropped : {true, false}) {
    load();
    const auto best = group(album);
    const BusyWorkers busy(plugin());
    best->mediaObjectsAsync();
    // Whether it is waiting by then or comes later and fetches for itself, it must not hang.
    auto waiter = std::async(std::launch::async, [&] { return best->mediaObjects(); });
    std::this_thread::yield();
    isDropped ? plugin().cancelMediaGroupLoadingExcludingMediaGroups({busy.group})
              : best->mediaObjectsProvider()->cancelEvaluation();
    waiter.get();
    EXPECT_THAT(namesOf(best->mediaObjects()), ElementsAre("a", "b"));
  }
}

TEST_F(Fetch, OneThatMetALockIsNoAnswerAndIsTriedAgainWithoutARequest) {
  const ScopedDefault quickRetries("MediaBrowserLockRetryDelay", 0.01);
  const auto best = group(album);
  Inbox<std::string_view> outcomes;
  std::vector<NotificationCenter::Observation> observations;
  for (const std::string_view key : {OMMediaObjectsKey, OMMediaObjectsCanceledKey}) {
    observations.push_back(plugin().changeManager().addObserver(key, [&, key](const OMMediaGroupRef& each) {
      if (each == best) outcomes.put(key);
    }));
  }

  Process writer("hold-lock", {sample::databaseFile(path, "Library.cvdb")});
  ASSERT_EQ(writer.nextLine(), "locked");
  EXPECT_THAT(best->mediaObjects(), IsEmpty());
  EXPECT_FALSE(best->isLoaded());
  EXPECT_THAT(best->mediaObjectsProvider()->fetchFailure(),
              AllOf(HasSubstr(sample::databaseFile(path, "Library.cvdb")), HasSubstr("locked")));
  EXPECT_EQ(outcomes.take(), OMMediaObjectsCanceledKey);
  writer.closeInput();
  ASSERT_EQ(writer.wait(), 0);

  while (outcomes.take() != OMMediaObjectsKey) continue;
  EXPECT_THAT(namesOf(best->mediaObjectsAsync().value()), ElementsAre("a", "b"));
  EXPECT_EQ(best->mediaObjectsProvider()->fetchFailure(), "");
}

TEST_F(Fetch, OneWhoseReadFailedIsNoAnswerAndTheNextRequestReadsAgain) {
  library.version(1).keywordIds = {library.addKeyword("Rome").id};
  const std::string smart =
      library.addSmartAlbum("Roman", sample::query(sample::kAll, {sample::withKeyword("Rome")})).uuid;
  const auto roman = group(smart);
  const auto rename = [&](std::string_view from, std::string_view to) {
    sample::execute(path, "Library.cvdb",
                    fmt::format("alter table LXKeywordForVersion rename column {} to {}", from, to));
  };

  rename("versionId", "lost");
  EXPECT_THAT(roman->mediaObjects(), IsEmpty());
  EXPECT_FALSE(roman->isLoaded());
  EXPECT_THAT(roman->mediaObjectsProvider()->fetchFailure(), HasSubstr("could not be read"));
  rename("lost", "versionId");
  EXPECT_THAT(namesOf(roman->mediaObjects()), ElementsAre("a"));
  EXPECT_TRUE(roman->isLoaded());
}

// Without the folders' stored closures the folder tree gives the search area, without the admin data a text
// is compared by the plainest read, and without the keywords' character index their names are read: each
// answers whole, so its failed read fails no fetch.
TEST_F(Fetch, AReadThatAFallbackAnswersWholeFailsNoFetch) {
  library.version(1).iptc = {{"Caption/Abstract", "A view of the forum"}};
  library.version(1).keywordIds = {library.addKeyword("Forum").id};
  library.addPhoto("c", library.addProject("Home").uuid);
  sample::Album& inTrips =
      library.addSmartAlbum("In the trips", sample::query(sample::kAll, {sample::ratedAtLeast(0)}));
  inTrips.queryFolderUuid = trips;
  const std::string views =
      library.addSmartAlbum("Views", sample::query(sample::kAll, {sample::containingText("view")})).uuid;
  const std::string forum =
      library.addSmartAlbum("Forum", sample::query(sample::kAll, {sample::withKeyword("Forum")})).uuid;
  writeLibrary();
  sample::execute(path, "Library.cvdb",
                  "drop table LXFolder_RidIndexes; drop table LXAdminData; drop table LXKeyword_CharIndex");

  const std::pair<std::string, Names> expected[] = {
      {inTrips.uuid, {"a", "b"}}, {views, {"a"}}, {forum, {"a"}}};
  for (const auto& [smart, names] : expected) {
    SCOPED_TRACE(smart);
    const auto album = group(smart);
    EXPECT_EQ(namesOf(album->mediaObjects()), names);
    EXPECT_EQ(album->mediaObjectsProvider()->fetchFailure(), "");
  }
}

// Groups of one, each of the next, around a query for any rating: archived as the photo application would, at
// any depth, where our own writer stops at the depth that our readers go to.
Bytes archivedNestedQuery(int groups) {
  constexpr std::string_view kHole = "<string>hole</string>";
  const auto dictionaryIn = [](const Value& value) {
    const std::string xml = propertyListXml(value).value();
    const std::size_t start = xml.find("<dict>");
    return xml.substr(start, xml.rfind("</dict>") + std::string_view("</dict>").size() - start);
  };
  const std::string group = dictionaryIn(sample::query(sample::kAll, Array(1, "hole")));
  const std::string_view opening = std::string_view(group).substr(0, group.find(kHole));
  const std::string_view closing = std::string_view(group).substr(opening.size() + kHole.size());
  std::string nested;
  for (int level = 0; level < groups; ++level) nested += opening;
  nested += dictionaryIn(sample::ratedAtLeast(0));
  for (int level = 0; level < groups; ++level) nested += closing;
  std::string archived(charactersOf(archive::encodeRoot("hole")));
  archived.replace(archived.find(kHole), kHole.size(), nested);
  return copyBytes(bytesOf(archived));
}

// Stored queries that are there and do not decode, as a cell of queryData. Without its deepest groups, or
// taken for none, each would select something else than what was stored.
struct UndecodedQuery {
  const char* what;
  Value cell;
};

std::vector<UndecodedQuery> undecodedQueries() {
  const Bytes archived = archivedNestedQuery(1);
  return {
      {"nested 65 deep", archivedNestedQuery(65)},
      {"nested 128 deep", archivedNestedQuery(128)},
      {"nested 150 deep", archivedNestedQuery(150)},
      {"nested 200 deep", archivedNestedQuery(200)},
      {"damaged", Bytes{0x00, 0x01}},
      {"text", "rated at least 0"},
      {"empty", Bytes()},
      {"cut to 40 bytes", Bytes(archived.begin(), archived.begin() + 40)},
      {"an array", archive::encodeRoot(Array{sample::ratedAtLeast(0)})},
      {"an archive without its root", archive::encode(Dictionary{})},
  };
}

TEST_F(Fetch, AStoredQueryThatDoesNotDecodeFailsEachReadOfItsAlbumAndNoneIsNoQuery) {
  sample::Album& deepestAlbum = library.addSmartAlbum("Deepest", {});
  deepestAlbum.columns.set("queryData", archivedNestedQuery(64));
  const std::string deepest = deepestAlbum.uuid;
  sample::Album& none = library.addSmartAlbum("None", {});
  none.columns.set("queryData", Value());
  const std::string noQuery = none.uuid;
  std::vector<std::pair<std::string, const char*>> undecoded;
  for (const auto& [what, cell] : undecodedQueries()) {
    sample::Album& album = library.addSmartAlbum(what, {});
    album.columns.set("queryData", cell);
    undecoded.emplace_back(album.uuid, what);
  }

  EXPECT_THAT(namesOf(group(deepest)->mediaObjects()), ElementsAre("a", "b"));
  EXPECT_THAT(namesIn(noQuery), IsEmpty());
  EXPECT_EQ(group(noQuery)->mediaObjectsProvider()->fetchFailure(), "");
  for (const auto& [uuid, what] : undecoded) {
    SCOPED_TRACE(what);
    const auto failed = group(uuid);
    // Each fetch reads it again, and fails as the first did.
    for (int fetch = 0; fetch < 2; ++fetch) {
      EXPECT_THAT(failed->mediaObjects(), IsEmpty());
      EXPECT_THAT(failed->mediaObjectsProvider()->fetchFailure(),
                  HasSubstr(fmt::format("the objects of {} could not be read", uuid)));
    }
  }
}

// The tree reads All Photos for the root, which would pass for an empty library.
TEST_F(Fetch, AllPhotosWhoseQueryDoesNotDecodeFailsTheLoad) {
  for (const auto& [what, cell] : undecodedQueries()) {
    SCOPED_TRACE(what);
    library.album("allPhotosAlbum").columns.set("queryData", cell);
    std::filesystem::remove_all(path);
    writeLibrary();
    EXPECT_EQ(load(), nullptr);
    EXPECT_THAT(plugin().loadFailure(), HasSubstr("the objects of allPhotosAlbum could not be read"));
    EXPECT_EQ(load(), nullptr);
  }
}

TEST_F(Fetch, MediaTypesAreKnownWithoutAFetch) {
  const auto provider = group(album)->mediaObjectsProvider();
  EXPECT_TRUE(provider->containsMediaObjectsWithMediaTypeMask(kAudioMask | kMovieMask));
  EXPECT_TRUE(provider->containsMediaObjectsWithMediaTypeMask(kImageMask));
  EXPECT_FALSE(provider->containsMediaObjectsWithMediaTypeMask(kMovieMask));
  EXPECT_TRUE(provider->containsMediaObjectsWithMediaTypeMask(8));
  EXPECT_FALSE(group(album)->isLoaded());
}

// While the photo application holds the file, the question gets no answer from it, waits for none, and
// keeps none: neither a later question nor the objects that a fetch brings meet an answer from then.
TEST_F(Fetch, MediaTypesAskedWhileAFileIsLockedAreNotKept) {
  const auto best = group(album);
  const auto provider = best->mediaObjectsProvider();
  Process writer("hold-lock", {sample::databaseFile(path, "Library.cvdb")});
  ASSERT_EQ(writer.nextLine(), "locked");
  EXPECT_FALSE(provider->containsMediaObjectsWithMediaTypeMask(kImageMask));
  EXPECT_FALSE(provider->containsMediaObjectsWithMediaTypeMask(kAudioMask));
  writer.closeInput();
  ASSERT_EQ(writer.wait(), 0);

  EXPECT_TRUE(provider->containsMediaObjectsWithMediaTypeMask(kImageMask));
  EXPECT_THAT(namesOf(best->mediaObjects()), ElementsAre("a", "b"));
  EXPECT_TRUE(provider->containsMediaObjectsWithMediaTypeMask(kAudioMask));
}

TEST_F(Fetch, WhatStartsNoFetchAnswersWhileALoadIsHeld) {
  const auto provider = group(album)->mediaObjectsProvider();
  const auto unfetched = group(trips);
  std::optional<OMMediaObjects> early;
  {
    HeldLoad held;
    plugin().loadData();
    ASSERT_TRUE(held.waitUntilHeld());
    EXPECT_TRUE(provider->containsMediaObjectsWithMediaTypeMask(kImageMask));
    EXPECT_EQ(provider->mediaObjectCount(), 0);
    // It starts a fetch and returns at once: with nothing, or with the whole answer of the previous library
    // if the fetch that it started overtook it.
    early = unfetched->mediaObjectsAsync();
    ASSERT_TRUE(held.release()) << "a call waited for the load";
  }
  ASSERT_NE(plugin().waitUntilLoaded(), nullptr);
  if (early) EXPECT_EQ(namesOf(*early), namesOf(unfetched->mediaObjects()));
  // The previous library answered during the load; the new one answers the same.
  EXPECT_TRUE(provider->containsMediaObjectsWithMediaTypeMask(kImageMask));
  EXPECT_FALSE(provider->containsMediaObjectsWithMediaTypeMask(kMovieMask));
  EXPECT_THAT(namesOf(provider->mediaObjects()), ElementsAre("a", "b"));
}

TEST_F(Fetch, FetchesDuringReloadsGetWholeAnswers) {
  load();
  std::atomic<int> fetches = 0;
  const auto browse = [&](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      // A new provider each time, or all but the first request would find the objects there.
      const auto best =
          plugin().newMediaGroupWithTypeIdentifier_groupID(OMCorvelUserAlbumTypeIdentifier, album);
      if (++fetches % 2 == 0) best->mediaObjectsAsync();
      EXPECT_THAT(namesOf(best->mediaObjects()), ElementsAre("a", "b"));
      for (const auto& each : plugin().mediaGroups()) each->mediaObjectsAsync();
    }
  };
  const std::jthread browsers[] = {std::jthread(browse), std::jthread(browse), std::jthread(browse)};
  for (int loads = 0; loads < 15 || fetches < 30; ++loads) ASSERT_NE(load(), nullptr);
}

TEST_F(Fetch, GroupsNeitherKeepTheirPluginAliveNorNeedIt) {
  const auto fetched = group(album);
  const auto unfetched = group("allPhotosAlbum");
  const auto orphanedProvider = group(trips)->mediaObjectsProvider();
  fetched->mediaObjects();
  unfetched->mediaObjectsProvider();
  const std::weak_ptr<OMMediaManager> watchedPlugin = plugin().weak_from_this();
  const std::weak_ptr<OMMediaGroup> watchedFolder = group(trips);

  host.reset();
  EXPECT_TRUE(watchedPlugin.expired());
  EXPECT_TRUE(watchedFolder.expired());
  EXPECT_THAT(namesOf(fetched->mediaObjects()), ElementsAre("a", "b"));
  EXPECT_THAT(unfetched->mediaObjects(), IsEmpty());
  EXPECT_THAT(orphanedProvider->mediaObjects(), IsEmpty());
}

}  // namespace
}  // namespace ombrel::test
