/*
 * Checks the tree of groups that the plugin builds from a library: which groups appear, in what
 * order, with which pictures, and what happens when the database is odd or damaged. Tests describe
 * a library in memory, and the fixture writes and loads it. Cases that the sample cannot describe
 * are made by running SQL on the written file, so there the write comes first and a fresh load
 * follows. Host settings decide whether the TideFeed folder is part of the tree.
 */
#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "platform/files/Files.h"
#include "support/Damage.h"
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

using namespace testing;

const std::string kFlickr = "TVRPublishServiceFlickr";
const std::string kFacebook = "TVRPublishServiceFacebook";
const std::string kSharedStream = "TVRPublishServiceSharedTideFeed";

// Of every group under the root, depth first.
Names idsInTree(const OMMediaGroupRef& root) {
  // The root's own ID is not included. An ID that occurs twice in the tree is listed twice, which
  // is what lets the tests demand Times(1).
  Names ids;
  // A lambda cannot name itself when declared with auto, so the recursion goes through a
  // std::function captured by reference.
  const std::function<void(const OMMediaGroups&)> walk = [&](const OMMediaGroups& groups) {
    for (const auto& each : groups) {
      ids.push_back(each->groupID());
      walk(each->childGroups());
    }
  };
  walk(root->childGroups());
  return ids;
}

// Adds published albums, shared streams and the host's stream settings to the browsing fixture.
// The albums are returned by reference into the sample library, so a test can still alter them
// until the library is written.
class Tree : public Browsing {
 protected:
  // The service and account names stored here decide the group that holds the album: service
  // "TVRPublishServiceFlickr" with account "zoe" ends up under "TVRPublishServiceFlickr_zoe",
  // provided that webAccounts enables the account.
  sample::Album& publish(const char* name, const std::string& service, const char* account,
                         sample::Id photo) {
    auto& album = library.addAlbum(name, {photo}, sample::kPublishedProjects);
    album.type = 7;
    album.columns = {{"serviceName", service}, {"serviceAccountName", account}};
    return album;
  }

  // A shared stream is a published album whose view data nests its settings under the service's
  // name. An empty relationship leaves the state key out, a case that differs from storing 0.
  sample::Album& share(const char* name, Value relationship, sample::Id photo) {
    Dictionary stream = {{"TVRPublishSetSharedTideFeedEmailKey", "ann@example.org"}};
    stream.setIfPresent("TVRPublishSetSharedTideFeedRelationshipStateKey", std::move(relationship));
    auto& album = publish(name, kSharedStream, "ann", photo);
    album.viewData =
        Dictionary{{"TVPublishedAlbum", Dictionary{{"settings", Dictionary{{kSharedStream, stream}}}}}};
    return album;
  }

  // The stream belongs to the library whose databaseUuid the host holds; any other ID leaves the
  // TideFeed folder out. Passing a dictionary replaces both default services rather than adding to
  // them.
  void attachStream(Dictionary services = {{kOwnStreamServiceKey, true}, {kSharedStreamsServiceKey, true}}) {
    host->setTideFeedLibraryId(library.databaseUuid);
    host->setTideFeedEnabledServices(std::move(services));
  }

  Names topLevel() { return idsOf(group("Corvel")->childGroups()); }
};

