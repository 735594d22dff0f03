/*
 * Searches containers by text and works out which versions, places and values an album or folder
 * covers. Each test fills sample records, opens them as a library and compares sets of ids or
 * uuids with those of the records. The first two tests look for folders and albums by text or by
 * an SQL condition. The others share a fixture of four photos, whose ids show at a glance which of
 * them an area takes in. Records have to be complete before the library is opened from them.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Place/LXPlace.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "queries/LXQuerySearchArea.h"
#include "sample/StoredQuery.h"
#include "support/Containers.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using namespace test;
using testing::ElementsAre;

TEST(ContainerSearch, AFolderMatchesByNameNoteFaceOrPlace) {
  sample::Library records;
  const auto& named = records.addProject("Rene\u0301e 100%");
  // This one is here for the search for "100%": were the percent sign a wildcard, "1000" would
  // match as well.
  const auto& noted = records.addProject("Noted 1000");
  records.addProjectNote(noted.uuid, "with Rene\u0301e");
  const auto& withFace = records.addProject("Face");
  records.addPhoto("face", withFace.uuid).faces = {{.faceKey = records.addPerson("Rene\u0301e").faceKey}};
  const auto& withPlace = records.addProject("Place");
  auto& place = records.addPlace("Lac Rene\u0301e", sample::Place::kCity);
  place.names = {{"en", place.name}};
  records.addPhoto("place", withPlace.uuid).placeIds = {place.id};
  records.addProject("Rene\u0301e hidden").isHidden = true;
  records.addProject("Rene\u0301e trashed").isInTrash = true;
  const OpenLibrary library(records);

  const Set all = LXFolder::uuidsForModels(LXFolder::allFoldersFromDatabase(library.get()));
  const auto matching = [&](std::string_view text) {
    return LXFolder::folderUuidsHavingAnyText_inFolderUuids_fromDatabase(text, all, library.get());
  };
  // The text is in lower case with a composed accent, while the records have a capital and a
  // combining accent. Each of the four projects is found in a different way, and the hidden and
  // trashed ones are left out.
  EXPECT_EQ(matching("ren\u00e9e"), (Set{named.uuid, noted.uuid, withFace.uuid, withPlace.uuid}));
  EXPECT_EQ(matching("100%"), Set{named.uuid});
  EXPECT_EQ(matching("Projects"), Set());
}

TEST(ContainerSearch, MatchesComeWithTheirContentsAndAncestors) {
  sample::Library records;
  auto& travel = records.addFolder("Travel");
  travel.columns = {{"isFavorite", true}};
  const auto& rome = records.addProject("Rome", travel.uuid);
  auto& album = records.addAlbum("Travel light");
  album.columns = {{"isFavorite", true}};
  records.addAlbum("Travel hidden").isHidden = true;
  records.addAlbum("Other");
  const OpenLibrary library(records);

  // Travel brings in Rome below it, the implicit albums of both, and the two folders above it. The
  // album "Travel light" brings in the top level albums folder that holds it.
  const Set expected{
      sample::kLibraryFolder, sample::kAllProjects,    travel.uuid, travel.implicitAlbumUuid, rome.uuid,
      rome.implicitAlbumUuid, sample::kTopLevelAlbums, album.uuid};
  EXPECT_EQ(LXFolder::containerUuidsHavingAnyText_fromDatabase("travel", library.get()), expected);
  // The condition picks the same folder and album as the text does, so the same set has to come
  // out.
  EXPECT_EQ(LXFolder::containerUuidsFromDatabase_where(library.get(), "isFavorite=1"), expected);
  EXPECT_EQ(LXFolder::containerUuidsHavingAnyText_fromDatabase("nowhere", library.get()), Set());
  // An empty text narrows nothing: the count is that of all recorded folders and albums, the
  // hidden one included.
  EXPECT_EQ(LXFolder::containerUuidsHavingAnyText_fromDatabase("", library.get()).size(),
            records.folders.size() + records.albums.size());
}

// Versions 1 and 2 (trashed) are in a project under a folder, 3 is in an album there, and 4 is elsewhere.
class SearchAreas : public testing::Test {
 protected:
  // The members below are initialized before this body runs, so the project exists by now. The
  // album lists version 3 in advance; "three" gets that id as the third photo added.
  SearchAreas() {
    records.addPhoto("one", project.uuid);
    records.addPhoto("two", project.uuid).isInTrash = true;
    records.addPhoto("three");
    records.addPhoto("four");
  }

  // The order of declaration matters: the references below point into these records, and the
  // project and the album need the uuid of the folder before them.
  sample::Library records;
  const sample::Folder& top = records.addFolder("Top");
  const sample::Folder& project = records.addProject("Rome", top.uuid);
  const sample::Album& manual = records.addAlbum("Manual", {3}, top.uuid);
};

TEST_F(SearchAreas, TheQuerySearchAreaOfEachKindOfAlbum) {
  const auto& smart = records.addSmartAlbum("Smart", {}, top.uuid);
  auto& withoutFolder = records.addAlbum("Has a query", {4});
  withoutFolder.query = sample::query(sample::kAll, {sample::flagged()});
  const OpenLibrary library(records);
  const auto areaOf = [&](std::string_view uuid) { return LXQuerySearchArea(albumIn(library, uuid)); };

  // Trashed version 2 still counts as part of an area. The smart album covers the whole library
  // although it lies in Top, and the album with both a query and a listed version covers nothing.
  const std::pair<std::string, QdRidList> cases[] = {
      {manual.uuid, {3}},
      {project.implicitAlbumUuid, {1, 2}},
      {top.implicitAlbumUuid, {1, 2, 3}},
      {smart.uuid, {1, 2, 3, 4}},
      {records.folder(sample::kTopLevelAlbums).implicitAlbumUuid, {1, 2, 3, 4}},
      {withoutFolder.uuid, {}},
  };
  for (const auto& [uuid, expected] : cases) {
    const LXQuerySearchArea area = areaOf(uuid);
    EXPECT_EQ(area.versionIdsInSearchArea(), expected) << uuid;
    // Asking about the versions one at a time has to agree with the list of ids.
    for (const auto& version : LXVersion::modelsFromDatabase_where(library.get(), {})) {
      EXPECT_EQ(area.searchAreaContainsVersion(version.get()), expected.isSet(version->modelId())) << uuid;
    }
  }

  LXQuerySearchArea area = areaOf(top.implicitAlbumUuid);
  EXPECT_EQ(area.albumIds(), (QdRidList{manual.id, smart.id}));
  // Version 1 belongs to the area through its project, yet the filter keeps only 3, which the
  // manual album lists.
  EXPECT_EQ(LXAlbum::filterVersionIds_usingSearchArea_fromDatabase({1, 3, 4}, area, library.get()),
            QdRidList{3});
  // The answer is false while the area already worked out still stands, and true once a project
  // has been taken out of it.
  EXPECT_FALSE(area.determineSearchArea());
  area.removeProjectUuid(project.uuid);
  EXPECT_TRUE(area.determineSearchArea());
}

TEST_F(SearchAreas, PlacesAndValuesComeFromTheAreaWithoutTheTrash) {
  const sample::Id parent = records.addKeyword("All").id;
  // Each version gets its own place, keyword, label and import group, so a value in an answer
  // tells which version it came from.
  for (auto& version : records.versions) {
    version.placeIds = {records.addPlace(version.name, sample::Place::kCity).id};
    version.keywordIds = {records.addKeyword(version.name, parent).id};
    version.colorLabel = static_cast<int>(version.id);
    records.masterOf(version).importGroupUuid = records.addImportGroup(version.name);
  }
  const OpenLibrary library(records);
  const auto folder = folderIn(library, top.uuid);
  const auto album = folder->implicitAlbum();
  const auto everything = LXAlbum::allPhotosAlbumFromDatabase(library.get());

  EXPECT_EQ(LXPlace::modelIdListForModels(folder->allPlacesForContainer()), (QdRidList{1, 3}));
  EXPECT_EQ(folder->versionIdsForPlaceIdForContainer(), (ValueMap<QdRidList>{{1, {1}}, {3, {3}}}));
  EXPECT_EQ(album->colorLabelIndexesInUse(), (Set{1, 3}));
  EXPECT_EQ(everything->colorLabelIndexesInUse(), (Set{1, 3, 4}));
  EXPECT_EQ(album->importGroupsInUse(), (Set{"one", "three"}));
  EXPECT_EQ(album->importGroups().size(), 2U);
  // Unlike the labels and keywords of this album, its import groups include that of trashed
  // version 2, which makes four.
  EXPECT_EQ(everything->importGroups().size(), 4U);
  // A keyword is written with its parent after a tab, and the parent is listed too although no
  // version carries it directly.
  EXPECT_THAT(album->keywordsInUse(), ElementsAre("All", "one\tAll", "three\tAll"));
  EXPECT_THAT(everything->keywordsInUse(), ElementsAre("All", "four\tAll", "one\tAll", "three\tAll"));
}

}  // namespace
}  // namespace ombrel::CV2012
