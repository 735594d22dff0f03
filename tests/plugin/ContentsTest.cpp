/*
 * Checks which pictures a group shows, in which order, and which attributes it has once they are
 * fetched. Each test builds a small library in the fixture, where ids count from 1 in the order of
 * adding and the uuids follow as "version-1" and so on, and then asks for a group by its uuid.
 * namesIn() fetches the group's objects and gives their names, and that fetch also changes what
 * group() reports afterwards.
 */
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

using namespace testing;
using Contents = Browsing;

TEST_F(Contents, AlbumsAreSortedByTheirKeyPathInTheirDirection) {
  struct Photo {
    const char* name;
    const char* fileName;
    double date;
    int rating;
    const char* keyword;
  };
  std::vector<sample::Id> ids;
  // The values are chosen to tie: two dates of 100, two pairs of ratings, and a keyword that
  // differs only in case. "B10" after "b2" shows that digits compare as numbers and case does not
  // count.
  for (const Photo& given : {Photo{"IMG_10", "b2", 100, 5, "Zebra"}, Photo{"img_2", "B10", 100, 1, nullptr},
                             Photo{"IMG_3", "a", 300, 1, "acorn"}, Photo{"IMG_1", "c", 200, 5, "zebra"}}) {
    auto& photo = library.addPhoto(given.name);
    photo.columns.set("fileName", given.fileName);
    photo.imageDate = Date(given.date);
    photo.rating = given.rating;
    if (given.keyword) photo.keywordIds = {library.addKeyword(given.keyword).id};
    ids.push_back(photo.id);
  }

  struct Case {
    std::string keyPath;
    bool ascending;
    Names names;
  };
  // Equal ratings or keywords fall back on the date, in the same direction: with rating 5, IMG_1
  // (200) precedes IMG_10 (100) when descending. A picture without a keyword, img_2, comes last
  // both ways.
  std::vector<Case> cases = {
      {"exifProperties.ImageDate", true, {"img_2", "IMG_10", "IMG_1", "IMG_3"}},
      {"exifProperties.ImageDate", false, {"IMG_3", "IMG_1", "IMG_10", "img_2"}},
      {"basicProperties.VersionName", true, {"IMG_1", "img_2", "IMG_3", "IMG_10"}},
      {"basicProperties.MainRating", false, {"IMG_1", "IMG_10", "IMG_3", "img_2"}},
      {"iptcProperties.Keywords", true, {"IMG_3", "IMG_10", "IMG_1", "img_2"}},
      {"iptcProperties.Keywords", false, {"IMG_1", "IMG_10", "IMG_3", "img_2"}},
  };
  // Goes over a copy, because push_back may move the elements of the vector being walked. No
  // picture is given a project, so the added first key sets none apart and the expected order
  // stays.
  for (Case byProject : std::vector(cases)) {
    byProject.keyPath.insert(0, "basicProperties.projectDate&");
    cases.push_back(byProject);
  }
  cases.push_back({"basicProperties.FileName", true, {"IMG_3", "IMG_10", "img_2", "IMG_1"}});
  // An unknown key leaves the pictures in the library's order, and the descending direction does
  // not turn it round.
  cases.push_back({"basicProperties.Unheard", false, {"IMG_10", "img_2", "IMG_3", "IMG_1"}});

  Names albums;
  for (const Case& sorted : cases) {
    auto& album = library.addAlbum("Album", ids);
    album.sortKeyPath = sorted.keyPath;
    album.sortAscending = sorted.ascending;
    albums.push_back(album.uuid);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(namesIn(albums[i]), cases[i].names) << cases[i].keyPath;
  }
}

TEST_F(Contents, ACustomOrderHoldsInAlbumsAndProjects) {
  const auto& project = library.addProject("Rome");
  for (const char* name : {"a", "b", "c", "unlisted"}) library.addPhoto(name, project.uuid);
  auto& album = library.addAlbum("Best", {1, 2, 3, 4});
  // A project keeps its sorting in its implicit album, so the order is stored under that album's
  // uuid, while the pictures are asked for by the project's.
  for (sample::Album* sorted : {&album, &library.album(project.implicitAlbumUuid)}) {
    sorted->sortKeyPath = "custom.default";
    // "gone" matches no picture and is passed over; the picture that the order does not mention
    // follows at the end.
    library.addCustomOrder(sorted->uuid, {"version-3", "gone", "version-1", "version-2"});
  }
  EXPECT_THAT(namesIn(album.uuid), ElementsAre("c", "a", "b", "unlisted"));
  EXPECT_THAT(namesIn(project.uuid), ElementsAre("c", "a", "b", "unlisted"));
}

