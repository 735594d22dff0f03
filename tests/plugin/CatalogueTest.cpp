/*
 * Builds small photo libraries, loads them through the plugin and compares the groups and media
 * objects that come out with what was put in. A test fills the sample `library`, changes its
 * records through the references it returns, then asks by way of load(), namesIn(), object() or
 * group(). Some tests change the written databases with SQL instead, to reach states in which the
 * stored sets and the rows disagree. Others measure the memory that a load keeps.
 */
#include <algorithm>
#include <filesystem>
#include <future>
#include <iterator>
#include <numeric>
#include <set>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <malloc.h>

#include "platform/files/Files.h"
#include "sample/Writer.h"
#include "support/SanitizerHeap.h"
#include "support/plugin/Browsing.h"

#ifdef OMBREL_SANITIZER_HEAP
#include <sanitizer/allocator_interface.h>
#endif

namespace ombrel::test {
namespace {

using namespace testing;
using Catalogue = Browsing;

TEST_F(Catalogue, ShowsOnlyWhatMayBeSeenAndHiddenVersionsOnRequest) {
  const std::string project = library.addProject("Rome").uuid;
  library.addPhoto("seen", project);
  // This photo and the ones after it each differ from "seen" in one respect, so a name that turns
  // up points to the rule that failed.
  library.addPhoto("hidden", project).isHidden = true;
  library.addPhoto("rejected", project).rating = -1;
  library.addPhoto("trashed", project).isInTrash = true;
  library.addPhoto("blank", project).masterId = 0;
  library.addPhoto("original", project).isOriginal = true;
  library.addPhoto("stale preview", project).previewIsUpToDate = false;
  library.addPhoto("not in the library", project).showInLibrary = false;
  library.addPhoto("no uuid", project).columns.set("uuid", nullptr);
  library.masterOf(library.addPhoto("document", project)).type = "OTHT";
  EXPECT_THAT(namesIn(project), ElementsAre("seen"));
  EXPECT_THAT(namesIn("allPhotosAlbum"), ElementsAre("seen"));

  // The attribute lets in the hidden version alone: rejected, trashed and the rest stay out.
  plugin().setExtendedAttributes({{OMTavrinShowInvisibleItemsAttributeKey, true}});
  EXPECT_THAT(namesIn(project), ElementsAre("seen", "hidden"));
}

TEST_F(Catalogue, StoredPathsThatWouldLeadOutOfTheLibraryAreNone) {
  auto& photo = library.addPhoto("Out");
  // Seen from Previews, this goes down one level and up three, and so ends in the folder that
  // holds the library.
  photo.previewPath = "2012/../../../secret.jpg";
  // Leads from Thumbnails into another folder of the same library and is refused all the same: a
  // stored path has to stay below its own folder.
  photo.miniThumbnailPath = "../Previews/thumb.jpg";
  const auto shown = object(photo);
  EXPECT_EQ(shown->sourceProperties()[OMCorvelImagePathKey], path + "/Masters/master-1/Out.jpg")
      << "the master stands in, as it does for a picture without a preview";
  EXPECT_EQ(shown->thumbnailPath(), std::nullopt);
}

TEST_F(Catalogue, APictureCarriesWhatTheLibraryKnowsOfIt) {
  auto& project = library.addProject("Rome");
  library.addProjectNote(project.uuid, "Spring");
  // This photo's date is expected as the projectDate of "Forum". The reference is read after more
  // photos have been added, so the sample must not move its records as it grows.
  const auto& earlier = library.addPhoto("Earlier", project.uuid);
  auto& photo = library.addPhoto("Forum", project.uuid);
  photo.rating = 4;
  photo.isFlagged = true;
  // Longitude first: x comes out as the longitude 12.5 and y as the latitude 41.75.
  photo.location = Point{12.5, 41.75};
  // 999 is an id without a keyword; it must drop out without taking "ruins" with it.
  photo.keywordIds = {library.addKeyword("ruins").id, 999};
  // The caption becomes the comment, while the byline is not expected among the source properties.
  photo.iptc = {{"Caption/Abstract", "At dawn"}, {"Byline", "Ann"}};
  // The tile path answers through attributeForKey() but must not show among the source properties.
  photo.proxyColumns = {{"fullSizePreviewChangeDate", Date(500)}, {"faceTilePath", "tiles/forum"}};
  auto& bare = library.addPhoto("Bare");
  bare.imageDate.reset();
  bare.miniThumbnailPath = "/elsewhere/bare.jpg";
  // With no processed width the width comes from the preview, 1024, while the height stays at the
  // version's 4000 and the preview's 768 goes unused: the two sides are filled separately.
  bare.columns = {{"processedWidth", nullptr}, {"editState", 2}};
  bare.proxyColumns = {
      {"previewJpegWidth", 1024}, {"previewJpegHeight", 768}, {"fullSizePreviewChangeDate", nullptr}};
  auto& unedited = library.addPhoto("Unedited");
  unedited.columns = {{"processedWidth", nullptr}, {"editState", 1}};
  unedited.proxyColumns = bare.proxyColumns;

  // Keywords come in a fixed order: the photo's own, the project's note, the project's name. The
  // paths hold "version-2" and "master-2" because "Forum" is the second photo added.
  const Dictionary expected = {
      {"ID", photo.uuid},
      {"fileName", "Forum.jpg"},
      {"keywordNamesAsString", "ruins, Spring, Rome"},
      {"modelId", photo.id},
      {"projectDate", earlier.imageDate},
      {"showInLibrary", true},
      {OMCorvelCaptionKey, "Forum"},
      {OMCorvelCommentKey, "At dawn"},
      {OMCorvelDateAsTimerIntervalKey, photo.imageDate->seconds()},
      {OMCorvelFlaggedKey, true},
      {OMCorvelImagePathKey, path + "/Previews/version-2/Forum.jpg"},
      {OMCorvelLatitudeKey, 41.75},
      {OMCorvelLongitudeKey, 12.5},
      {OMCorvelMediaTypeKey, "Image"},
      {OMCorvelModDateAsTimerIntervalKey, 500},
      {OMCorvelOriginalPathKey, path + "/Masters/master-2/Forum.jpg"},
      {OMCorvelRatingKey, 4},
      {OMCorvelThumbPathKey, path + "/Thumbnails/version-2/thumb_Forum.jpg"},
      {OMMediaObjectKeywordsKey, Array{"ruins", "Spring", "Rome"}},
      {OMMediaObjectResolutionStringKey, "{6000, 4000}"},
      {OMNameKey, "Forum"},
  };
  // Compared whole, so one property too many fails as surely as a wrong one.
  EXPECT_EQ(Value(object(photo)->sourceProperties()), Value(expected));
  EXPECT_EQ(object(photo)->attributeForKey("faceTilePath"), "tiles/forum");
  EXPECT_EQ(group(project.uuid)->attributeForKey(OMMediaObjectCommentsKey), "Spring");

  const auto sparse = object(bare);
  EXPECT_EQ(sparse->attributeForKey(OMMediaObjectResolutionKey), (Size{1024, 4000}));
  // Only an edited version has the size of its preview.
  EXPECT_EQ(object(unedited)->attributeForKey(OMMediaObjectResolutionKey), (Size{0, 4000}));
  EXPECT_EQ(sparse->thumbnailPath(), "/elsewhere/bare.jpg");
  // A missing date reads as the distant past here, while the keys checked below are left out of
  // the dictionary altogether.
  EXPECT_EQ(sparse->displayDate(), Date::distantPast());
  EXPECT_EQ(sparse->modificationDate(), Date::distantPast());
  for (const std::string_view key :
       {OMMediaObjectKeywordsKey, OMCorvelCommentKey, std::string_view("projectDate")}) {
    EXPECT_FALSE(sparse->sourceProperties().contains(key)) << key;
  }
}

// Every source property that an object may have, from a version that has each: none is left at the value
// that an object keeps for a field that is not there (0, empty, false), so that a field the object is not
// given, or not flagged as there, shows. A property added to the object is missing here until it is added,
// with a version that has it.
TEST_F(Catalogue, AVersionWithEveryFieldHasEverySourcePropertyWithItsValue) {
  auto& project = library.addProject("Rome");
  library.addProjectNote(project.uuid, "Spring");
  const auto& earlier = library.addPhoto("Earlier", project.uuid);
  auto& movie = library.addPhoto("Forum", project.uuid);
  // The type makes this a movie, so the master's file is expected as both image path and original
  // path, although the version has a preview.
  library.masterOf(movie).type = "VIDT";
  library.masterOf(movie).duration = 12.5;
  movie.rating = 4;
  movie.isFlagged = true;
  movie.location = Point{12.5, 41.75};
  movie.keywordIds = {library.addKeyword("ruins").id};
  movie.iptc = {{"Caption/Abstract", "At dawn"}};
  movie.proxyColumns = {{"fullSizePreviewChangeDate", Date(500)}};
  // The movie comes first and is the stack's pick; the second photo is there to make it a stack.
  const std::string stack = library.addStack({movie.id, library.addPhoto("Picked over", project.uuid).id});
  const std::string moviePath = path + "/Masters/" + library.masterOf(movie).imagePath;

  const Dictionary expected = {
      {"ID", movie.uuid},
      {"fileName", "Forum.jpg"},
      {"keywordNamesAsString", "ruins, Spring, Rome"},
      {"modelId", movie.id},
      {"projectDate", earlier.imageDate},
      {"showInLibrary", true},
      {"stackUuid", stack},
      {OMCorvelCaptionKey, "Forum"},
      {OMCorvelCommentKey, "At dawn"},
      {OMCorvelDateAsTimerIntervalKey, movie.imageDate->seconds()},
      {OMCorvelFlaggedKey, true},
      {OMCorvelImagePathKey, moviePath},
      {OMCorvelLatitudeKey, 41.75},
      {OMCorvelLongitudeKey, 12.5},
      {OMCorvelMediaTypeKey, "Movie"},
      {OMCorvelModDateAsTimerIntervalKey, 500},
      {OMCorvelOriginalPathKey, moviePath},
      {OMCorvelRatingKey, 4},
      {OMCorvelThumbPathKey, path + "/Thumbnails/version-2/thumb_Forum.jpg"},
      {OMMediaObjectDurationKey, 12.5},
      {OMMediaObjectKeywordsKey, Array{"ruins", "Spring", "Rome"}},
      {OMMediaObjectResolutionStringKey, "{6000, 4000}"},
      {OMNameKey, "Forum"},
  };
  const auto made = object(movie);
  EXPECT_EQ(Value(made->sourceProperties()), Value(expected));
  // By now the whole dictionary exists. Asking for single properties before it does is left to
  // EachSourcePropertyIsWhatTheWholeDictionaryHoldsUnderItsKey.
  for (const auto& [key, value] : expected) EXPECT_EQ(made->sourceProperty(key.view()), value) << key.view();
}

TEST_F(Catalogue, MoviesSoundsAndPicturesWithoutAPreviewAreShownByTheirMasters) {
  const auto& movie = library.addPhoto("movie");
  library.masterOf(movie).type = "VIDT";
  library.masterOf(movie).duration = 12.5;
  const auto& sound = library.addPhoto("sound");
  library.masterOf(sound).type = "AUDT";
  auto& plain = library.addPhoto("plain");
  plain.previewPath.reset();
  auto& offline = library.addPhoto("offline");
  offline.previewPath.reset();
  // The master lies on a volume that cannot be found and there is no preview either, so nothing is
  // left to show and the photo is not listed.
  library.masterOf(offline).volumeUuid = library.addVolume("Lost disk", "no such disk");

  EXPECT_THAT(namesIn("Corvel"), ElementsAre("movie", "sound", "plain"));
  // as_const() gives all three pointers one type, without which the loop could not deduce the type
  // of the braced list.
  for (const sample::Version* version : {&movie, &sound, &std::as_const(plain)}) {
    EXPECT_EQ(object(*version)->path(), path + "/Masters/" + library.masterOf(*version).imagePath);
  }
  EXPECT_EQ(object(movie)->mediaType(), OMMediaType::kMovie);
  EXPECT_EQ(object(movie)->attributeForKey(OMCorvelImagePathKey), Value(object(movie)->path()));
  EXPECT_EQ(object(movie)->attributeForKey(OMMediaObjectDurationKey), 12.5);
  // No duration was set for the sound, which must answer 0 and not null.
  EXPECT_EQ(object(sound)->attributeForKey(OMMediaObjectDurationKey), 0);
  EXPECT_EQ(object(sound)->icon()->name, "audio");
  EXPECT_THAT(object(sound)->thumbnailPath()->str(),
              AllOf(EndsWith("/Audio-512x512.tiff"), Truly(files::isRegularFile)));
}

TEST_F(Catalogue, EachSourcePropertyIsWhatTheWholeDictionaryHoldsUnderItsKey) {
  // The last two are no source properties: both ways of asking must answer null for them. A new
  // property has to be added here, or the check of the dictionary's keys below fails for an object
  // that has it.
  static constexpr std::string_view kKeys[] = {"ID",
                                               "fileName",
                                               "keywordNamesAsString",
                                               "modelId",
                                               "projectDate",
                                               "showInLibrary",
                                               "stackUuid",
                                               OMCorvelCaptionKey,
                                               OMCorvelCommentKey,
                                               OMCorvelDateAsTimerIntervalKey,
                                               OMCorvelFlaggedKey,
                                               OMCorvelImagePathKey,
                                               OMCorvelLatitudeKey,
                                               OMCorvelLongitudeKey,
                                               OMCorvelMediaTypeKey,
                                               OMCorvelModDateAsTimerIntervalKey,
                                               OMCorvelOriginalPathKey,
                                               OMCorvelRatingKey,
                                               OMCorvelThumbPathKey,
                                               OMMediaObjectDurationKey,
                                               OMMediaObjectKeywordsKey,
                                               OMMediaObjectResolutionStringKey,
                                               OMNameKey,
                                               "no such key",
                                               OMMediaObjectResolutionKey};
  auto& project = library.addProject("Rome");
  library.addProjectNote(project.uuid, "Spring");
  auto& photo = library.addPhoto("Forum", project.uuid);
  photo.location = Point{12.5, 41.75};
  photo.keywordIds = {library.addKeyword("ruins").id, library.addKeyword("arches").id};
  // Empty and null are kept apart: this caption must come back as "", the flag on the next line as
  // null.
  photo.iptc = {{"Caption/Abstract", ""}};
  photo.columns = {{"isFlagged", nullptr}};
  auto& bare = library.addPhoto("Bare");
  bare.imageDate.reset();
  bare.columns = {{"fileName", nullptr}, {"name", ""}};
  bare.miniThumbnailPath = "/elsewhere/bare.jpg";
  library.addStack({library.addPhoto("pick").id, library.addPhoto("picked over").id});
  library.masterOf(library.addPhoto("movie")).type = "VIDT";
  library.masterOf(library.addPhoto("sound")).type = "AUDT";
  library.addPhoto("by its master").previewPath.reset();

  const OMMediaObjects objects = group("Corvel")->mediaObjects();
  // Of the stack, only its pick.
  ASSERT_THAT(namesOf(objects), UnorderedElementsAre("", "by its master", "Forum", "movie", "pick", "sound"));
  for (const auto& object : objects) {
    // Filled before this test calls sourceProperties(), so that single answers are compared with
    // the dictionary and not read from it.
    std::vector<Value> oneByOne;
    for (const std::string_view key : kKeys) oneByOne.push_back(object->sourceProperty(key));
    const Dictionary& whole = object->sourceProperties();
    // A second call must return the same dictionary and not a new one, since callers hold
    // references into the object as `whole` does.
    EXPECT_EQ(&whole, &object->sourceProperties());
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
      // Values of different kinds can be equal, as 1 and true are, so equality alone would miss a
      // flag that is returned as a number.
      EXPECT_EQ(oneByOne[i].kind(), whole[kKeys[i]].kind())
          << object->name().value_or("").view() << " " << kKeys[i];
      EXPECT_EQ(oneByOne[i], whole[kKeys[i]]) << object->name().value_or("").view() << " " << kKeys[i];
    }
    // The other direction: a property in the dictionary that kKeys lacks would escape the loop
    // above.
    for (const auto& [key, value] : whole) {
      EXPECT_TRUE(std::ranges::find(kKeys, key.view()) != std::end(kKeys)) << key.view();
    }
    // Copied after the dictionary was made, so the copy has to carry it over or make an equal one
    // of its own.
    const OMMediaObject copy(*object);
    EXPECT_EQ(copy.sourceProperties(), whole);
    EXPECT_EQ(copy.sourceProperty(OMCorvelImagePathKey), whole[OMCorvelImagePathKey]);
    EXPECT_EQ(std::tuple(copy.path(), copy.thumbnailPath(), copy.icon(), copy.attributes()),
              std::tuple(object->path(), object->thumbnailPath(), object->icon(), object->attributes()));
  }
  EXPECT_EQ(object(photo)->sourceProperty(OMCorvelCommentKey), "");
  EXPECT_TRUE(object(photo)->sourceProperty(OMCorvelFlaggedKey).isNull());
  EXPECT_EQ(object(bare)->sourceProperty(OMNameKey), "");
  EXPECT_EQ(object(bare)->sourceProperty(OMCorvelThumbPathKey), "/elsewhere/bare.jpg");
}

TEST_F(Catalogue, ThreadsThatAskForTheDictionaryAtOnceAllGetTheSameOne) {
  const auto made = object(library.addPhoto("Forum"));
  std::vector<std::future<const Dictionary*>> askers;
  for (int i = 0; i < 4; ++i) {
    // This test has not asked for the dictionary before, so any of the four threads may be the
    // first. They return its address: equal contents in separate dictionaries would not pass.
    askers.push_back(std::async(std::launch::async, [&] { return &made->sourceProperties(); }));
  }
  const Dictionary* first = askers.front().get();
  for (std::size_t i = 1; i < askers.size(); ++i) EXPECT_EQ(askers[i].get(), first);
  EXPECT_EQ((*first)[OMNameKey], "Forum");
}

TEST_F(Catalogue, WhatIsSetOnAnObjectOverridesWhatItWasMadeOf) {
  const auto& photo = library.addPhoto("Forum");
  const auto made = object(photo);
  // Replaces all properties, not just the one named: OMNameKey is null afterwards. A path set to
  // nothing counts as an answer too, and path() must not fall back to the image path given here or
  // to the master.
  const Dictionary properties = {{OMCorvelImagePathKey, "/set/by/hand.jpg"}};
  made->setSourceProperties(properties);
  made->setPath(std::nullopt);
  made->setThumbnailPath("/set/thumb.jpg");
  made->setIcon(nullptr);
  EXPECT_EQ(made->sourceProperties(), properties);
  EXPECT_EQ(made->sourceProperty(OMCorvelImagePathKey), "/set/by/hand.jpg");
  EXPECT_TRUE(made->sourceProperty(OMNameKey).isNull());
  EXPECT_EQ(made->path(), std::nullopt);
  EXPECT_EQ(made->thumbnailPath(), "/set/thumb.jpg");
}

TEST_F(Catalogue, ThumbnailsAndMastersAreFoundByUuidWhereTheIdsDisagree) {
  auto& first = library.addPhoto("first");
  auto& second = library.addPhoto("second");
  // The masterId still names the photo's own master, so the two references disagree and the uuid
  // has to win.
  first.columns.set("masterUuid", library.masterOf(second).uuid);
  // The uuids are swapped between the two proxies: the row that belongs to "second" by its id now
  // carries the uuid of "first", and its thumbnail is the one expected.
  first.proxyColumns.set("versionUuid", second.uuid);
  second.proxyColumns.set("versionUuid", first.uuid);
  EXPECT_THAT(object(first)->thumbnailPath()->str(), EndsWith("thumb_second.jpg"));
  EXPECT_THAT(object(first)->attributeForKey(OMCorvelOriginalPathKey).description(), EndsWith("/second.jpg"));
}

TEST_F(Catalogue, NoVersionIsLostBetweenTheBatchesOfALargerLibrary) {
  Names expected;
  for (int i = 0; i < 5000; ++i) expected.push_back(library.addPhoto(std::to_string(i)).name);
  // Compared in order, so a version that is read twice or out of turn fails too.
  EXPECT_EQ(namesIn("Corvel"), expected);
}

// The versions are read in ranges of ids, which sparse ids leave uneven or empty.
TEST_F(Catalogue, NoVersionIsLostBetweenTheRangesOfSparseIds) {
  Names expected;
  // 3 and 7,000 lie on either side of a wide gap, and 90,000 stands alone at the end, where a
  // range that is cut short would lose it.
  for (const sample::Id id : {1, 2, 3, 7'000, 7'001, 90'000}) {
    sample::Version& photo = library.addPhoto("photo " + std::to_string(id));
    photo.id = id;
    expected.push_back(photo.name);
  }
  library.addPhoto("hidden").isHidden = true;
  EXPECT_EQ(namesIn("Corvel"), expected);
}

// The proxies are read in stretches of their row ids, which may be negative; each stretch starts at a row.
TEST_F(Catalogue, NoProxyIsLostBetweenTheStretchesOfItsRowIds) {
  std::vector<sample::Version*> photos;
  // 31 rows that cross zero, so reading that began at 0 or 1 would lose the first ones.
  for (std::int64_t rowId = -10; rowId <= 20; ++rowId) {
    sample::Version& photo = library.addPhoto("photo " + std::to_string(rowId));
    photo.proxyColumns.set("modelId", rowId);
    photos.push_back(&photo);
  }
  for (const sample::Version* photo : photos) {
    const auto thumbnail = object(*photo)->thumbnailPath();
    ASSERT_TRUE(thumbnail) << photo->name;
    EXPECT_THAT(thumbnail->str(), EndsWith("thumb_" + photo->name + ".jpg"));
  }
}

// What the allocator has handed out and not had back. The sanitizers keep their own count.
std::size_t bytesInUse() {
#ifdef OMBREL_SANITIZER_HEAP
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::string sqlBlob(const Bytes& bytes) {
  std::string literal = "x'";
  // Two digits for each byte, padded with a zero: the bytes 1 and 255 give x'01ff'. Without the
  // padding, 1 would be a single digit and the pairs after it would shift. No bytes give x''.
  for (const std::uint8_t byte : bytes) literal += fmt::format("{:02x}", byte);
  return literal + "'";
}

TEST_F(Catalogue, WhatALoadKeepsGrowsWithTheRowsAndNotWithWhatTheStoredSetsClaim) {
  for (const char* name : {"Forum", "Colosseum", "Pantheon"}) library.addPhoto(name);
  ASSERT_NE(load(), nullptr);  // Whatever a first load keeps for the process is kept by now.
  const std::size_t honest = bytesInUse();

  // The visible set claims a million ids, as few bytes can; only three of them have rows.
  constexpr sample::Id kClaimedIds = 1'000'000;
  std::vector<sample::Id> claim(kClaimedIds);
  // Ids 1 to 1,000,000, ascending, with those of the photos among them: the claim adds ids and
  // drops no real one.
  std::iota(claim.begin(), claim.end(), 1);
  const std::string claimed = sqlBlob(sample::encodedIdSet(std::move(claim)));
  sample::execute(path, "Library.cvdb",
                  "update LXVersion_RidIndexes set ridIndex = " + claimed +
                      " where indexName = 'mainRating' and value = '>=0'");
  // Both stored sets make the same claim, as an honest one could narrow the other down to the
  // three real ids and hide the cost.
  sample::execute(path, "ImageProxies.cvdb",
                  "update LXImageProxyState_RidIndexes set ridIndex = " + claimed +
                      " where indexName = 'fullSizePreviewUpToDate' and value = '1'");
  ASSERT_NE(load(), nullptr);
  EXPECT_THAT(namesIn("allPhotosAlbum"), UnorderedElementsAre("Forum", "Colosseum", "Pantheon"));
  // The claimed sets themselves take a bit or so an id; anything made for each claimed id takes far more.
  EXPECT_LT(bytesInUse(), honest + kClaimedIds) << "bytes kept for each claimed id";
}

#ifndef OMBREL_SANITIZER_HEAP
// glibc's heaps, but for the first thread's, are aligned to their largest size, 64 MiB.
std::set<std::uintptr_t> heapsOf(const OMMediaObjects& objects) {
  std::set<std::uintptr_t> heaps;
  for (const auto& object : objects)
    heaps.insert(reinterpret_cast<std::uintptr_t>(object.get()) & ~((64U << 20) - 1));
  return heaps;
}

// glibc gives a thread that starts the arena of one that has ended: a load whose threads took those of the
// last one's would build among the objects shown, and pin the pages around them once they were freed.
TEST_F(Catalogue, ALoadBuildsItsObjectsInArenasThatTheTreeShownDoesNotUse) {
  for (int index = 0; index < 100; ++index) library.addPhoto(fmt::format("photo {}", index));
  OMMediaGroupRef shown = load();
  ASSERT_NE(shown, nullptr);
  for (int reload = 0; reload < 3; ++reload) {
    OMMediaGroupRef next = load();
    ASSERT_NE(next, nullptr);
    std::vector<std::uintptr_t> shared;
    std::ranges::set_intersection(heapsOf(shown->mediaObjects()), heapsOf(next->mediaObjects()),
                                  std::back_inserter(shared));
    EXPECT_THAT(shared, IsEmpty()) << "reload " << reload;
    // The tree shown so far is let go here, after the next has been built and compared, so that
    // two trees are alive during each reload.
    shown = std::move(next);
  }
}
#endif

// The stream's set is taken out of every other album, and claims ids that rows outside the stream hold.
TEST_F(Catalogue, AStreamSetThatClaimsMoreIdsThanItsRowsHideNothingElseAndCostsNothingForThem) {
  for (const char* name : {"Forum", "Colosseum", "Pantheon"}) library.addPhoto(name);
  library.addPhoto("streamed", sample::kStreamFolder);
  ASSERT_NE(load(), nullptr);
  const std::size_t honest = bytesInUse();

  constexpr sample::Id kClaimedIds = 1'000'000;
  std::vector<sample::Id> claim(kClaimedIds);
  std::iota(claim.begin(), claim.end(), 1);
  // The claim now covers the three photos outside the stream as well. If the stored set were
  // subtracted as it stands, both albums checked below would come out empty.
  sample::execute(
      path, "Library.cvdb",
      "update LXVersion_RidIndexes set ridIndex = " + sqlBlob(sample::encodedIdSet(std::move(claim))) +
          " where indexName = 'projectUuid' and value = 'LXTidefeedFolder'");
  ASSERT_NE(load(), nullptr);
  EXPECT_THAT(namesIn("allPhotosAlbum"), UnorderedElementsAre("Forum", "Colosseum", "Pantheon"));
  EXPECT_THAT(namesIn("Corvel"), UnorderedElementsAre("Forum", "Colosseum", "Pantheon"));
  EXPECT_LT(bytesInUse(), honest + kClaimedIds) << "bytes kept for each claimed id";
}

// The own stream holds what its rows hold, whatever the stored set of the stream's project claims.
TEST_F(Catalogue, TheOwnStreamIsFilledFromItsRowsAndNotFromTheStoredSet) {
  const sample::Id forum = library.addPhoto("Forum").id;
  library.addPhoto("streamed", sample::kStreamFolder);
  library.addPhoto("streamed too", sample::kStreamFolder);
  // Names this library as the one the host's stream belongs to, and the next line enables the
  // service. Both tests that look into the "-album" group set the two before they load.
  host->setTideFeedLibraryId(library.databaseUuid);
  host->setTideFeedEnabledServices(Dictionary{{kOwnStreamServiceKey, true}});
  const std::string own = std::string(sample::kStreamFolder) + "-album";
  // Written now, because the claims below are changes to the files and not to the sample.
  writeLibrary();
  // Pastes its argument into the statement as it is, so the caller must pass a finished blob
  // literal, as sqlBlob() makes.
  const auto claim = [&](const std::string& ridIndex) {
    sample::execute(path, "Library.cvdb",
                    "update LXVersion_RidIndexes set ridIndex = " + ridIndex +
                        " where indexName = 'projectUuid' and value = 'LXTidefeedFolder'");
  };
  // The second claim names a picture from outside the stream and leaves out both that are in it;
  // the third is empty. The names expected are the same for each.
  const std::string claims[] = {
      sqlBlob(sample::encodedIdSet({1, 2, 3})),
      sqlBlob(sample::encodedIdSet({forum})),
      sqlBlob(sample::encodedIdSet({})),
  };
  for (const std::string& claimed : claims) {
    SCOPED_TRACE(claimed);
    claim(claimed);
    ASSERT_NE(load(), nullptr);
    EXPECT_THAT(namesIn(own), UnorderedElementsAre("streamed", "streamed too"));
    EXPECT_THAT(namesIn(sample::kStreamFolder), UnorderedElementsAre("streamed", "streamed too"));
    EXPECT_THAT(namesIn("allPhotosAlbum"), ElementsAre("Forum"));
  }
}

// Every version of the stream's project stays out of the library's albums, whatever its cells say; only what
// the stream shows depends on whether a version is an original or in the trash, as a cell of 1 says.
TEST_F(Catalogue, AStreamPictureWithAnOddCellStaysOutOfTheLibrary) {
  library.addPhoto("Forum");
  const std::string streamed = library.addPhoto("streamed", sample::kStreamFolder).uuid;
  library.addPhoto("streamed too", sample::kStreamFolder);
  host->setTideFeedLibraryId(library.databaseUuid);
  host->setTideFeedEnabledServices(Dictionary{{kOwnStreamServiceKey, true}});
  const std::string own = std::string(sample::kStreamFolder) + "-album";
  writeLibrary();
  // `value` is SQL text: null is NULL, while 'yes' with its quotes is a string. A cell hides the
  // picture at exactly 1, so 2 does not count as true.
  const struct {
    const char* column;
    const char* value;
    bool isShown;
  } kCases[] = {
      {"isInTrash", "null", true}, {"isInTrash", "'yes'", true}, {"isInTrash", "2", true},
      {"isInTrash", "1", false},   {"isOriginal", "null", true}, {"isOriginal", "'yes'", true},
      {"isOriginal", "2", true},   {"isOriginal", "1", false},
  };
  for (const auto& [column, value, isShown] : kCases) {
    SCOPED_TRACE(fmt::format("{} {}", column, value));
    // Both columns go back to 0, which undoes the round before, and the one under test is set in
    // the same statement: "isInTrash = 0, isOriginal = 0, isInTrash = 2". The last assignment to a
    // column has to count.
    sample::execute(
        path, "Library.cvdb",
        fmt::format("update LXVersion set isInTrash = 0, isOriginal = 0, {} = {} where uuid = '{}'", column,
                    value, streamed));
    ASSERT_NE(load(), nullptr);
    EXPECT_THAT(namesIn("allPhotosAlbum"), ElementsAre("Forum"));
    EXPECT_THAT(namesIn("Corvel"), ElementsAre("Forum"));
    // In the stream the picture comes and goes with its cell; "streamed too" is untouched and must
    // be there in each case.
    EXPECT_THAT(namesIn(own), UnorderedElementsAreArray(isShown ? Names{"streamed", "streamed too"}
                                                                : Names{"streamed too"}));
  }
}

TEST_F(Catalogue, ALibraryWithoutItsOptionalFilesStillLoads) {
  library.addPhoto("Forum", library.addProject("Rome").uuid);
  for (const char* name : {"ImageProxies.cvdb", "Faces.db"}) {
    // writeLibrary() runs in each round, and the second call must not bring back the file that the
    // first round removed.
    std::filesystem::remove(sample::databaseFile(writeLibrary(), name));
  }
  // The photo needs the proxies in order to be shown; the project that holds it does not and is
  // still listed.
  EXPECT_THAT(namesIn("allPhotosAlbum"), IsEmpty());
  EXPECT_THAT(namesOf(plugin().projectGroups()), ElementsAre("Rome"));
}

}  // namespace
}  // namespace ombrel::test
