/*
 * The tests fill a pasteboard in one of two ways and check what the plugin rebuilds from it.
 * Either the plugin writes groups or objects of a sample library, or a test puts hand-made album,
 * photo and project dictionaries there, mostly through the fixture's paste. Where flatten runs
 * between writing and reading, only what survives as a property list can reach the reader. Whether
 * the library has been loaded matters too, since a folder then gathers its objects by another
 * rule.
 */
#include <map>
#include <set>

#include <fmt/format.h>

#include "platform/values/PropertyList.h"
#include "sample/Generate.h"
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

using namespace testing;

// As album dictionaries carry them.
enum Type {
  kAlbum = 1,
  kProject = 4,
  kLibraryFolder = 5,
  kFolder = 6,
  kProjectFolder = 7,
  kAllPhotos = 94,
  kAllProjects = 97,
  kRoot = 98,
  kMaster = 99
};

// The id and parent are untyped because real lists mix numbers and strings: below, an album whose
// parent is "11" belongs to the project whose id is the number 11. No name is set.
Value album(Type type, Value id, Value parent, Array keys = {}) {
  return Dictionary{{OMCorvelAlbumTypeKey, type},
                    {OMCorvelAlbumIDKey, id},
                    {OMCorvelParentKey, parent},
                    {OMCorvelKeyListKey, keys}};
}

// The fraction in 12.75 is there to be lost: the object read back is expected to have Date(12).
// The type is a Value so that a test can pass one that is no string.
Value photo(const char* name, Value type = "Image") {
  return Dictionary{
      {OMCorvelCaptionKey, name}, {OMMediaTypeKey, type}, {OMCorvelModDateAsTimerIntervalKey, 12.75}};
}

// The pasteboard belongs to the fixture and not to the plugin, so a test can change its contents
// between a write and a read without the plugin taking part.
class Pasteboard : public Browsing {
 protected:
  void put(std::string_view type, Value contents) {
    pasteboard.addTypes_owner({type}, nullptr);
    pasteboard.setPropertyList_forType(std::move(contents), type);
  }
  // As on the way to another process and back.
  void flatten() {
    // Going through XML text cuts any tie to the objects that were written, so a value that only
    // works by sharing memory with the writer would be missed here.
    for (const std::string& type : pasteboard.types()) {
      const std::string xml = propertyListXml(pasteboard.propertyListForType(type).value()).value();
      put(type, parsePropertyList(bytesOf(xml)).value());
    }
  }
  // The photos are the same for all callers, so the keys "1" to "5" in an album refer to the list
  // below. An answer of nullopt makes value() throw and fails the test, so an empty result has to
  // be an empty list.
  OMMediaGroups paste(Value albums, Value projects = {}) {
    put("CorvelFolderDataPboardType", Dictionary{{OMCorvelListOfAlbumsKey, albums},
                                                 {OMCorvelMasterImageListKey, photos},
                                                 {OMCorvelProjectListKey, projects}});
    return plugin().mediaGroupsFromPasteboard(pasteboard).value();
  }

  OMPasteboard pasteboard;
  // Only "1" to "4" can become objects. "4" has a number for its media type and "5" is not a
  // dictionary, which shows how far a malformed entry is tolerated.
  const Dictionary photos = {{"1", photo("one")},
                             {"2", photo("two", "Audio")},
                             {"3", photo("three", "Movie")},
                             {"4", photo("four", 7)},
                             {"5", "no dictionary"}};
};