TEST_F(Tree, TheTopLevelStandsInItsOrder) {
  const std::string album = library.addAlbum("Album").uuid;
  const std::string project = library.addProject("Rome").uuid;
  const std::string loose = library.addAlbum("Loose", {}, sample::kLibraryFolder).uuid;
  // Neither this folder nor the book in it is in the lists expected below.
  library.addFolder("Books", sample::kLibraryFolder).uuid = "TopLevelBooks";
  library.addAlbum("Book", {}, "TopLevelBooks");
  const sample::Id photo = library.addPhoto("Forum", project).id;
  library.addPhoto("streamed", sample::kStreamFolder);
  // The filter bar album takes its name and pictures from the project named here, hence "Rome" and
  // "Forum" below.
  library.addAdminValue("database.Tavrin", "lastEmptyEventUuid", project);
  publish("On Flickr", kFlickr, "zoe", photo);
  publish("On Facebook", kFacebook, "zoe", photo);
  publish("Switched off", kFlickr, "ann", photo);
  const std::string subscribed = publish("Feed", "TVRRSSServiceKey", "feed", photo).uuid;
  // The enabled flag may be a string or a boolean. An empty dictionary does not count as enabled,
  // so ann's account gets no group.
  library.webAccounts = Dictionary{{kFlickr, Dictionary{{"zoe", Dictionary{{"enabled", "YES"}}},
                                                        {"ann", Dictionary{{"enabled", Dictionary()}}}}},
                                   {kFacebook, Dictionary{{"zoe", Dictionary{{"enabled", true}}}}}};

  const Names leading = {"AllProjectsItem",      "allPhotosAlbum",      "peopleAlbum",
                         "allPlacedPhotosAlbum", "eventFilterBarAlbum", "lastNMonthsAlbum",
                         "lastImportAlbum",      "flaggedAlbum",        subscribed};
  const auto then = [&](const Names& rest) {
    Names all = leading;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  // Facebook stands before Flickr although its album was published later.
  EXPECT_EQ(topLevel(), then({loose, project, album, kFacebook + "_zoe", kFlickr + "_zoe"}));
  EXPECT_EQ(group("eventFilterBarAlbum")->name(), "Rome");
  EXPECT_THAT(namesIn("eventFilterBarAlbum"), ElementsAre("Forum"));
  EXPECT_THAT(namesIn(kFlickr + "_zoe"), ElementsAre("Forum"));
  EXPECT_EQ(group(project)->parentID(), "Corvel");
  for (const auto& each : plugin().mediaGroups()) EXPECT_NE(each->icon(), nullptr) << each->groupID();

  attachStream();
  // With the stream attached, the account groups move up to follow TideFeed, ahead of the loose
  // album and the projects.
  EXPECT_EQ(topLevel(),
            then({"LXTidefeedFolder", kFacebook + "_zoe", kFlickr + "_zoe", loose, project, album}));

  // The subscribed albums stand after Flagged, or nowhere.
  std::erase_if(library.albums, [](const sample::Album& each) { return each.uuid == "flaggedAlbum"; });
  // The written library and the host that has loaded it must both go, or the next lookup would
  // still see the flagged album.
  std::filesystem::remove_all(path);
  host = std::make_unique<OMPluginManager>();
  EXPECT_THAT(topLevel(), AllOf(Contains(project), Not(Contains(subscribed))));
}

// The projects and folders under All Projects stand at the top level instead of below it, while
// its provider still yields their pictures. "Earlier" comes first although it was added last,
// because its folder Trips precedes "Later".
TEST_F(Tree, AllProjectsGivesUpItsChildrenInTheirOrderAndKeepsItsObjects) {
  const std::string trips = library.addFolder("Trips").uuid;
  const std::string later = library.addProject("Later").uuid;
  const std::string earlier = library.addProject("Earlier", trips).uuid;
  auto& empty = library.addProject("Empty");
  // Being hidden when empty outweighs being the last event: neither the project nor the filter bar
  // album appears.
  empty.columns.set("isHiddenWhenEmpty", true);
  library.addPhoto("first", earlier);
  library.addPhoto("second", later);
  library.addAdminValue("database.Tavrin", "lastEmptyEventUuid", empty.uuid);

  const auto allProjects = group("AllProjectsItem");
  EXPECT_THAT(namesOf(plugin().projectGroups()), ElementsAre("Earlier", "Later"));
  EXPECT_THAT(allProjects->childGroups(), IsEmpty());
  EXPECT_THAT(namesOf(allProjects->mediaObjectsProvider()->mediaObjects()), ElementsAre("first", "second"));
  EXPECT_THAT(topLevel(), AllOf(IsSupersetOf({trips, later}),
                                Each(Not(AnyOf(earlier, empty.uuid, "eventFilterBarAlbum")))));
}

TEST_F(Tree, AllProjectsStandInTheOrderOfItsAlbum) {
  const std::string trips = library.addFolder("Trips").uuid;
  const auto& alps = library.addProject("alps");
  const auto& rome10 = library.addProject("Rome 10", trips);
  const auto& rome2 = library.addProject("Rome 2");
  // The projects take their dates from their pictures: alps has 300 and both Rome projects have
  // 100, which forces the tie that the date cases need.
  library.addPhoto("a", alps.uuid).imageDate = Date(300);
  library.addPhoto("b", rome10.uuid).imageDate = Date(100);
  library.addPhoto("c", rome2.uuid).imageDate = Date(100);
  // The sort key, the direction and the custom order are those of the folder's implicit album, so
  // the cases alter that album and not the projects.
  sample::Album& order = library.album(library.folder(sample::kAllProjects).implicitAlbumUuid);
  library.addCustomOrder(order.uuid, {rome2.uuid, alps.uuid, rome10.uuid});

  // Every case needs its own library on disk and its own host, since the order is settled when the
  // tree is built. load() has to come before projectGroups() is asked for.
  const auto projectsWhenSortedBy = [&](const char* keyPath, bool ascending) {
    order.sortKeyPath = keyPath;
    order.sortAscending = ascending;
    std::filesystem::remove_all(path);
    host = std::make_unique<OMPluginManager>();
    EXPECT_NE(load(), nullptr);
    return namesOf(plugin().projectGroups());
  };
  struct Case {
    const char* keyPath;
    bool ascending;
    Names projects;
  };
  // By bytes "Rome 10" precedes "Rome 2", as '1' is less than '2', and capital R precedes small a.
  // By date descending, alps (300) leads and the tied pair still reads 2, 10, so that case is not
  // the ascending list reversed. The custom order is simply turned round.
  const Case kCases[] = {
      // Names compare by their bytes; equal dates by their names, ascending and with numbers as numbers.
      {"basicProperties.ProjectName", true, {"Rome 10", "Rome 2", "alps"}},
      {"basicProperties.ProjectName", false, {"alps", "Rome 2", "Rome 10"}},
      {"basicProperties.projectDate&exifProperties.ImageDate", true, {"Rome 2", "Rome 10", "alps"}},
      {"basicProperties.projectDate&exifProperties.ImageDate", false, {"alps", "Rome 2", "Rome 10"}},
      {"custom.default", true, {"Rome 2", "alps", "Rome 10"}},
      {"custom.default", false, {"Rome 10", "alps", "Rome 2"}},
  };
  for (const Case& sorted : kCases) {
    EXPECT_EQ(projectsWhenSortedBy(sorted.keyPath, sorted.ascending), sorted.projects)
        << sorted.keyPath << (sorted.ascending ? " ascending" : " descending");
  }

  // The order in which the tree was built stands, and is told of only when it was not asked for.
  const CapturedLog log;
  const Names built = projectsWhenSortedBy("custom.library", true);
  EXPECT_THAT(built, UnorderedElementsAre("alps", "Rome 10", "Rome 2"));
  // The log keeps growing, so this check must precede the sort by an unknown key, which adds the
  // line.
  EXPECT_THAT(log.lines(), Each(Not(HasSubstr("unhandled sort key path"))));
  // The direction is false here and true above, yet the result is the same: an unknown key leaves
  // the order untouched, direction included.
  EXPECT_EQ(projectsWhenSortedBy("basicProperties.Unheard", false), built);
  EXPECT_THAT(log.lines(), Contains(EndsWith("unhandled sort key path basicProperties.Unheard")));
}

TEST_F(Tree, TideFeedHoldsTheOwnStreamAndThenTheSharedOnes) {
  auto& older = library.addPhoto("older", sample::kStreamFolder);
  older.previewIsUpToDate = false;
  library.addPhoto("newer", sample::kStreamFolder).showInLibrary = false;
  auto& shared = library.addPhoto("shared");
  shared.showInLibrary = false;
  // Theirs is added before Mine but listed after it. The stream with state 1 is left out, and so
  // is Empty, whose version ID 999 belongs to no picture of this library.
  share("Theirs", 2, shared.id);
  const std::string mine = share("Mine", {}, shared.id).uuid;
  share("Invited", 1, shared.id);
  share("Empty", 0, 999);
  attachStream();

  const auto tideFeed = group("LXTidefeedFolder");
  EXPECT_THAT(namesOf(tideFeed->childGroups()), ElementsAre("My TideFeed", "Mine", "Theirs"));
  // The folder joins the pictures of its children without merging them, so a picture in two
  // streams is listed twice.
  EXPECT_THAT(namesIn("LXTidefeedFolder"), ElementsAre("older", "newer", "shared", "shared"));
  // The stream is shown whether or not its previews are made.
  EXPECT_EQ(object(older, "LXTidefeedFolder")->path(),
            path + "/Masters/" + library.masterOf(older).imagePath);
  EXPECT_EQ(tideFeed->attributeForKey(OMCorvelProjectKeyPhotoKey), "version-2");
  EXPECT_EQ(group(mine)->parentID(), kSharedStream + "_Owned");
  EXPECT_EQ(group(mine)->attributeForKey(kSharedStream)["TVRPublishSetSharedTideFeedEmailKey"],
            "ann@example.org");
  // The pictures of the stream are kept out of the root, as is the shared one with showInLibrary
  // off.
  EXPECT_THAT(namesIn("Corvel"), IsEmpty());

  // A change of host settings alters the tree without a new host, unlike a change to the sample
  // library.
  attachStream({{kSharedStreamsServiceKey, true}});
  EXPECT_THAT(namesOf(group("LXTidefeedFolder")->childGroups()), ElementsAre("Mine", "Theirs"));
  host->setTideFeedLibraryId("another library");
  EXPECT_THAT(topLevel(), Not(Contains("LXTidefeedFolder")));
}

// The stream's ids are read whole with the catalogue; its order then lies on the last page of an index that
// only the stream's album reads, which is damaged. The stream's groups fail their fetches, as any album's
// would; the rest of the library is whole.
TEST_F(Tree, AStreamThatCannotBeReadFailsItsGroupsAlone) {
  library.addPhoto("Forum");
  for (int shot = 0; shot < 20; ++shot) {
    library.addPhoto(fmt::format("streamed {}", shot), sample::kStreamFolder);
  }
  attachStream({{kOwnStreamServiceKey, true}});
  writeLibrary();
  // The index is ordered by purpose and container, and 'zzz-stream' sorts behind the other
  // containers, so its 2000 rows fill the end of the index. The folder has to be pointed at the
  // new uuid as well, or it would no longer name its album.
  sample::execute(path, "Library.cvdb", R"(
      update LXAlbum set uuid = 'zzz-stream', sortKeyPath = 'custom.default'
        where uuid = 'LXTidefeedFolder-album';
      update LXFolder set implicitAlbumUuid = 'zzz-stream' where uuid = 'LXTidefeedFolder';
      with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000)
        insert into LXCustomSortOrder (containerUuid, purpose, objectUuid, orderNumber)
        select 'zzz-stream', 'default', 'version-' || i, i from n;)");
  // Damage comes last, because inserting rows afterwards would have to write to the broken page.
  damageLastPageOf(sample::databaseFile(path, "Library.cvdb"),
                   "LXCustomSortOrder_purpose_containerUuid_index");

  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  EXPECT_THAT(namesIn("allPhotosAlbum"), ElementsAre("Forum"));
  EXPECT_THAT(idsOf(group("LXTidefeedFolder")->childGroups()), ElementsAre("zzz-stream"));
  // The folder gathers its pictures from the stream, so the stream's failure becomes its own.
  for (const char* stream : {"zzz-stream", "LXTidefeedFolder"}) {
    SCOPED_TRACE(stream);
    EXPECT_THAT(group(stream)->mediaObjects(), IsEmpty());
    // An empty list alone would look like a stream without pictures; the failure text tells the
    // two apart.
    EXPECT_THAT(group(stream)->mediaObjectsProvider()->fetchFailure(), HasSubstr("could not be read"));
  }
}

