/*
 * Tests albums and folders against databases written from sample records: their columns in each
 * schema, the versions they hold, their counts, stored queries, view settings, caches and
 * notifications. The tests fill a sample::Library, open it through OpenLibrary and find the
 * objects by uuid; records have to be complete before the library is opened. Photos get ids from 1
 * in the order they are added, which is what the expected id lists refer to. To make a read fail,
 * a test renames a column of the open library, and renames it back to see that nothing wrong was
 * kept.
 */
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Models/Album/LXAlbumVersion.h"
#include "MorainDatabase/Models/Album/LXCustomSortOrder.h"
#include "MorainDatabase/SchemaVersions.h"
#include "MorainDatabase/Tables/Albums/LXAlbumEntity.h"
#include "MorainDatabase/Tables/Albums/LXFolderEntity.h"
#include "platform/values/KeyedArchive.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "queries/stored/LXSingleItemQuery.h"
#include "sample/StoredQuery.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"
#include "sqlaccess/table/ReadWatch.h"
#include "support/Containers.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"
#include "support/StatementCounter.h"

namespace ombrel::CV2012 {
namespace {

using namespace test;
using Ids = std::vector<Rid>;
using testing::ElementsAre;

std::optional<Ids> contentsOf(const OpenLibrary& library, std::string_view uuid,
                              const QdRidList* restriction = nullptr) {
  // A null result stays apart from an empty list: the first means that the album has no contents
  // to give, the second that nothing was selected.
  const auto ids = albumIn(library, uuid)->versionIdsViaSqlRestrictedToIds(restriction);
  return ids ? std::optional(ids->asVector()) : std::nullopt;
}

Dictionary threeStars() { return sample::query(sample::kAll, {sample::ratedAtLeast(3)}); }

// Versions 1 to 4, of which 2 is in the trash and 3 in the stream.
sample::Library fourPhotos(int minorVersion = 221) {
  sample::Library records(minorVersion);
  records.addPhoto("one");
  records.addPhoto("two").isInTrash = true;
  records.addPhoto("three", sample::kStreamFolder);
  // The one rating in this library, so a query for three stars selects version 4 and nothing else.
  records.addPhoto("four").rating = 4;
  return records;
}

TEST(ContainerTables, LoadTheColumnsOfEachSchema) {
  struct Case {
    int minorVersion;
    std::size_t albumColumns;
    std::size_t folderColumns;
    bool hasSideTables;
  };
  // The neighbouring rows 179 and 180 pin the schema at which the side tables appear, and 180 and
  // 182 enclose the last two folder columns.
  for (const Case& c : {Case{104, 23, 19, false},
                        {106, 23, 21, false},
                        {108, 24, 21, false},
                        {150, 25, 21, false},
                        {179, 25, 22, false},
                        {180, 25, 22, true},
                        {182, 25, 24, true}}) {
    SCOPED_TRACE(c.minorVersion);
    sample::Library records(c.minorVersion);
    auto& project = records.addProject("Rome");
    // Sets columns by name. The purpose is later read from the sort key path as what follows
    // "custom.", here "kind".
    project.columns = {{"isFavorite", true}, {"colorLabelIndex", 3}, {"sortKeyPath", "custom.kind"}};
    auto& album = records.addAlbum("Best");
    album.columns = {{"serviceFullName", "Ada"}, {"publishSyncNeeded", true}, {"colorLabelIndex", -1}};
    const OpenLibrary library(records);

    EXPECT_EQ(library->albumEntity()->autoLoadFields().size(), c.albumColumns);
    // One of the loaded columns is not among those written back.
    EXPECT_EQ(library->albumEntity()->persistFields().size(), c.albumColumns - 1);
    EXPECT_EQ(library->folderEntity()->autoLoadFields().size(), c.folderColumns);
    EXPECT_EQ(library->albumEntity()->ridIndexEntity() != nullptr, c.hasSideTables);
    EXPECT_EQ(library->folderEntity()->ridIndexEntity() != nullptr, c.hasSideTables);

    const auto folder = folderIn(library, project.uuid);
    EXPECT_TRUE(folder->isProject() && folder->isFavorite() && !folder->isHiddenWhenEmpty());
    EXPECT_EQ(folder->colorLabelIndex(), 3);
    EXPECT_EQ(folder->purposeFromSortKeyPath(), "kind");
    const auto loaded = albumIn(library, album.uuid);
    EXPECT_TRUE(loaded->isManualAlbum() && loaded->publishSyncNeeded() && !loaded->isMagic());
    EXPECT_EQ(loaded->serviceFullName(), "Ada");
    EXPECT_EQ(loaded->colorLabelIndex(), -1);
  }
}

TEST(Album, NamesAndSortKeys) {
  const std::string byProject = "basicProperties.projectDate&basicProperties.CreateDate";
  sample::Library records;
  records.album("allProjectsAlbum").sortKeyPath = byProject;
  const auto& project = records.addProject("Rome");
  auto& builtin = records.addAlbum("Stored/name", {}, sample::kLibraryFolder);
  builtin.isMagic = true;
  builtin.sortKeyPath = byProject;
  const OpenLibrary library(records);

  const auto album = albumIn(library, builtin.uuid);
  // Sorting by project is kept for the album of all projects alone; this one falls back to the
  // image date, though both were stored with the same key path.
  EXPECT_EQ(album->sortKeyPath(), "exifProperties.ImageDate");
  EXPECT_EQ(albumIn(library, "allProjectsAlbum")->sortKeyPath(), byProject);
  // A slash would separate folders in a path, so it becomes a colon.
  EXPECT_EQ(album->fileSystemSafeName(), "Stored:name");
  EXPECT_TRUE(album->isBuiltinSmartAlbum());
  EXPECT_EQ(album->infoDictionaryPath(), std::nullopt);

  const auto implicit = folderIn(library, project.uuid)->implicitAlbum();
  EXPECT_EQ(implicit->displayName(), "Rome");
  EXPECT_EQ(implicit->infoDictionaryPath(),
            library.path() + "/Database/Albums/" + implicit->uuid() + ".cvalbum");
  EXPECT_EQ(LXAlbum::albumSubclassFromName(".implicitAlbum"), AlbumSubclass::kImplicit);
  EXPECT_THAT(LXAlbum::excludedFileTypesForAlbumType_serviceName(AlbumType::kSlideshow, {}),
              ElementsAre("AUDT", "OTHT"));
}

TEST(Album, LookupsCoverTheSubtreeWithoutTheTrash) {
  // The first schema has no index tables and the second has, and both have to give the same
  // albums.
  for (const int minorVersion : {179, 221}) {
    sample::Library records(minorVersion);
    const auto& top = records.addFolder("Top");
    const auto& inner = records.addFolder("Inner", top.uuid);
    records.addAlbum("deep", {}, inner.uuid);
    records.addAlbum("trashed", {}, inner.uuid).isInTrash = true;
    records.addSmartAlbum("lies here", {}, inner.uuid);
    records.addSmartAlbum("searches here", {}).queryFolderUuid = inner.uuid;
    const OpenLibrary library(records);
    const auto folder = folderIn(library, top.uuid);

    EXPECT_THAT(namesOf(LXAlbum::manualAlbumsForFolder(folder.get())), ElementsAre("deep"));
    // This lookup goes by where an album lies, the next by which folder it searches, so each of
    // the two smart albums appears in one of them.
    EXPECT_THAT(namesOf(LXAlbum::smartAlbumsInFolder(folder.get())), ElementsAre("lies here"));
    // The implicit albums of the two folders search there too.
    EXPECT_THAT(namesOf(LXAlbum::smartAlbumsForFolder(folder.get())),
                ElementsAre("(none)", "(none)", "searches here"));
    // Unlike manualAlbumsForFolder, a lookup by subclass leaves the trashed album in.
    EXPECT_THAT(namesOf(LXAlbum::albumsOfSubclass_inFolder(AlbumSubclass::kManual, folder.get())),
                ElementsAre("deep", "trashed"));
    // Without a subclass everything that lies below the folder counts: "deep", "trashed", "lies
    // here" and the implicit albums of both folders.
    EXPECT_EQ(LXAlbum::albumsOfSubclass_inFolder(AlbumSubclass::kNone, folder.get()).size(), 5U);
    EXPECT_TRUE(LXAlbum::albumsOfSubclass_inFolder(AlbumSubclass{4}, folder.get()).empty());
    // With no name to look for, the folder's implicit album is the answer.
    EXPECT_EQ(LXAlbum::albumWithName_inFolder(std::nullopt, folder.get()), folder->implicitAlbum());
    // The album lies in the inner folder, and this lookup does not descend to it.
    EXPECT_EQ(folder->albumWithName("deep"), nullptr);
  }
}

TEST(AlbumContents, ManualAlbumDropsTheTrashAndTheStream) {
  sample::Library records = fourPhotos();
  // These references are used after more albums have been added, so sample::Library must not move
  // its records when it grows.
  const auto& plain = records.addAlbum("Plain", {1, 2, 3, 4});
  auto& byType = records.addAlbum("Stream", {1, 2, 3, 4});
  byType.type = 10;
  const auto& byFolder = records.addAlbum("In the stream", {1, 2, 3, 4}, sample::kStreamFolder);
  const OpenLibrary library(records);

  const QdRidList restriction{1, 2, 3};
  // Of the three ids allowed, 2 is in the trash and 3 in the stream, which leaves 1.
  EXPECT_EQ(contentsOf(library, plain.uuid, &restriction), Ids{1});
  EXPECT_EQ(contentsOf(library, byType.uuid, &restriction), (Ids{1, 3}));
  // Lying in the stream's folder keeps version 3 just as the stream's type does above; the trashed
  // version 2 goes in either case.
  EXPECT_EQ(contentsOf(library, byFolder.uuid), (Ids{1, 3, 4}));
  // The stored membership is unfiltered, in this direction and in the lookup from version to
  // albums below.
  EXPECT_THAT(albumIn(library, plain.uuid)->versionIdList()->asVector(), ElementsAre(1, 2, 3, 4));
  EXPECT_THAT(LXAlbumVersion::albumIdsForVersionId_fromDatabase(2, library.get()).asVector(),
              ElementsAre(plain.id, byType.id, byFolder.id));
}

TEST(AlbumContents, ManualAlbumOfALibraryWithoutARootHoldsOnlyItsMembers) {
  sample::Library records = fourPhotos();
  // Also removes the root folder. The album has to give its one member and must not widen to the
  // whole library.
  records.folders.clear();
  const auto& album = records.addAlbum("Orphan", {4});
  EXPECT_EQ(contentsOf(OpenLibrary(records), album.uuid), Ids{4});
}

TEST(AlbumContents, WholeLibrary) {
  sample::Library records = fourPhotos();
  records.addPhoto("five").isOriginal = true;
  const auto& rated = records.addSmartAlbum("Rated", threeStars());
  const auto& named = records.addSmartAlbum("No criteria", {});
  auto& unnamed = records.addSmartAlbum("", {});
  unnamed.name.reset();
  const OpenLibrary library(records);

  // Version 5 is an original and 99 does not exist; neither may come back merely because the
  // restriction names it.
  const QdRidList restriction{1, 3, 5, 99};
  EXPECT_EQ(contentsOf(library, rated.uuid), Ids{4});
  EXPECT_EQ(contentsOf(library, rated.uuid, &restriction), Ids{});
  // With a name but no criteria there is nothing to select by, which gives null and not an empty
  // list.
  EXPECT_EQ(contentsOf(library, named.uuid), std::nullopt);
  // Without a name and criteria the album covers the library. Version 3 in the stream and the
  // original 5 are left out, but the trashed version 2 is included.
  EXPECT_EQ(contentsOf(library, unnamed.uuid), (Ids{1, 2, 4}));
  EXPECT_EQ(contentsOf(library, unnamed.uuid, &restriction), Ids{1});
}

TEST(AlbumContents, SearchAreaFollowsTheTypesOfAlbumAndFolder) {
  sample::Library records;
  const auto& top = records.addFolder("Top");
  const auto& project = records.addProject("Rome", top.uuid);
  const auto& subfolder = records.addFolder("Day 1", project.uuid, sample::Folder::kProjectSubfolder);
  records.addPhoto("in the project", project.uuid).rating = 5;
  records.addPhoto("original", project.uuid).isOriginal = true;
  records.addPhoto("trashed", project.uuid).isInTrash = true;
  records.addPhoto("in an album");
  records.addPhoto("in a trashed album").rating = 5;
  records.addAlbum("Kept", {4}, subfolder.uuid);
  records.addAlbum("Gone", {5}, top.uuid).isInTrash = true;

  // Adds a nameless smart album of the given type to the folder and returns its uuid.
  const auto searching = [&](const sample::Folder& folder, int type, Value query = {}) {
    auto& album = records.addSmartAlbum("", std::move(query), folder.uuid);
    album.name.reset();
    album.type = type;
    // Without a folder of its own to search, the album's area follows from the folder it lies in.
    album.queryFolderUuid.clear();
    return album.uuid;
  };
  // Below the top folder, types 1 and 3 find version 1 in the project and 4 through the album
  // "Kept", while type 2 finds album members alone. With three stars 4 drops out for lack of a
  // rating. Version 5 has one, but its album is in the trash.
  const std::pair<std::string, Ids> cases[] = {
      {searching(top, 1), {1, 4}},
      {searching(top, 3), {1, 4}},
      {searching(top, 2), {4}},
      {searching(subfolder, 1), {4}},
      {searching(top, 1, threeStars()), {1}},
  };
  // Opened here because building the table above still adds albums to the records.
  const OpenLibrary library(records);
  for (const auto& [uuid, expected] : cases) EXPECT_EQ(contentsOf(library, uuid), expected) << uuid;
}

TEST(AlbumContents, CriteriaThatCannotBeReadSelectNothing) {
  sample::Library records = fourPhotos();
  auto& album = records.addSmartAlbum("", threeStars());
  album.name.reset();
  const OpenLibrary library(records);
  // With the column gone the query cannot be read. The album must then be empty: treated as having
  // no criteria, it would show the whole library, as a nameless album does.
  library.execute("Library.cvdb", "alter table LXAlbum rename column queryData to lost");
  EXPECT_EQ(contentsOf(library, album.uuid), Ids{});
  library.execute("Library.cvdb", "alter table LXAlbum rename column lost to queryData");
  EXPECT_EQ(contentsOf(library, album.uuid), Ids{4});
}

TEST(AlbumCounts, StoredUntilStaleAndThenWithoutTrashAndHidden) {
  // The older library has no index of members, and the last has lost it.
  for (const auto& [minorVersion, script] :
       {std::pair{91, ""}, std::pair{221, ""}, std::pair{221, "drop table LXAlbumVersion_RidIndexes"}}) {
    SCOPED_TRACE(fmt::format("{} {}", minorVersion, script));
    sample::Library records = fourPhotos(minorVersion);
    records.version(4).isHidden = true;
    auto& kept = records.addAlbum("Kept", {1, 2, 3, 4});
    // Four members cannot give 77, so getting it back shows that the stored number is used without
    // counting.
    kept.columns = {{"versionCount", 77}};
    auto& trashed = records.addAlbum("Trashed", {1, 2});
    trashed.isInTrash = true;
    trashed.columns = {{"versionCount", nullptr}};
    const OpenLibrary library(records, script);

    const auto album = albumIn(library, kept.uuid);
    EXPECT_EQ(album->versionCount(), 77U);
    EXPECT_EQ(album->imageDateRange(),
              (LXAlbum::ImageDateRange{records.version(1).imageDate, records.version(4).imageDate}));
    // Marks the stored count as stale and drops the date range. The recount takes two steps, a
    // delayed task and then the background queue, so both have to be run before the number is
    // checked.
    album->setNeedsVersionCountUpdate();
    EXPECT_FALSE(album->hasImageDateRange());
    library->processShortDelayTasks();
    library->backgroundActionQueue().waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(album->needsVersionCountUpdate());
    // Of the members 1 to 4, version 2 is in the trash and 4 is hidden, which leaves 1 and 3.
    EXPECT_EQ(album->versionCount(), 2U);
    // Nothing is stored for this album, so it is counted at once. Its own place in the trash does
    // not matter; its member 2 is dropped for being there.
    EXPECT_EQ(albumIn(library, trashed.uuid)->versionCount(), 1U);
  }
}

TEST(AlbumCounts, BuiltinAlbums) {
  for (const auto& [indexes, minorVersion, script] : test::kVersionIndexes) {
    SCOPED_TRACE(indexes);
    sample::Library records = fourPhotos(minorVersion);
    // Flags versions 2, 3 and 4. The original is added after this loop and stays without a flag.
    for (auto& version : records.versions) version.isFlagged = version.id != 1;
    records.version(3).showInLibrary = false;
    auto& original = records.addPhoto("original");
    original.isOriginal = original.isInTrash = true;
    // Takes on the uuid by which the built-in trash album is known, so that this record stands for
    // it.
    records.addSmartAlbum("Trash", {}).uuid = "trashAlbum";
    const OpenLibrary library(records, script);
    // Older libraries have no column to keep a version from the library.
    const std::uint64_t keptFromLibrary = minorVersion >= kSchemaChange_TavrinColumns ? 1 : 0;

    // Version 2 is counted; the original is in the trash as well but does not count.
    EXPECT_EQ(LXAlbum::trashAlbumFromDatabase(library.get())->versionCountAsNumber(), 1U);
    // Of the flagged versions 2 is in the trash, which leaves 3 and 4. Where the schema can keep
    // version 3 from the library, 4 alone is left.
    EXPECT_EQ(LXAlbum::flaggedAlbumFromDatabase(library.get())->versionCountAsNumber(), 2 - keptFromLibrary);
    EXPECT_EQ(LXAlbum::allPhotosAlbumFromDatabase(library.get())->versionCountAsNumber(),
              3 - keptFromLibrary);
    // This album gives no number at all, which differs from a count of zero.
    EXPECT_EQ(albumIn(library, "lastNMonthsAlbum")->versionCountAsNumber(), std::nullopt);
  }
}

// A damaged query is a read that failed, on every read of it, and not the same as none.
TEST(AlbumQueries, ArchiveAndPropertyListDecodeAlikeAndDamageIsAFailedRead) {
  const Bytes archived = archive::encodeRoot(threeStars());
  // A library of this schema stores the query as a property list. Its bytes are read back below
  // and stored beside the archived form, so that both encodings of one query are read in the same
  // library.
  sample::Library old(102);
  const auto& asList = old.addSmartAlbum("Rated", threeStars());
  const OpenLibrary oldLibrary(old);

  sample::Library records;
  const auto stored = [&](Value blob) {
    auto& album = records.addSmartAlbum("Rated", {});
    album.columns = {{"queryData", std::move(blob)}};
    return album.uuid;
  };
  const Texts sound{stored(archived),
                    stored(albumIn(oldLibrary, asList.uuid)->dataValueForField("queryData"))};
  // In turn: an archive with its last 20 bytes cut off, one whose root is an array instead of a
  // dictionary, one without a root, and text where bytes belong.
  const Texts damaged{stored(Bytes(archived.begin(), archived.end() - 20)),
                      stored(archive::encodeRoot(Array{1, 2})), stored(archive::encode({{"other", 1}})),
                      stored("text")};
  const OpenLibrary library(records);

  const auto expected = albumIn(oldLibrary, asList.uuid)->userQuery();
  ASSERT_TRUE(expected && expected->hasEnabledPredicates());
  for (const auto& uuid : sound) EXPECT_TRUE(expected->isEqual(*albumIn(library, uuid)->userQuery())) << uuid;
  for (const auto& uuid : damaged) {
    // The second read would show a failure that had been remembered as "no query", since it would
    // then count as complete.
    for (int read = 0; read < 2; ++read) {
      // Made anew for each read, so that it reports on that read and not on an earlier one.
      const ReadWatch reads;
      EXPECT_EQ(albumIn(library, uuid)->userQuery(), nullptr) << uuid;
      EXPECT_FALSE(reads.complete()) << uuid;
      EXPECT_FALSE(albumIn(library, uuid)->isUserQueryLoaded());
    }
  }
}

TEST(AlbumQueries, ArchivedIdSetsBecomeIdSets) {
  const QdRidList ids{4, 2000};
  const auto decoded = LXAlbum::mutableDictionaryWithData(
      archive::encodeRoot(Dictionary{{"values", Array{ids.encodeWithCoder(), 7}}}));
  // The encoded set inside the array is turned back into an id list, while the plain number beside
  // it stays as it was.
  EXPECT_EQ(decoded, (Dictionary{{"values", Array{ids, 7}}}));
}

TEST(AlbumQueries, StackPicksOnly) {
  sample::Library records;
  const auto stored = [&](int type, Dictionary query, Value filter = {}) {
    auto& album = records.addSmartAlbum("Picks", std::move(query));
    album.type = type;
    album.filter = std::move(filter);
    return album.uuid;
  };
  // For type 3 the answer is the opposite of queryIgnoreStackGroupings; type 1 pays no attention
  // to that key. In the last case the filter's true wins over the query's false.
  const std::pair<std::string, bool> cases[] = {
      {stored(3, {{"queryIgnoreStackGroupings", false}}), true},
      {stored(3, {{"queryIgnoreStackGroupings", true}}), false},
      {stored(1, {{"queryIgnoreStackGroupings", false}}), false},
      {stored(1, {{"queryStackPicksOnly", false}}, Dictionary{{"queryStackPicksOnly", true}}), true},
  };
  const OpenLibrary library(records);
  for (const auto& [uuid, expected] : cases) {
    EXPECT_EQ(albumIn(library, uuid)->stackPicksOnly(), expected) << uuid;
  }
}

TEST(AlbumQueries, ThreadsShareOneQueryAndAPrefetchReadsAllAtOnce) {
  const OpenLibrary library{sample::Library()};
  const auto flagged = LXAlbum::flaggedAlbumFromDatabase(library.get());
  auto elsewhere = std::async(std::launch::async, [&] { return flagged->userQuery(); });
  // Compares pointers: both threads have to get the same object, or a change made through one
  // would be missed by the other.
  EXPECT_EQ(flagged->userQuery(), elsewhere.get());

  const auto albums = LXAlbum::allAlbumsFromDatabase(library.get());
  // Created after the albums have been loaded, so that those statements are not counted.
  const StatementCounter statements(library->databaseManager());
  LXAlbum::prefetchRelationships_forObjects({"userQuery"}, albums);
  library->backgroundActionQueue().waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(LXAlbum::allPhotosAlbumFromDatabase(library.get())->userQuery()->hasEnabledPredicates());
  for (const auto& album : albums) EXPECT_TRUE(album->isUserQueryLoaded() && !album->isFilterLoaded());
  // One statement reads the queries of all albums, and the userQuery() call above finds its query
  // loaded and adds none.
  EXPECT_EQ(statements.count(), 1U);
}

TEST(AlbumObservers, HearOfQueriesAndTheOrderUnlessNotificationsAreOff) {
  struct Recorder final : ChangeObserver {
    void observeChangeToObject_forKeyPath(const void*, std::string_view keyPath) override {
      heard.emplace_back(keyPath);
    }
    Texts heard;
  } recorder;
  const OpenLibrary library{sample::Library()};
  const auto album = LXAlbum::flaggedAlbumFromDatabase(library.get());
  album->addChangeObserver(&recorder);
  // Adding the same observer again must not make it hear each change twice.
  album->addChangeObserver(&recorder);

  album->customSortOrder()->notifyOfChangeForKeyPath("order");
  // Held on to so that it can be changed after another query has taken its place. The observer may
  // hear of the current query, not of this one.
  const auto replaced = album->userQuery();
  album->cacheUserQuery(LXMultiItemQuery::initWithInfoDictionary(threeStars()));
  replaced->setMatchType(MatchType::kAny);
  album->userQuery()->setMatchType(MatchType::kAny);
  album->setNotifyOfChanges(false);
  album->userQuery()->setStackPicksOnly(true);
  // Waits for the queue, so that a late notification cannot slip past the check.
  library->backgroundActionQueue().waitUntilAllOperationsAreFinished();
  EXPECT_THAT(recorder.heard, ElementsAre("order", "userQuery"));
  EXPECT_EQ(album->sortSequenceNumber(), 1U);
}

TEST(AlbumViewStorage, ChangesStayInMemory) {
  sample::Library records;
  auto& stored = records.addAlbum("Published");
  // "odd" holds a number where a dictionary is expected. Reading a key from it gives null, and
  // setting one below replaces the number with a dictionary.
  stored.viewData = Dictionary{{"grid", Dictionary{{"size", 3}, {"zoom", 2}}}, {"odd", 5}};
  const OpenLibrary library(records);
  const auto before = contentsOfTree(library.path());
  const auto album = albumIn(library, stored.uuid);

  EXPECT_EQ(album->valueForKey_forIdentifier("size", "grid"), 3);
  EXPECT_TRUE(album->valueForKey_forIdentifier("size", "odd").isNull());
  // An empty identifier names no place to store the value, so the call changes nothing and leaves
  // the album unmarked.
  album->setValue_forKey_forIdentifier(1, "size", "");
  EXPECT_FALSE(album->viewStorageDictionaryIsDirty());

  // A null value removes the key. The same call for "absent" must not leave an empty dictionary
  // behind.
  album->setValue_forKey_forIdentifier({}, "zoom", "grid");
  album->setValue_forKey_forIdentifier({}, "zoom", "absent");
  album->setValue_forKey_forIdentifier_forSubIdentifier(true, "open", "odd", "pane");
  EXPECT_EQ(album->viewStorageDictionary(),
            (Dictionary{{"grid", Dictionary{{"size", 3}}},
                        {"odd", Dictionary{{"pane", Dictionary{{"open", true}}}}}}));
  EXPECT_EQ(album->valueForKey_forIdentifier_forSubIdentifier("open", "odd", "pane"), true);
  EXPECT_TRUE(library->albumsNeedViewStorageSave().containsObject(album));
  // The album is waiting to be saved, yet storing and closing leave every file of the library as
  // it was.
  library->storeViewStorageDictionaries();
  library->closeDatabase();
  EXPECT_TRUE(contentsOfTree(library.path()) == before);
}

TEST(AlbumCaches, KeepNothingThatAFailedReadGave) {
  sample::Library records = fourPhotos();
  records.version(1).imageDate = Date(100);
  records.version(4).imageDate = Date(400);
  auto& stored = records.addAlbum("Kept", {1, 4});
  stored.viewData = Dictionary{{"grid", Dictionary{{"size", 3}}}};
  const OpenLibrary library(records);
  const auto album = albumIn(library, stored.uuid);
  // Takes the suffix of the present and of the wanted column names: ("", "Lost") makes the reads
  // fail and ("Lost", "") mends them.
  const auto renameColumns = [&](std::string_view from, std::string_view to) {
    library.execute("Library.cvdb",
                    fmt::format("alter table LXVersion rename column imageDate{0} to imageDate{1};"
                                "alter table LXAlbum rename column viewData{0} to viewData{1}",
                                from, to));
  };

  renameColumns("", "Lost");
  // A failed read falls back on the album's creation date for both ends.
  EXPECT_EQ(album->imageDateRange(), (LXAlbum::ImageDateRange{album->createDate(), album->createDate()}));
  EXPECT_TRUE(album->valueForKey_forIdentifier("size", "grid").isNull());
  renameColumns("Lost", "");
  // Had the fallback been cached, the same album object would still give it here.
  EXPECT_EQ(album->imageDateRange(), (LXAlbum::ImageDateRange{Date(100), Date(400)}));
  EXPECT_EQ(album->valueForKey_forIdentifier("size", "grid"), 3);
}

TEST(AlbumCaches, KeepNoSelectionOrSearchAreaThatAFailedReadGave) {
  sample::Library records = fourPhotos();
  const std::string project = records.addProject("Rome").uuid;
  records.addPhoto("five", project);
  const std::string selecting = records.addAlbum("Selecting", {1}).uuid;
  sample::Album& local = records.addSmartAlbum("Local", threeStars(), project);
  local.queryFolderUuid = project;
  // Version 4 is the smart album's member too, which without the stored index is read from the rows.
  const OpenLibrary library(
      records,
      "update LXAlbum set selectedVersionIds = (select ridIndex from LXVersion_RidIndexes "
      "where indexName = 'mainRating' and value = 'all');"
      "drop table LXAlbumVersion_RidIndexes;"
      "insert into LXAlbumVersion (versionId, albumId) "
      "select 4, modelId from LXAlbum where name = 'Local'");
  // The script stored the index of all versions as this album's selection, hence the ids 1 to 5
  // further down.
  const auto selection = albumIn(library, selecting);
  const auto area = albumIn(library, local.uuid);
  const auto renameColumns = [&](std::string_view from, std::string_view to) {
    library.execute(
        "Library.cvdb",
        fmt::format("alter table LXAlbum rename column selectedVersionIds{0} to selectedVersionIds{1};"
                    "alter table LXAlbumVersion rename column versionId{0} to versionId{1}",
                    from, to));
  };

  renameColumns("", "Lost");
  EXPECT_EQ(selection->selectedVersionIds(), QdRidList());
  // Only half of the area can be read at this point: version 5 from the project, but not the
  // member 4. The area must not be cached in that state, even though caching was asked for.
  area->cacheSearchArea();
  EXPECT_EQ(area->versionIdsInAlbumSearchArea(), QdRidList{5});
  renameColumns("Lost", "");
  EXPECT_EQ(selection->selectedVersionIds(), (QdRidList{1, 2, 3, 4, 5}));
  EXPECT_EQ(area->versionIdsInAlbumSearchArea(), (QdRidList{4, 5}));
  // Now the whole area was read and is kept, so the same failure no longer changes the answer.
  area->cacheSearchArea();
  renameColumns("", "Lost");
  EXPECT_EQ(area->versionIdsInAlbumSearchArea(), (QdRidList{4, 5}));
}

TEST(AlbumViewStorage, CleaningDropsOnlyWhatItEmptied) {
  const Dictionary expanded{{"expandedState", 1}};
  // "emptied" loses its last entries to the cleaning and goes with them, while "empty" was so
  // before and stays. In "kept" the size survives, and so does the dictionary around it.
  Dictionary settings{
      {"LXSorting", 1},
      {"emptied", Dictionary{{"albumStackPick", 1}, {"LXGridView", expanded}}},
      {"empty", Dictionary()},
      {"kept", Dictionary{{"LXSorting", 1}, {"LXGridView", Dictionary{{"expandedState", 1}, {"size", 2}}}}}};
  LXAlbum::cleanViewDictionary(settings);
  EXPECT_EQ(settings, (Dictionary{{"empty", Dictionary()},
                                  {"kept", Dictionary{{"LXGridView", Dictionary{{"size", 2}}}}}}));
}

TEST(Album, HeldPastTheCloseItAnswersNothingAndAsksNoOtherLibrary) {
  sample::Library records = fourPhotos();
  const auto& stored = records.addAlbum("Kept", {1, 4});
  const OpenLibrary other(records);
  // The other library holds the same records and is the default. An album that turned to the
  // default after its own library closed would find real answers there and fail the checks below.
  QdDatabase::setDefaultDatabase(other.shared());
  LXAlbum::Ptr album;
  LXFolder::Ptr folder;
  {
    // Closed at the end of this block, while the album and the folder live on outside it.
    const OpenLibrary library(records);
    album = albumIn(library, stored.uuid);
    folder = album->folder();
  }
  // The name was loaded with the album and needs no database; what has to be looked up comes back
  // empty or null.
  EXPECT_EQ(album->name(), "Kept");
  EXPECT_EQ(album->folder(), nullptr);
  EXPECT_EQ(album->versionIdsViaSqlRestrictedToIds(nullptr), QdRidList());
  EXPECT_TRUE(album->customSortOrder()->sortVersionUuids_forAlbum({"version-1"}, *album).empty());
  EXPECT_TRUE(folder->arrangedChildren().empty());
  EXPECT_FALSE(folder->containsAnyProject());
}

TEST(Album, OffersTheDatesOfItsSearchAreaWithoutTheTrash) {
  sample::Library records;
  const std::string project = records.addProject("Rome").uuid;
  records.addPhoto("member").imageDate = Date(100);
  records.addPhoto("in the project", project).imageDate = Date(200);
  records.addPhoto("trashed", project).isInTrash = true;
  const std::string manual = records.addAlbum("Manual", {1, 3}).uuid;
  // No photo here has a rating, yet the album offers dates: they come from the area it searches,
  // not from what its criteria select.
  const std::string everywhere = records.addSmartAlbum("Everywhere", threeStars()).uuid;
  sample::Album& local = records.addSmartAlbum("Local", threeStars(), project);
  local.queryFolderUuid = project;
  const OpenLibrary library(records);

  EXPECT_EQ(albumIn(library, manual)->imageDatesInUse(), Set{Date(100)});
  EXPECT_EQ(albumIn(library, everywhere)->imageDatesInUse(), (Set{Date(100), Date(200)}));

  const auto album = albumIn(library, local.uuid);
  album->cacheSearchArea();
  // The cached area still answers for the project after the query folder has changed to the whole
  // library. It has to be dropped before the new folder takes effect.
  album->cacheQueryFolderUuid(std::string(sample::kLibraryFolder));
  EXPECT_EQ(album->imageDatesInUse(), Set{Date(200)});
  album->uncacheSearchArea();
  EXPECT_EQ(album->imageDatesInUse(), (Set{Date(100), Date(200)}));
}

TEST(Album, ItsQueryFollowsARenamedKeyword) {
  sample::Library records;
  records.addPhoto("old").keywordIds = {records.addKeyword("Old").id};
  records.addPhoto("new").keywordIds = {records.addKeyword("New").id};
  const std::string uuid =
      records.addSmartAlbum("Tagged", sample::query(sample::kAll, {sample::withKeyword("Old")})).uuid;
  const OpenLibrary library(records);

  EXPECT_EQ(contentsOf(library, uuid), Ids{1});
  // Rewrites the keyword inside stored queries. The photos keep their own keywords, so the album
  // moves from version 1 to version 2.
  LXAlbum::updateKeywordArchiveStringFrom_to_inDatabase("Old", "New", library.get());
  EXPECT_EQ(contentsOf(library, uuid), Ids{2});
}

}  // namespace
}  // namespace ombrel::CV2012