// The original object is taken before the unmount and the flattening, so that the paths rebuilt
// from the pasteboard can be compared with those the library gave.
TEST_F(Pasteboard, GroupsThatWereNeverFetchedComeBackWithNamesOrderAndPaths) {
  const std::string trips = library.addFolder("Trips").uuid;
  for (const char* name : {"a", "b", "c"}) library.addPhoto(name);
  auto& best = library.addAlbum("***Best", {1, 2, 3}, trips);
  best.sortAscending = false;
  ASSERT_TRUE(
      plugin().writeMediaGroups_toPasteboard({group(best.uuid), group(trips), group("Corvel")}, pasteboard));
  EXPECT_THAT(pasteboard.types(),
              ElementsAre(OMGroupIDsPboardType, "AlbumDataListPboardType", "CorvelFolderDataPboardType"));
  // Folder data is answered as groups only; asked for objects, the plugin gives nullopt rather
  // than the pictures inside the groups.
  EXPECT_EQ(plugin().mediaObjectsFromPasteboard(pasteboard), std::nullopt);
  const auto original = object(library.version(3));
  host->volumeWillUnmount("/");
  flatten();

  const OMMediaGroups groups = plugin().mediaGroupsFromPasteboard(pasteboard).value();
  ASSERT_THAT(namesOf(groups), ElementsAre("★★★Best", "Trips", "Corvel"));
  EXPECT_EQ(groups[0]->typeIdentifier(), OMCorvelUserAlbumTypeIdentifier);
  // These are pointer comparisons: the child of Trips must be the very group at the front of the
  // list, not a second one with the same id.
  EXPECT_THAT(groups[1]->childGroups(), ElementsAre(groups[0]));
  EXPECT_THAT(groups[2]->childGroups(), Not(Contains(groups[2])));  // The root is its own parent.
  // The album holds a, b, c and sorts descending, so the reversed order must have travelled with
  // it.
  ASSERT_THAT(namesOf(groups[0]->mediaObjects()), ElementsAre("c", "b", "a"));
  EXPECT_EQ(groups[0]->mediaObjects()[0]->path(), original->path());
  EXPECT_EQ(groups[0]->mediaObjects()[0]->thumbnailPath(), original->thumbnailPath());
}

TEST_F(Pasteboard, EachTypeComesBackFromItsNumberAndTheUnnumberedOnesAsUnknown) {
  library = sample::demoLibrary();
  ASSERT_NE(load(), nullptr);
  const OMMediaGroups groups = plugin().mediaGroups();
  ASSERT_TRUE(plugin().writeMediaGroups_toPasteboard(groups, pasteboard));
  flatten();
  std::map<std::string, std::string> rebuiltTypes;
  const OMMediaGroups rebuilt = plugin().mediaGroupsFromPasteboard(pasteboard).value();
  for (const auto& group : rebuilt) {
    rebuiltTypes.emplace(group->groupID(), group->typeIdentifier());
  }
  // These types have no number to travel as, so a group of one of them is expected back with the
  // unknown type. The loop below expects the type itself for those not listed.
  constexpr std::string_view kUnnumbered[] = {
      OMCorvelMonthAlbumTypeIdentifier,      OMCorvelLastImportAlbumTypeIdentifier,
      OMCorvelTideFeedAlbumTypeIdentifier,   OMCorvelLastViewedEventAlbumTypeIdentifier,
      OMCorvelAudioAlbumTypeIdentifier,      OMCorvelPlacesCountryAlbumTypeIdentifier,
      OMCorvelPlacesCityAlbumTypeIdentifier, OMCorvelPlacesProvinceAlbumTypeIdentifier,
      OMCorvelProjectSmugMugTypeIdentifier,  OMCorvelPlacesPointOfInterestAlbumTypeIdentifier,
      OMCorvelAlbumSmugMugTypeIdentifier,    OMTavrinSubscribedAlbumTypeIdentifier,
  };
  // The loop skips groups, so it could pass without comparing much. The types it did compare are
  // collected, and the check after it demands one unnumbered type, the city, and three numbered
  // ones.
  std::set<std::string> checked;
  for (const auto& group : groups) {
    const auto type = rebuiltTypes.find(group->groupID());
    // The root carries its own number rather than one less 500, and account groups carry no attributes.
    if (group == groups.front() || type == rebuiltTypes.end()) continue;
    const bool isNumbered = std::ranges::count(kUnnumbered, group->typeIdentifier()) == 0;
    EXPECT_EQ(type->second, isNumbered ? group->typeIdentifier() : OMUnknownGroupTypeIdentifier)
        << group->groupID();
    checked.insert(group->typeIdentifier());
  }
  RecordProperty("types", static_cast<int>(checked.size()));
  EXPECT_THAT(checked,
              IsSupersetOf({OMCorvelPlacesCityAlbumTypeIdentifier, OMCorvelFacesAlbumTypeIdentifier,
                            OMCorvelUserSmartAlbumTypeIdentifier, OMCorvelProjectAlbumTypeIdentifier}));

  // As numbers less 500: those of the host's own kinds, and some beyond both ends of the table.
  const std::pair<int, std::string_view> kNumbers[] = {
      {-499, OMFolderGroupTypeIdentifier},
      {-498, OMFolderGroupTypeIdentifier},
      {-497, OMSmartFolderGroupTypeIdentifier},
      {-496, OMFolderRootGroupTypeIdentifier},
      {-500, OMUnknownGroupTypeIdentifier},
      {-495, OMUnknownGroupTypeIdentifier},
      {22, OMCorvelPlacesAlbumTypeIdentifier},
      {23, OMUnknownGroupTypeIdentifier},
      {92, OMCorvelTopLevelLibraryAlbumTypeIdentifier},
      {100, OMUnknownGroupTypeIdentifier},
  };
  Array albums;
  // With nothing but a type, an album still yields a group, and the groups keep the order of the
  // input, which lets the loop below compare by index. For example, -499 stands for 1 less 500 and
  // is a folder, while -500 and -495, on either side of the host's four, are unknown.
  for (const auto& [number, type] : kNumbers) albums.push_back(Dictionary{{OMCorvelAlbumTypeKey, number}});
  const OMMediaGroups pasted = paste(albums);
  ASSERT_THAT(pasted, SizeIs(std::size(kNumbers)));
  for (std::size_t i = 0; i < pasted.size(); ++i) {
    EXPECT_EQ(pasted[i]->typeIdentifier(), kNumbers[i].second) << kNumbers[i].first;
  }
}