// Read through the index of their projects, whose last page is damaged, the stream's ids are not whole: the
// catalogue would lack the stream's pictures, whether the stream is attached or not.
TEST_F(Tree, StreamIdsThatCannotBeReadFailTheLoadRatherThanPassForNone) {
  library.addPhoto("Forum");
  for (int shot = 0; shot < 400; ++shot) {
    library.addPhoto(fmt::format("streamed {}", shot), sample::kStreamFolder);
  }
  writeLibrary();
  // Without the stored sets of row IDs, the stream's IDs have to be read from LXVersion itself,
  // through the index damaged next.
  sample::execute(path, "Library.cvdb", "drop table LXVersion_RidIndexes");
  damageLastPageOf(sample::databaseFile(path, "Library.cvdb"), "LXVersion_projectUuid_imageDate_index");
  // The stream was never attached here, yet the load fails: its IDs are needed to keep its
  // pictures apart from the library's.
  EXPECT_EQ(load(), nullptr);
  EXPECT_THAT(plugin().loadFailure(), HasSubstr("LXVersion cannot be read"));
}

// A subclass that is none of the known ones no longer tells a folder's own album from the others; it is the
// folder's by its uuid all the same, and would show the folder's pictures once more.
// Only an implicit album is a folder's own; the stream's own album is the one that the stream folder names in
// it, whatever its subclass.
TEST_F(Tree, AFolderLeavesOutOnlyItsImplicitAlbumAndTheStreamFolderNamesItsOwn) {
  const std::string project = library.addProject("Rome").uuid;
  library.addPhoto("Forum", project);
  library.addPhoto("streamed", sample::kStreamFolder);
  attachStream();
  writeLibrary();
  // Loads again at each call, so that an SQL edit made between two calls shows in the result.
  const auto ids = [&] { return idsInTree(load()); };
  const Names own{"libraryFolderImplicitAlbum", "allProjectsAlbum", project + "-album"};
  for (const std::string& album : own) EXPECT_THAT(ids(), Not(Contains(album)));

  const std::string streamAlbum = library.folder(sample::kStreamFolder).implicitAlbumUuid;
  for (const int subclass : {2, 3}) {
    SCOPED_TRACE(subclass);
    sample::execute(
        path, "Library.cvdb",
        fmt::format("update LXAlbum set albumSubclass = {} where uuid = '{}'", subclass, streamAlbum));
    // Exactly once means that the album is the stream's own group and is not also listed as an
    // ordinary album.
    EXPECT_THAT(ids(), Contains(streamAlbum).Times(1));
    EXPECT_THAT(namesIn(streamAlbum), ElementsAre("streamed"));
    EXPECT_THAT(namesIn("LXTidefeedFolder"), ElementsAre("streamed"));
  }

  // The value is 2^32 + 1. Cut to 32 bits it would be 1, so it counts as unknown only when read at
  // full width. There is no where clause: every album gets it, the stream's included.
  sample::execute(path, "Library.cvdb", "update LXAlbum set albumSubclass = 4294967297");
  const Names shown = ids();
  EXPECT_THAT(shown, Contains(project + "-album"));
  EXPECT_THAT(namesIn(project + "-album"), ElementsAre("Forum"));
  EXPECT_THAT(namesIn("LXTidefeedFolder"), ElementsAre("streamed"));
}