TEST_F(Contents, AFolderThatCannotBeSortedHoldsEachPictureOnceInTheLibrarysOrder) {
  const auto& trips = library.addFolder("Trips");
  library.album(trips.implicitAlbumUuid).sortKeyPath = "basicProperties.Unheard";
  const auto a = library.addPhoto("a").id;
  const auto b = library.addPhoto("b").id;
  const auto c = library.addPhoto("c").id;
  // Picture b is in both albums and must appear once. Following the albums in turn would give b,
  // c, a, so the expected a, b, c can only be the library's order.
  library.addAlbum("Late", {b, c}, trips.uuid);
  library.addAlbum("Early", {a, b}, trips.uuid);
  EXPECT_THAT(namesIn(trips.uuid), ElementsAre("a", "b", "c"));
}

TEST_F(Contents, AStackIsShownByItsPickExceptInTheUsersSmartAlbums) {
  const std::string project = library.addProject("Rome").uuid;
  for (const char* name : {"first", "pick", "third"}) library.addPhoto(name, project);
  // The first id is the pick, here the second picture, not the lowest id.
  const std::string stack = library.addStack({2, 1, 3});
  const std::string plain = library.addAlbum("Plain", {1, 2, 3}).uuid;
  const std::string picky = library.addAlbum("Picky", {1, 2, 3}).uuid;
  // A pick made for one album overrides the stack's own there and nowhere else: Picky shows
  // "third" while Plain still shows "pick".
  library.addAlbumPick(stack, picky, "version-3");
  const std::string smart =
      library.addSmartAlbum("Smart", sample::query(sample::kAll, {sample::ratedAtLeast(0)})).uuid;

  for (const std::string& id : {plain, project, std::string("allPhotosAlbum")}) {
    EXPECT_THAT(namesIn(id), ElementsAre("pick")) << id;
  }
  EXPECT_THAT(namesIn(picky), ElementsAre("third"));
  EXPECT_THAT(namesIn(smart), ElementsAre("first", "pick", "third"));
}

TEST_F(Contents, AttributesFollowFromTheObjectsOnceTheyAreFetched) {
  library.addPhoto("a");
  library.addPhoto("b");
  library.addPhoto("hidden").isHidden = true;
  auto& album = library.addAlbum("Best", {1, 2, 3});
  album.columns.set("posterVersionUuid", "version-2");
  auto& hiddenPoster = library.addAlbum("Other", {1, 2, 3});
  hiddenPoster.columns.set("posterVersionUuid", "version-3");

  // Before a fetch the group knows only its modelId, so this must be checked ahead of the first
  // namesIn() for the album.
  EXPECT_EQ(Value(group(album.uuid)->attributes()), Value(Dictionary{{"modelId", album.id}}));
  // Called for the fetch alone; the names are not needed. Afterwards the key list and the count
  // leave out the hidden third picture, giving 2 and not 3.
  namesIn(album.uuid);
  EXPECT_EQ(Value(group(album.uuid)->attributes()), Value(Dictionary{
                                                        {"modelId", album.id},
                                                        {OMCorvelAlbumIDKey, album.uuid},
                                                        {OMCorvelAlbumNameKey, "Best"},
                                                        {OMCorvelAlbumTypeKey, 1},
                                                        {OMCorvelKeyListKey, Array{"version-1", "version-2"}},
                                                        {OMCorvelParentKey, sample::kTopLevelAlbums},
                                                        {OMCorvelPhotoCountKey, 2},
                                                        {OMCorvelProjectKeyPhotoKey, "version-2"},
                                                    }));
  namesIn(hiddenPoster.uuid);
  // The chosen poster is hidden, so the first picture shown stands in for it.
  EXPECT_EQ(group(hiddenPoster.uuid)->attributeForKey(OMCorvelProjectKeyPhotoKey), "version-1");
}

}  // namespace
}  // namespace ombrel::test
