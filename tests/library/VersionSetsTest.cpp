/*
 * Checks how versions and masters are sorted, selected, prefetched and copied. A test fills a
 * sample::Library with records, opens it as an OpenLibrary and asks the models for answers, which
 * idsOf often reduces to row ids. Rows get their ids in the order they are added, counted from 1,
 * so the numbers in the expectations follow from the setup lines. The prefetch tests depend on
 * their order: prefetch first, wait where work may still be queued, and only then create a
 * StatementCounter, so that it sees just the queries of the later reads.
 */
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "sample/StoredQuery.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"
#include "sqlaccess/model/QdUuidMapper.h"
#include "sqlaccess/table/QdRelationshipCache.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"
#include "support/StatementCounter.h"
#include "support/Versions.h"

namespace ombrel::CV2012 {
namespace {

using test::masterOf;
using test::offMainThread;
using test::OpenLibrary;
using test::StatementCounter;
using test::versionOf;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Keeps the order of the models and any duplicates, so ElementsAre on the result checks a sequence
// and UnorderedElementsAre only the membership. Each element is dereferenced, so none may be null.
std::vector<Rid> idsOf(const auto& models) {
  std::vector<Rid> ids;
  for (const auto& model : models) ids.push_back(model->modelId());
  return ids;
}

// Missing values stay at the end in both directions, while the versions that lack them swap places
// among themselves. ISOSpeedRating is 400, none, 100, none, which gives 3, 1, 2, 4 ascending and
// 1, 3, 4, 2 descending.
TEST(VersionSorting, EachKeyPathHasItsOrderAndMissingPropertiesComeLast) {
  sample::Library records;
  for (const char* name : {"b10", "B9", "a", "c"}) records.addPhoto(name);
  records.version(1).exif = {{"ISOSpeedRating", 400}, {"Model", "m10"}};
  records.version(3).exif = {{"ISOSpeedRating", 100}, {"Model", "M9"}};
  records.version(2).keywordIds = {records.addKeyword("b").id, records.addKeyword("c").id};
  records.version(4).keywordIds = {records.addKeyword("A").id};
  records.version(1).rating = 5;
  // Versions 1 and 2 now share a date. The empty key path still has to put them in a fixed order,
  // and it lists B9 (2) before b10 (1).
  records.version(2).imageDate = records.version(1).imageDate;
  // Index 2 is the master of version 3, which therefore leads the ascending CreateDate order and
  // ends the descending one.
  records.masters[2].columns = {{"createDate", 1.0}};
  const OpenLibrary library(records);
  const auto versions = LXVersion::versionsForLibraryFromDatabase(library.get());

  // Both directions are written out because the descending list is not always the ascending one
  // reversed: missing values do not move to the front.
  struct Case {
    std::string keyPath;
    std::vector<Rid> ascending;
    std::vector<Rid> descending;
  };
  // Text is ordered in two ways here. VersionName ignores case and reads digits as a number,
  // giving a, B9, b10, c, while name puts the capital first, giving B9, a, b10, c. An ampersand
  // joins two keys, and in that case the rating of 5 places version 1 last when ascending.
  for (const auto& [keyPath, ascending, descending] : std::vector<Case>{
           {"", {2, 1, 3, 4}, {4, 3, 1, 2}},
           {"exifProperties.ISOSpeedRating", {3, 1, 2, 4}, {1, 3, 4, 2}},
           {"exifProperties.Model", {3, 1, 2, 4}, {1, 3, 4, 2}},
           {"basicProperties.VersionName", {3, 2, 1, 4}, {4, 1, 2, 3}},
           {"name", {2, 3, 1, 4}, {4, 1, 3, 2}},
           {"basicProperties.projectDate&basicProperties.MainRating", {2, 3, 4, 1}, {1, 4, 3, 2}},
           {"basicProperties.CreateDate", {3, 1, 2, 4}, {4, 2, 1, 3}},
           {"iptcProperties.Keywords", {4, 2, 1, 3}, {2, 4, 3, 1}},
           {"allBadges", {1, 3, 4, 2}, {2, 4, 3, 1}},
       }) {
    EXPECT_EQ(idsOf(LXVersion::sortVersions_byKeyPath_ascending(versions, keyPath, true)), ascending)
        << keyPath;
    EXPECT_EQ(idsOf(LXVersion::sortVersions_byKeyPath_ascending(versions, keyPath, false)), descending)
        << keyPath;
  }
}

// Numbers come before text and null comes last: 1, 2.5, NaN, "fast", null gives 4, 2, 5, 1, 3.
// Descending turns the values around but leaves the null of version 3 at the end.
TEST(VersionSorting, KeysOfAnyKindAreLoadedTogetherAndReadOnce) {
  sample::Library records;
  for (const Value& speed : Array{"fast", 2.5, nullptr, 1, 7}) {
    records.addPhoto("p").exif = {{"Speed", speed}};
  }
  const OpenLibrary library(records);
  auto versions = LXVersion::versionsForLibraryFromDatabase(library.get());
  // Version 5 trades its 7 for NaN. NaN is neither less than nor greater than any number, so a
  // plain less-than would not give the sort a consistent order; the expected place is after the
  // numbers and before the text.
  versionOf(library, 5)
      ->receiveExifProperties_kvoNotify({{"Speed", std::numeric_limits<double>::quiet_NaN()}}, false);

  // Created after the versions are fetched, so that only the statements of the sort itself are
  // counted.
  const StatementCounter statements(library->propertyDatabaseManager());
  EXPECT_THAT(idsOf(LXVersion::sortVersions_byKeyPath_ascending(versions, "exifProperties.Speed", true)),
              ElementsAre(4, 2, 5, 1, 3));
  EXPECT_EQ(statements.count(), 3U);

  std::size_t reads = 0;
  // Sorts versions in place, which is why that list is not const. Five reads for five versions
  // show that a key is fetched once and then kept; reading inside the comparison would call the
  // lambda again for each pair compared.
  sortUsingDescriptors(versions,
                       LXVersion::sortDescriptorsForKeyPath_ascending("exifProperties.Speed", false),
                       [&](const auto& version, const SortDescriptor& by) {
                         ++reads;
                         return version->valueForKeyPath(by.key);
                       });
  EXPECT_THAT(idsOf(versions), ElementsAre(1, 5, 2, 4, 3));
  EXPECT_EQ(reads, versions.size());
}

TEST(VersionSorting, ProxyStatesAreLoadedTogether) {
  // Each spelling of the key path gets a library of its own, so the second round cannot profit
  // from states that the first one loaded. One statement for three versions rules out a query per
  // version.
  for (const char* keyPath : {"thumbnailWidth", "imageProxyState.thumbnailWidth"}) {
    sample::Library records;
    for (const int width : {30, 10, 20}) records.addPhoto("p").proxyColumns = {{"thumbnailWidth", width}};
    const OpenLibrary library(records);
    const auto versions = LXVersion::versionsForLibraryFromDatabase(library.get());

    const StatementCounter statements(library->imageProxyDatabaseManager());
    EXPECT_THAT(idsOf(LXVersion::sortVersions_byKeyPath_ascending(versions, keyPath, true)),
                ElementsAre(2, 3, 1));
    EXPECT_EQ(statements.count(), 1U) << keyPath;
  }
}

// Own lies in Quiet and holds versions 1 and 2. The trashed album and the last import hold version
// 1 as well, so the first expectation would turn true if either of them counted as a use.
TEST(VersionSets, OnlyAnAlbumElsewhereThatIsNeitherTrashedNorLastImportIsAUse) {
  sample::Library records;
  const std::string quiet = records.addProject("Quiet").uuid;
  const std::string used = records.addProject("Used").uuid;
  records.addPhoto("1", quiet);
  records.addPhoto("2", used).rating = 3;
  records.addVersionOf(records.version(1)).isInTrash = true;
  const sample::Id own = records.addAlbum("Own", {1, 2}, quiet).id;
  records.addAlbum("Trashed", {1}).isInTrash = true;
  records.album("lastImportAlbum").versionIds = {1};
  const OpenLibrary library(records);
  const auto project = LXFolder::modelForUuid_fromDatabase(quiet, library.get());

  EXPECT_FALSE(LXVersion::versionsInUseOutsideFolder(project.get()));
  // Version 2 lives in Used but also sits in Own, which belongs to Quiet. That is a use outside
  // its own folder, even with both folders selected.
  EXPECT_TRUE(LXVersion::versionsInUseOutsideOfFoldersInSelection(
      {versionOf(library, 1), project, LXFolder::modelForUuid_fromDatabase(used, library.get())}));
  const auto album = LXAlbum::modelForId_fromDatabase(own, library.get());
  // With Own excluded nothing that counts is left for version 1. With no album to exclude, Own
  // itself is the use.
  EXPECT_FALSE(LXVersion::versionsInUseForMasters_outsideAlbum({masterOf(library, 1)}, album.get()));
  EXPECT_TRUE(LXVersion::versionsInUseForMasters_outsideAlbum({masterOf(library, 1)}, nullptr));

  // External means shown by an album of the project while living in another one: version 2 is in
  // Own but belongs to Used.
  EXPECT_THAT(idsOf(LXVersion::versionsExternalToProject(project.get())), ElementsAre(2));
  EXPECT_THAT(idsOf(LXVersion::versionsForProject(project.get())), ElementsAre(1));
  // Version 3 is the trashed second version of master 1, so it appears here and in neither of the
  // lists around it.
  EXPECT_THAT(idsOf(LXVersion::versionsForProjectIgnoringTrash(project.get())), UnorderedElementsAre(1, 3));
  EXPECT_THAT(idsOf(LXVersion::versionsForMasters({masterOf(library, 1)})), ElementsAre(1));

  const auto all = LXVersion::versionsForLibraryFromDatabase(library.get());
  const auto starred =
      LXMultiItemQuery::initWithInfoDictionary(sample::query(sample::kAll, {sample::ratedAtLeast(2)}));
  EXPECT_FALSE(LXVersion::allInSameProject(all));
  EXPECT_THAT(idsOf(LXVersion::versions_passingFilter(all, starred.get())), ElementsAre(2));
  EXPECT_FALSE(versionOf(library, 1)->evaluateFilter(starred.get()));
  // A disabled query lets everything through, so version 1 passes the same filter that has just
  // turned it down.
  starred->setIsEnabled(false);
  EXPECT_TRUE(versionOf(library, 1)->evaluateFilter(starred.get()));
}

TEST(VersionPrefetch, AfterItTheRelationsNeedNoQuery) {
  sample::Library records;
  records.addPhoto("tagged").keywordIds = {records.addKeyword("sea").id};
  records.addPhoto("placed").placeIds = {records.addPlace("Rome", sample::Place::kCity).id};
  const OpenLibrary library(records);
  const auto versions = LXVersion::versionsForLibraryFromDatabase(library.get());

  LXVersion::prefetchRelationships_forObjects({"master", "keywords", "places", "imageProxyState"}, versions);
  // The prefetch may leave work on the background queue. Without the wait, its statements could
  // fall into the counts below, or the reads could come too early and query for themselves.
  library->backgroundActionQueue().waitUntilAllOperationsAreFinished();
  const StatementCounter statements(library->databaseManager());
  const StatementCounter proxyStatements(library->imageProxyDatabaseManager());
  // Asking for the absent relations matters as much as for the present ones: "placed" has no
  // keyword, and learning that must not cost a query either.
  for (const auto& version : versions) {
    EXPECT_TRUE(version->master() && version->imageProxyState());
    EXPECT_EQ(version->hasKeywords(), version->name() == "tagged");
    EXPECT_EQ(version->hasPlaces(), version->name() == "placed");
  }
  EXPECT_EQ(statements.count() + proxyStatements.count(), 0U);
}

TEST(VersionPrefetch, OfTheWholeLibraryKnowsWhoHasNoPlaceButNotWhoHasNoKeyword) {
  sample::Library records;
  records.addPhoto("tagged").keywordIds = {records.addKeyword("sea").id};
  records.addPhoto("placed").placeIds = {records.addPlace("Rome", sample::Place::kCity).id};
  const OpenLibrary library(records);
  // The prefetch below takes no database argument, so it can only reach this library as the
  // default one.
  QdDatabase::setDefaultDatabase(library.shared());

  LXVersion::prefetchAllObjectRelationships({"keywords", "places"});
  library->backgroundActionQueue().waitUntilAllOperationsAreFinished();
  // Version 2 has no keyword and stays unknown to the keyword cache, so a later read has to ask
  // for it. The place cache also remembers that version 1 has none, which leaves nothing to look
  // up.
  EXPECT_EQ(library->keywordIdsForVersionId()->notCachedKeyListForPrimaryKeys(Set{1, 2}), QdRidList{2});
  EXPECT_TRUE(library->placeIdsForVersionId()->notCachedKeyListForPrimaryKeys(Set{1, 2}).isEmpty());
  EXPECT_EQ(versionOf(library, 2)->placeIds(), QdRidList{1});
}

TEST(VersionSets, OnlyTheFirstOfAStackIsItsPick) {
  sample::Library records;
  for (const char* name : {"second", "first", "alone"}) records.addPhoto(name);
  // The order of this list makes the pick, not the order of the ids: version 2, named "first",
  // leads. Version 3 is in no stack and counts as its own pick.
  records.addStack({2, 1});
  const OpenLibrary library(records);
  for (const auto& version : LXVersion::versionsForLibraryFromDatabase(library.get())) {
    EXPECT_EQ(version->isPick(), version->name() != "second") << version->modelId();
  }
}

// Version 1 is in Own and Holder. Other and Bystander contain only version 2, so their counts must
// stay valid when version 1 is hidden.
TEST(VersionSets, HidingMakesTheCountsOfItsOwnContainersStale) {
  sample::Library records;
  const std::string own = records.addProject("Own").uuid;
  const std::string other = records.addProject("Other").uuid;
  records.addPhoto("1", own);
  records.addPhoto("2", other);
  const Rid holder = records.addAlbum("Holder", {1, 2}).id;
  const Rid bystander = records.addAlbum("Bystander", {2}).id;
  const OpenLibrary library(records);

  LXVersion::fixVersionCountsForSetIsHidden({versionOf(library, 1)});
  EXPECT_TRUE(LXFolder::modelForUuid_fromDatabase(own, library.get())->needsVersionCountUpdate());
  EXPECT_FALSE(LXFolder::modelForUuid_fromDatabase(other, library.get())->needsVersionCountUpdate());
  EXPECT_TRUE(LXAlbum::modelForId_fromDatabase(holder, library.get())->needsVersionCountUpdate());
  EXPECT_FALSE(LXAlbum::modelForId_fromDatabase(bystander, library.get())->needsVersionCountUpdate());
}

TEST(MasterPrefetch, AfterItTheRelationsNeedNoQuery) {
  sample::Library records;
  records.addVersionOf(records.addPhoto("raw")).isOriginal = true;
  records.addPhoto("jpeg");
  records.masters[0].importGroupUuid = records.addImportGroup("Roll");
  records.masters[0].volumeUuid = records.addVolume("Disk");
  // The relations are stored as uuids. The photo "raw" brings version-1, the original added to it
  // is version-2, and "jpeg" brings master-2 with version 3.
  records.masters[0].columns = {
      {"alternateMasterUuid", "master-2"}, {"originalVersionUuid", "version-2"}, {"hasNotes", true}};
  records.addRow("LXNote", {{"uuid", "alias"},
                            {"attachedToUuid", "master-1"},
                            {"propertyKey", "fileAliasData"},
                            {"data", Bytes{7}}});
  const OpenLibrary library(records);
  const auto master = masterOf(library, 1);

  // Runs the prefetch on another thread and before the counter exists, so that its own queries are
  // left out of the zero expected below.
  offMainThread([&] {
    LXMaster::prefetchRelationships_forObjects(
        {"originalVersion", "alternateMaster", "importGroup", "fileAliasData"}, {master});
  });
  const StatementCounter statements(library->databaseManager());
  EXPECT_EQ(master->originalVersion()->modelId(), 2U);
  EXPECT_EQ(master->alternateMaster()->modelId(), 2U);
  EXPECT_EQ(master->importGroup()->name(), "Roll");
  EXPECT_TRUE(master->fileAliasDataIsLoaded());
  EXPECT_EQ(statements.count(), 0U);
}

// Version 1 is the plain one, 2 is in the trash and 3 is the original. The same answer has to come
// out for each set of indexes.
TEST(MasterVersions, LeaveOutTheTrashAndTheOriginalWhateverTheIndexes) {
  for (const auto& [indexes, minorVersion, script] : test::kVersionIndexes) {
    SCOPED_TRACE(indexes);
    sample::Library records(minorVersion);
    const sample::Version& first = records.addPhoto("Beach");
    records.addVersionOf(first).isInTrash = true;
    records.addVersionOf(first).isOriginal = true;
    const OpenLibrary library(records, script);
    const auto master = masterOf(library, 1);
    // Below minor version 90 only a cache ties versions to their master.
    master->cacheVersions(LXVersion::modelsFromDatabase_where(library.get(), {}));
    EXPECT_THAT(idsOf(master->versions()), ElementsAre(1));
  }
}

// versions() filters what it returns, while the cache behind it must keep all three ids. If the
// filtered list were stored instead, allVersions() would lose versions 2 and 3.
TEST(MasterVersions, LeavingOutTheTrashAndTheOriginalDoesNotChangeWhatIsKept) {
  sample::Library records;
  const sample::Version& first = records.addPhoto("Beach");
  records.addVersionOf(first).isInTrash = true;
  records.addVersionOf(first).isOriginal = true;
  records.masters[0].columns = {{"originalVersionUuid", "version-3"}};
  records.addPhoto("Rejected").rating = -1;
  const OpenLibrary library(records);
  const auto master = masterOf(library, 1);

  // A null id list stands for all masters, which is why master 2 has its version 4 in the cache
  // without being named.
  LXMaster::prefetchVersionsForMasterIds_fromDatabase(nullptr, library.get());
  EXPECT_EQ(library->versionIdsForMasterId()->foreignKeysForKey(2), Value(Set{4}));
  EXPECT_THAT(idsOf(master->versions()), ElementsAre(1));
  EXPECT_THAT(idsOf(master->allVersions()), ElementsAre(1, 2, 3));
  // Empties the cache so that the second way of prefetching, by relationship name, has to fill it
  // again with the unfiltered set.
  master->clearVersionCache();
  offMainThread([&] { LXMaster::prefetchRelationships_forObjects({"versions"}, {master}); });
  EXPECT_EQ(library->versionIdsForMasterId()->foreignKeysForKey(1), Value(Set{1, 2, 3}));

  EXPECT_EQ(master->originalVersion(), versionOf(library, 3));
  EXPECT_EQ(master->nextAvailableNewVersionName(), "Beach - Version 3");
  // Master 1 has a version in the trash, yet it counts as unrated or better because version 1 is
  // still there. Master 2 has nothing but a version rated -1.
  EXPECT_THAT(LXMaster::unratedOrBetterMasterUuidsForDatabase(library.get()), ElementsAre("master-1"));
  EXPECT_THAT(LXMaster::rejectedOrTrashedMasterUuidsForDatabase(library.get()), ElementsAre("master-2"));
}

// No originalVersionUuid is stored here, so the original must be found among the versions of the
// master, and its uuid follows from it.
TEST(MasterVersions, AnOldLibrarysOriginalIsFoundByItsMaster) {
  sample::Library records(89);
  records.addVersionOf(records.addPhoto("p")).isOriginal = true;
  const OpenLibrary library(records);
  EXPECT_EQ(masterOf(library, 1)->originalVersion(), versionOf(library, 2));
  EXPECT_EQ(masterOf(library, 1)->originalVersionUuid(), "version-2");
}

TEST(MasterVersions, ACopyHasMappedRelationsAndNoVersions) {
  sample::Library records;
  records.masterOf(records.addPhoto("Beach", "old")).isMissing = true;
  const OpenLibrary library(records);
  QdUuidMapper mapper;
  mapper.addMappingForUuid_toUuid("old", "new");

  // The mapper turns the project uuid "old" into "new". File name and missing flag are carried
  // over, but the copy has no row of its own yet.
  auto copy = LXMaster::initWithMaster_database_uuidMapper(*masterOf(library, 1), library.get(), &mapper);
  EXPECT_EQ(copy->projectUuid(), "new");
  EXPECT_EQ(copy->fileName(), "Beach.jpg");
  EXPECT_TRUE(copy->isMissing() && !copy->isPersisted());
  EXPECT_THAT(copy->allVersions(), IsEmpty());
  // Asking the copy for its versions left one entry in the cache, an empty one. It must go when
  // the copy is destroyed, or entries for dead masters would pile up.
  EXPECT_EQ(library->versionIdsForMasterId()->count(), 1U);
  copy.reset();
  EXPECT_EQ(library->versionIdsForMasterId()->count(), 0U);
}

}  // namespace
}  // namespace ombrel::CV2012