// A folder that names an album of another kind as its own does not make it so: the library folder that names
// All Photos keeps All Photos among the top level, and the root its pictures.
TEST_F(Tree, AnAlbumOfAnotherKindIsNoFoldersOwnForItsUuid) {
  const std::string project = library.addProject("Rome").uuid;
  library.addPhoto("Forum", project);
  writeLibrary();
  sample::execute(path, "Library.cvdb",
                  "update LXFolder set implicitAlbumUuid = 'allPhotosAlbum' where uuid = 'LibraryFolder'");

  EXPECT_THAT(topLevel(), Contains("allPhotosAlbum"));
  EXPECT_THAT(namesIn("Corvel"), ElementsAre("Forum"));
  EXPECT_THAT(namesIn("allPhotosAlbum"), ElementsAre("Forum"));

  // Nor is All Photos the stream's own album when the stream folder names it.
  sample::execute(path, "Library.cvdb",
                  "update LXFolder set implicitAlbumUuid = 'allPhotosAlbum' where uuid = 'LXTidefeedFolder'");
  attachStream();
  // A second occurrence would mean that the stream folder had taken All Photos for its child.
  EXPECT_THAT(idsInTree(load()), Contains("allPhotosAlbum").Times(1));
  EXPECT_THAT(namesIn("allPhotosAlbum"), ElementsAre("Forum"));
}