// A group whose objects could not be read would go as an album with fewer pictures, or none.
TEST_F(Pasteboard, GroupsOfWhichOneCouldNotBeFetchedLeaveTheAnswerToTheHost) {
  library.addPhoto("a");
  const std::string good = library.addAlbum("Good", {1}).uuid;
  const std::string bad =
      library.addSmartAlbum("Bad", sample::query(sample::kAll, {sample::ratedAtLeast(1)})).uuid;
  sample::execute(writeLibrary(), "Library.cvdb",
                  fmt::format("update LXAlbum set queryData = x'00ff' where uuid = '{}'", bad));
  // The good album alone does produce folder data. That makes its absence below the work of the
  // unreadable album.
  ASSERT_TRUE(plugin().writeMediaGroups_toPasteboard({group(good)}, pasteboard));
  ASSERT_THAT(pasteboard.types(), Contains("CorvelFolderDataPboardType"));

  // A fresh pasteboard, because the types of the first write would otherwise still be on the old
  // one. The write reports success, yet only the group ids are there: one unreadable group
  // withholds the data of the good one as well.
  OMPasteboard failed;
  EXPECT_TRUE(plugin().writeMediaGroups_toPasteboard({group(good), group(bad)}, failed));
  EXPECT_FALSE(group(bad)->isLoaded());
  EXPECT_THAT(failed.types(), ElementsAre(OMGroupIDsPboardType));
}