// Without the admin data the library is known by the uuid that its version file keeps; where that has none
// either, the stream cannot be told to be this library's, and the load says so.
TEST_F(Tree, ALibraryWithoutItsAdminDataKeepsItsStreamsByTheUuidOfItsVersionFile) {
  const sample::Id photo = library.addPhoto("Forum").id;
  library.addPhoto("streamed", sample::kStreamFolder);
  share("Shared", {}, photo);
  attachStream();
  writeLibrary();
  // The host still holds the library's uuid, so the streams stay only if the version file yields
  // the same one.
  sample::execute(path, "Library.cvdb", "drop table LXAdminData");
  ASSERT_NE(load(), nullptr);
  EXPECT_THAT(idsOf(group("LXTidefeedFolder")->childGroups()), SizeIs(2));
  EXPECT_THAT(namesIn("LXTidefeedFolder"), UnorderedElementsAre("streamed", "Forum"));

  removeUuidFromVersionFile(path + "/Database/DataModelVersion.plist");
  // A fatal assertion inside the helper returns from the helper alone; this line stops the test
  // too.
  ASSERT_FALSE(HasFatalFailure());
  // With no uuid anywhere the library is given a new one, to which no stream is attached.
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  EXPECT_EQ(plugin().loadFailure(), "");
  // group() throws for an ID that the tree lacks, so the exception shows that the folder is
  // absent.
  EXPECT_THROW(group("LXTidefeedFolder"), std::out_of_range);
  EXPECT_THAT(namesIn("allPhotosAlbum"), ElementsAre("Forum"));
}

TEST_F(Tree, ALibraryCanSwitchItsStreamOff) {
  library.addPhoto("streamed", sample::kStreamFolder);
  // The library's own switch wins over the host, which has both services enabled for it.
  library.addAdminValue("tidefeed", "explicitlyDisabled", 1);
  attachStream();
  EXPECT_THAT(topLevel(), Not(Contains("LXTidefeedFolder")));
}

TEST_F(Tree, ContainersGetTheTypeOfTheirKind) {
  struct Case {
    int subclass;
    int albumType;
    std::string_view type;
    std::string_view icon;
  };
  // The type follows from subclass and album type together: album type 3 is a web gallery with
  // subclass 3 and a smart one with subclass 2. Subclass 9 is unknown whatever its album type, and
  // gets no icon.
  constexpr Case kCases[] = {
      {3, 2, OMCorvelBookTypeIdentifier, "SL-book"},
      {3, 3, OMCorvelWebGalleryTypeIdentifier, "SL-webpage"},
      {3, 8, OMCorvelSlideShowTypeIdentifier, "SL-slideshow"},
      {3, 10, OMCorvelUserAlbumTypeIdentifier, "SL-album"},
      {2, 3, OMCorvelSmartWebGalleryTypeIdentifier, "SL-smartWebpage"},
      {2, 1, OMCorvelUserSmartAlbumTypeIdentifier, "SL-smartAlbum"},
      {9, 1, OMUnknownGroupTypeIdentifier, ""},
  };
  Names albums;
  for (const Case& kind : kCases) {
    auto& album = library.addAlbum("Album");
    album.subclass = kind.subclass;
    album.type = kind.albumType;
    albums.push_back(album.uuid);
  }
  // Lookups start only when every album has been added, since the first one loads the library. The
  // index ties each uuid to its case.
  for (std::size_t i = 0; i < albums.size(); ++i) {
    const auto made = group(albums[i]);
    EXPECT_EQ(made->typeIdentifier(), kCases[i].type);
    // The empty string stands for a null icon, so the unknown kind can share the comparison.
    EXPECT_EQ(made->icon() ? made->icon()->name : "", kCases[i].icon);
  }
}

TEST_F(Tree, BuiltinAlbumsAreNamedInWordsWhateverTheLibraryStores) {
  const Names uuids = {"allPhotosAlbum", "flaggedAlbum", "lastImportAlbum", "lastNMonthsAlbum"};
  for (const std::string& uuid : uuids) library.album(uuid).name = uuid;
  // Optional also demands that there is a name; a missing one would not pass for a different one.
  for (const std::string& uuid : uuids) EXPECT_THAT(group(uuid)->name(), Optional(Ne(uuid)));
}