TEST_F(Pasteboard, ObjectsComeBackInTheOrderOfTheirIDsAndSoundsAsPictures) {
  const Array kTypes = {"AlbumDataListPboardType", "ImageDataListPboardType", "CorvelImageDataPboardType",
                        "CorvelFolderDataPboardType"};
  // The parentheses matter: they make an array of one element, which is itself the array of four
  // types.
  EXPECT_EQ(Value(plugin().supportedPasteboardTypes()), Value(Array(1, kTypes)));
  // With nothing to write, both calls answer false and must not declare a type.
  EXPECT_FALSE(plugin().writeMediaObjects_toPasteboard({}, pasteboard));
  EXPECT_FALSE(plugin().writeMediaGroups_toPasteboard({}, pasteboard));
  EXPECT_THAT(pasteboard.types(), IsEmpty());

  put("CorvelImageDataPboardType", photos);
  const OMMediaObjects objects = plugin().mediaObjectsFromPasteboard(pasteboard).value();
  ASSERT_THAT(namesOf(objects), ElementsAre("one", "two", "three", "four"));
  // "two" is declared as audio but comes back as an image on this path. In pasted groups it stays
  // audio, as the test of a whole library shows.
  EXPECT_EQ(objects[1]->mediaType(), OMMediaType::kImage);
  EXPECT_EQ(objects[2]->mediaType(), OMMediaType::kMovie);
  EXPECT_EQ(objects[0]->modificationDate(), Date(12));
}

// The library stays loaded here, so the dropped objects can be compared with the live ones, down
// to their source properties.
TEST_F(Pasteboard, DraggedObjectsCanBeDroppedBack) {
  const auto& first = library.addPhoto("a");
  const auto& second = library.addPhoto("b");
  ASSERT_TRUE(plugin().writeMediaObjects_toPasteboard({object(first), object(second)}, pasteboard));
  flatten();
  const OMMediaObjects objects = plugin().mediaObjectsFromPasteboard(pasteboard).value();
  ASSERT_THAT(namesOf(objects), ElementsAre("a", "b"));
  EXPECT_EQ(objects[1]->path(), object(second)->path());
  EXPECT_EQ(objects[1]->sourceProperties(), object(second)->sourceProperties());
}

// The input is deliberately out of order and the root is its own parent. The master album becomes
// no group; its keys 3, 2, 4 supply the photos album, where "4", the one with a number for its
// media type, does not appear.
TEST_F(Pasteboard, AWholeLibraryIsPutTogetherByType) {
  load();
  const OMMediaGroups groups = paste(
      Array{album(kFolder, 10, "root"), album(kRoot, "root", "root"),
            album(kMaster, "master", "root", {"3", "2", "4"}), album(kAllPhotos, "photos", "root"),
            album(kLibraryFolder, "library", "root"), album(kAllProjects, "projects", "root", {"1"}),
            album(kProject, 11, 10, {"2", "1"}), album(kAlbum, 12, "11", {"1", "3"})},
      Array{Dictionary{{OMCorvelProjectAlbumIDKey, 11}}, Dictionary{{OMCorvelProjectAlbumIDKey, "absent"}},
            Dictionary{{OMCorvelProjectAlbumIDKey, 12}, {OMCorvelProjectKeyPhotoKey, "3"}}});
  ASSERT_THAT(idsOf(groups), ElementsAre("root", "library", "10", "photos", "projects", "11", "12"));
  EXPECT_THAT(idsOf(groups[0]->childGroups()), ElementsAre("library", "10", "photos", "projects"));
  ASSERT_THAT(namesOf(groups[3]->mediaObjects()), ElementsAre("three", "two"));
  EXPECT_EQ(groups[0]->mediaObjects().at(1)->mediaType(), OMMediaType::kAudio);

  // Folder 10 has no keys of its own. It takes 2, 1 from project 11 and then 1, 3 from album 12
  // inside that project; the second 1 is dropped, which leaves 2, 1, 3 and a count of 3.
  EXPECT_THAT(namesOf(groups[2]->mediaObjects()), ElementsAre("two", "one", "three"));
  EXPECT_EQ(groups[2]->attributeForKey(OMCorvelKeyListKey), Value(Array{"2", "1", "3"}));
  EXPECT_EQ(groups[2]->attributeForKey(OMCorvelPhotoCountKey), Value(3));

  // The children come from the project list, where "absent" matches no album and is passed over.
  // The group shows one key photo for each child instead of its own key "1": project 11 names none
  // and falls back to its first key, "2", and album 12 names "3".
  EXPECT_THAT(idsOf(groups[4]->childGroups()), ElementsAre("11", "12"));
  EXPECT_THAT(namesOf(groups[4]->mediaObjects()), ElementsAre("two", "three"));
  EXPECT_EQ(groups[5]->attributeForKey("KeyPhotoKey"), Value("2"));
}