TEST_F(Tree, FoldersInACircleOrNestedWithoutEndDoNoHarm) {
  library.storesClosures = false;
  std::string parent(sample::kAllProjects);
  for (int depth = 0; depth < 400; ++depth) parent = library.addFolder("Deep", parent).uuid;
  // The new folder's parent is the library folder, which now gets that folder as its parent: a
  // circle of two. The right side is evaluated first, so the reference on the left is taken after
  // the folder has been added.
  library.folder(sample::kLibraryFolder).parentUuid =
      library.addFolder("Circle", sample::kLibraryFolder).uuid;
  // Status 0 shows that the walk ends, both round the circle and down the 400 nested folders.
  EXPECT_EQ(runOmbrel({"dump", writeLibrary()}).status, 0);
}

TEST_F(Tree, BadgesAndWordsDependOnWhatIsShown) {
  auto& flagged = library.addPhoto("flagged");
  flagged.isFlagged = true;
  const auto& plain = library.addPhoto("plain");
  const std::string published = publish("On Flickr", kFlickr, "zoe", plain.id).uuid;
  library.webAccounts = Dictionary{{kFlickr, Dictionary{{"zoe", Dictionary{{"enabled", 1}}}}}};

  const auto badges = [&](const sample::Version& version, const char* shownIn) {
    return plugin().badgeInfoForMediaObject_inMediaGroups_thumbnailRect(*object(version), {group(shownIn)},
                                                                        {10, 20, 100, 80});
  };
  // The badge is placed by the thumbnail's far corner: x is 10 + 100 - 14 = 96 and y is 20 + 80 -
  // 14 = 86. At 22 wide and high, it reaches 8 beyond both edges.
  EXPECT_EQ(badges(flagged, "Corvel").at(0)[OMPI_BadgeRectKey], (Rect{96, 86, 22, 22}));
  // Inside the flagged album the badge would say nothing new, so the same picture gets none.
  EXPECT_THAT(badges(flagged, "flaggedAlbum"), IsEmpty());
  EXPECT_THAT(badges(plain, "Corvel"), IsEmpty());
  EXPECT_EQ(plugin().badgeIconForMediaGroup_inMode(*group(published), OMBadgeMode::kDimmed)->name,
            "Project_I_PublishedBadgeD");
  // The published album has a badge, but the account group that holds it has none.
  EXPECT_EQ(plugin().badgeIconForMediaGroup_inMode(*group(kFlickr + "_zoe"), OMBadgeMode::kNormal), nullptr);

  EXPECT_EQ(plugin().displayItemCountStringForMediaGroups_withItemCount({group("AllProjectsItem")}, 0),
            "events");
  // No text at all is a different answer from an empty one, hence nullopt.
  EXPECT_EQ(plugin().displayItemCountStringForMediaGroups_withItemCount({group("peopleAlbum")}, 1),
            std::nullopt);
  EXPECT_EQ(plugin().rootMediaGroupIcon()->size, (Size{16, 16}));

  // The flag keeps a margin of 5 from the far edges: 100 - 22 - 5 = 73 and 80 - 20 - 5 = 55.
  EXPECT_EQ(plugin().originForFlagBadgeImage_inPreviewImageWithSize({.size = {22, 20}}, {100, 80}),
            (Point{73, 55}));
  // The last entry casts a number to the enum to stand for a browser type without a case of its
  // own, which must yield an empty mask.
  const std::pair<OMBrowserType, OMMediaTypeMask> kShownByBrowsers[] = {
      {OMBrowserType::kAudio, kAudioMask},  {OMBrowserType::kPhotos, kImageMask | kMovieMask},
      {OMBrowserType::kMovies, kMovieMask}, {OMBrowserType::kEverything, kAllMediaMask},
      {static_cast<OMBrowserType>(4), 0},
  };
  for (const auto& [browser, mask] : kShownByBrowsers) {
    EXPECT_EQ(plugin().displayMediaTypesForBrowserType(browser), mask) << static_cast<int>(browser);
  }
  EXPECT_TRUE(plugin().mediaGroupSupportsSkimming(*group("peopleAlbum")));
  EXPECT_FALSE(plugin().shouldDisplayChildGroupsForMediaGroup(*group("peopleAlbum")));
  EXPECT_FALSE(plugin().mediaGroupSupportsSkimming(*group(published)));
}

}  // namespace
}  // namespace ombrel::test