// Folder 1 takes "three" from project 3, though that lies inside album 2, and leaves out the
// album's own "one". The project folder keeps its own key and does not gather from project 5.
// After a load, as in the test above, a folder includes the albums' pictures too.
TEST_F(Pasteboard, BeforeAnyLoadAFolderGathersItsProjectsOnly) {
  pluginThatHasNeverLoaded();
  const OMMediaGroups groups =
      paste(Array{album(kFolder, 1, "root"), album(kAlbum, 2, 1, {"1"}), album(kProject, 3, 2, {"3"}),
                  album(kProjectFolder, 4, "root", {"2"}), album(kProject, 5, 4, {"1"})});
  EXPECT_THAT(namesOf(groups.at(0)->mediaObjects()), ElementsAre("three"));
  EXPECT_THAT(namesOf(groups.at(3)->mediaObjects()), ElementsAre("two"));
}

TEST_F(Pasteboard, CirclesDepthAndValuesOfTheWrongKindDoNoHarm) {
  load();
  // a and b are each other's parent, and listing "a" as a project closes a longer circle through
  // "all", c and b. Of the keys of c only "1" names a photo, and it must still reach a.
  Array albums = {album(kFolder, "a", "b"),
                  album(kFolder, "b", "a"),
                  album(kAlbum, "c", "b", {"1", Array(), 2.5}),
                  album(kAllProjects, "all", "c"),
                  "no dictionary",
                  Dictionary{{OMCorvelAlbumTypeKey, 1e300},
                             {OMCorvelAlbumNameKey, 3},
                             {OMCorvelAlbumIDKey, Array()},
                             {OMCorvelKeyListKey, "1"}}};
  // Each album has the next one as its parent, so following parents or children by recursion would
  // nest 30,000 calls.
  constexpr int kDepth = 30'000;
  for (int id = 0; id < kDepth; ++id) albums.push_back(album(kAlbum, id, id + 1));

  OMMediaGroups groups = paste(albums, Array{Dictionary{{OMCorvelProjectAlbumIDKey, "a"}},
                                             Dictionary{{OMCorvelProjectAlbumIDKey, "all"}}, 1});
  // Six albums come before the chain, and the string among them yields no group, hence five.
  ASSERT_THAT(groups, SizeIs(5 + kDepth));
  EXPECT_THAT(namesOf(groups[0]->mediaObjects()), ElementsAre("one"));
  EXPECT_EQ(groups[4]->name(), std::nullopt);
  // Groups in a circle that owned one another would never be freed. Once the list is cleared, all
  // must have expired, so neither the links between them nor the plugin may keep one alive.
  const std::vector<std::weak_ptr<OMMediaGroup>> watched(groups.begin(), groups.end());
  groups.clear();
  EXPECT_TRUE(std::ranges::all_of(watched, &std::weak_ptr<OMMediaGroup>::expired));

  EXPECT_THAT(paste("no array"), IsEmpty());
}

TEST_F(Pasteboard, AValueNestedDeeperThanAnyFileHoldsDoesNoHarm) {
  Value nested = "bottom";
  // Unlike the deep chain of albums, the depth here is inside one attribute, where copying or
  // freeing the value by plain recursion would go 100,000 levels down.
  for (int level = 0; level < 100'000; ++level) nested = Array{nested};
  Dictionary attributes = *album(kAlbum, "deep", "LibraryFolder").asDictionary();
  attributes.set("nested", nested);
  const OMMediaGroups groups = paste(Array{attributes});
  ASSERT_THAT(groups, SizeIs(1));
  EXPECT_EQ(groups[0]->groupID(), "deep");
}

}  // namespace
}  // namespace ombrel::test
