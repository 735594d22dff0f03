/*
 * These tests check the values that a version gathers from its own row and from the property,
 * keyword, place, face and attachment tables, and when those values are loaded, kept, dropped and
 * announced. Records are laid down first and then opened as a library, whose models are fetched by
 * row id in the order of adding. Single loads and batch prefetches are held against each other,
 * and statement counters show when an answer comes from a cache. Several tests depend on the order
 * of their calls, because a load, a notification or a flush changes what the next call on the same
 * version returns.
 */
#include <array>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/ChangeObserver.h"
#include "MorainDatabase/Models/Face/LXFaceName.h"
#include "MorainDatabase/Models/Face/LXVersionFaceInfo.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "MorainDatabase/Models/Place/LXPlace.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Models/Version/Metadata/LXVersionBindingAdapter.h"
#include "MorainDatabase/Models/Volume/LXVolumeManager.h"
#include "platform/UserDefaults.h"
#include "platform/threads/KeyValueObserving.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"
#include "support/Environment.h"
#include "support/FakeVolumes.h"
#include "support/OpenLibrary.h"
#include "support/StatementCounter.h"
#include "support/Versions.h"

namespace ombrel::CV2012 {
namespace {

using test::offMainThread;
using test::OpenLibrary;
using test::StatementCounter;
using test::versionOf;
using testing::ElementsAre;
using testing::IsEmpty;

// One photo gets a value in each area, and some values are planted to clash or lead nowhere, so
// the table below also shows which source wins.
TEST(VersionValues, AKeyPathReachesEveryAreaAndRelation) {
  sample::Library records;
  sample::Version& photo = records.addPhoto("Beach", records.addProject("Rome").uuid);
  photo.rating = 4;
  photo.location = Point{12.5, 41.9};
  // ImageDate and Latitude are decoys: the version's own image date and location replace them,
  // with latitude being the second number of the point, 41.9. Flash is a bit field whose lowest
  // bit says that it fired, and 25 is odd, so flashFired is true.
  photo.exif = {{"Model", "X100"}, {"Flash", 25}, {"ImageDate", 1}, {"Latitude", 0}};
  photo.iptc = {{"Caption/Abstract", "Sand"}};
  photo.custom = {{"Roll", "A7"}};
  // Two keywords share the name k2, one of them a child of the first. The relation keeps all
  // three, while the joined text names k2 once and sorts by number, so k2 stands before k10.
  photo.keywordIds = {records.addKeyword("k10").id, records.addKeyword("k2").id,
                      records.addKeyword("k2", 1).id};
  photo.placeIds = {records.addPlace("Italy", sample::Place::kCountry).id};
  photo.columns = {{"exportImageChangeDate", 5.0}, {"exportMetadataChangeDate", 7.0}};
  photo.proxyColumns = {{"thumbnailPath", "t.jpg"}, {"thumbnailWidth", 1024}};
  records.addRow("LXStatistic", {{"versionId", 1}, {"propertyKey", "prints"}, {"numberProperty", 3}});
  // The propertyType column picks the area that a row belongs to: 8 lands in adjustmentProperties,
  // and 7, below, in customInfo.
  records.addRow("LXOtherProperty",
                 {{"versionId", 1}, {"propertyKey", "Roll"}, {"propertyType", 8}, {"numberProperty", 0.5}});
  // No text has the id 999. The row must then give no value, and its number 1 must not step in for
  // the text.
  records.addRow("LXOtherProperty", {{"versionId", 1},
                                     {"propertyKey", "Lost"},
                                     {"propertyType", 7},
                                     {"stringId", 999},
                                     {"numberProperty", 1}});
  records.addVersionOf(photo).isOriginal = true;
  // The original gets a statistics row of its own, so the null result at the end comes from its
  // being an original and not from an empty table.
  records.addRow("LXStatistic", {{"versionId", 2}, {"propertyKey", "prints"}, {"numberProperty", 5}});
  const OpenLibrary library(records);
  const auto version = versionOf(library, 1);

  const Dictionary expected = {
      {"exifProperties.Model", "X100"},
      {"exifProperties.ImageDate", photo.imageDate},
      {"exifProperties.Latitude", 41.9},
      {"exifProperties.Unknown", nullptr},
      {"iptcProperties.Caption/Abstract", "Sand"},
      {"iptcProperties.Keywords", "k2, k10"},
      {"customInfo.Roll", "A7"},
      {"customInfo.Lost", nullptr},
      {"customInfo.VersionName", nullptr},
      {"adjustmentProperties.Roll", 0.5},
      {"statistics.prints", 3},
      {"placesProperties.Country", "Italy"},
      {"basicProperties.MainRating", 4},
      {"basicProperties.Flagged", false},
      {"basicProperties.ProjectName", "Rome"},
      {"basicProperties.LastModifiedDate", Date(7)},
      {"basicProperties.PixelSize", "6000 x 4000 (24.0 MP)"},
      {"basicProperties.AspectRatio", "3:2"},
      {"faceProperties.name", nullptr},
      {"name", "Beach"},
      {"isHidden", false},
      {"flashFired", true},
      {"master.fileName", "Beach.jpg"},
      {"master.project.displayName", "Rome"},
      {"keywords.@count", 3},
      {"keywords.name", Array{"k10", "k2", "k2"}},
      {"thumbnailPath", "t.jpg"},
      {"thumbnailWidth", 1024},
      {"nonsense.more", nullptr},
  };
  // VersionName exists among the basic properties but not in customInfo, so a key must not be
  // found through another area. Unknown areas and keys give null and no error.
  for (const auto& [keyPath, value] : expected) {
    EXPECT_EQ(version->valueForKeyPath(keyPath), value) << keyPath.view();
  }
  // The image date is replaced in the loaded dictionary itself, not just when a key path is looked
  // up.
  EXPECT_EQ((*version->exifProperties())["ImageDate"], Value(photo.imageDate));
  EXPECT_EQ(version->keywordNamesAsString(), "k2, k10");

  const auto original = versionOf(library, 2);
  // A prefetch must not fill the statistics of an original either.
  LXVersion::prefetchStatisticPropertiesForVersions({original});
  EXPECT_EQ(original->statistics(), nullptr) << "an original keeps no statistics";
  EXPECT_EQ(original->valueForKeyPath("statistics.prints"), Value());
}

// A date of 0 counts as not set. The later of the two export dates wins whichever column holds it,
// the creation date is used if both are 0, and with all three at 0 there is no date at all.
TEST(VersionValues, TheLastChangeIsTheLaterExportOrElseTheCreation) {
  const struct {
    double image;
    double metadata;
    double created;
    Value expected;
  } cases[] = {
      {5, 7, 1, Date(7)}, {7, 5, 1, Date(7)}, {0, 3, 1, Date(3)}, {0, 0, 50, Date(50)}, {0, 0, 0, nullptr},
  };
  sample::Library records;
  for (const auto& each : cases) {
    records.addPhoto("p").columns = {{"exportImageChangeDate", each.image},
                                     {"exportMetadataChangeDate", each.metadata},
                                     {"createDate", each.created}};
  }
  const OpenLibrary library(records);
  // Ids are handed out in the order of adding, so counting up from 1 pairs each version with its
  // case.
  for (Rid id = 1; const auto& each : cases) {
    EXPECT_EQ(versionOf(library, id++)->valueForKeyPath("basicProperties.LastModifiedDate"), each.expected)
        << each.image << " " << each.metadata << " " << each.created;
  }
}

// Both values come from more than one stored key, so each case lists the keys present and the
// single result expected.
TEST(VersionValues, AltitudeAndWhiteBalanceAreWorkedOut) {
  struct Case {
    Dictionary exif;
    std::string key;
    Value expected;
  };
  // A reference of 1 makes the altitude negative: 12.5 becomes -12.5, but -3 stays -3 and is not
  // turned positive. A white balance of 1 gives way to the light source, and 0 does not. Without
  // those keys the index is translated, and 21 is the highest that has a result. The value 1e300
  // fits no integer type, so its range must be checked before any conversion.
  const std::vector<Case> cases = {
      {{{"Altitude", 12.5}, {"AltitudeRef", 1}}, "Altitude", -12.5},
      {{{"Altitude", 12.5}, {"AltitudeRef", 0}}, "Altitude", 12.5},
      {{{"Altitude", -3}, {"AltitudeRef", 1}}, "Altitude", -3},
      {{{"AltitudeRef", 1}}, "Altitude", nullptr},
      {{{"WhiteBalance", 0}, {"LightSource", 4}}, "WhiteBalance", 0},
      {{{"WhiteBalance", 1}, {"LightSource", 4}}, "WhiteBalance", 4},
      {{{"WhiteBalanceIndex", 2}}, "WhiteBalance", 10},
      {{{"WhiteBalanceIndex", 21}}, "WhiteBalance", 1021},
      {{{"WhiteBalanceIndex", 22}}, "WhiteBalance", nullptr},
      {{{"WhiteBalanceIndex", -1}}, "WhiteBalance", nullptr},
      {{{"WhiteBalanceIndex", 1e300}}, "WhiteBalance", nullptr},
  };
  sample::Library records;
  for (const Case& each : cases) records.addPhoto("p").exif = each.exif;
  const OpenLibrary library(records);
  for (Rid id = 1; const Case& each : cases) {
    EXPECT_EQ(versionOf(library, id++)->valueForKey_type(each.key, PropertyType::kExif), each.expected)
        << Value(each.exif).description();
  }
}

TEST(VersionMetadata, ABatchLoadsWhatSingleLoadsDoInAFixedNumberOfQueries) {
  sample::Library records;
  const sample::Id keyword = records.addKeyword("sea").id;
  // The remainders mix versions with and without an image date and exif rows, so a batch that gave
  // a row to the wrong version would differ from the single loads.
  for (int index = 0; index < 200; ++index) {
    sample::Version& photo = records.addPhoto("p");
    photo.keywordIds = {keyword};
    if (index % 3 == 0) photo.imageDate.reset();
    // An eighth is exact in binary, so the numbers can be compared for equality after their trip
    // through the database.
    if (index % 2 == 0) photo.exif = {{"Model", "M" + std::to_string(index)}, {"FNumber", index / 8.0}};
    photo.iptc = {{"City", "C" + std::to_string(index)}};
    photo.custom = {{"Roll", index}};
  }
  OpenLibrary library(records);
  // A second handle on the same library has models of its own, which load one by one. Their
  // statements run on another connection and are not counted below.
  const auto singly = library.open();
  const auto versions = LXVersion::versionsForLibraryFromDatabase(library.get());
  ASSERT_EQ(versions.size(), 200U);

  const StatementCounter statements(library->propertyDatabaseManager());
  LXVersion::prefetchAllSearchablePropertiesForVersions(versions);
  // The second prefetch finds everything loaded and must not add a query.
  LXVersion::prefetchAllSearchablePropertiesForVersions(versions);
  for (const auto& version : versions) {
    const auto other = LXVersion::modelForId_fromDatabase(version->modelId(), singly.get());
    EXPECT_EQ(*version->exifProperties(), *other->exifProperties());
    EXPECT_EQ(*version->customProperties(), *other->customProperties());
    EXPECT_THAT(*version->statistics(), IsEmpty());
    Dictionary iptc = *version->iptcProperties();
    // The batch leaves the keywords out of the iptc dictionary, whereas a single load includes
    // them. They are put in by hand so that the rest can be compared whole.
    EXPECT_FALSE(iptc.contains("Keywords"));
    iptc.set("Keywords", "sea");
    EXPECT_EQ(iptc, *other->iptcProperties());
  }
  // The count is read after the loop, so it also shows that the accessors were served by the
  // prefetch. It does not depend on the 200 versions.
  EXPECT_EQ(statements.count(), 7U) << "one for each table, and one for each area that has texts";
}

// Renaming a table makes its query fail while the other exif tables still answer, which gives an
// incomplete load without harming the data.
TEST(VersionMetadata, AFailedLoadIsNotKeptAndRacingLoadsAgree) {
  sample::Library records;
  records.addPhoto("p").exif = {{"Model", "X100"}, {"FNumber", 2}};
  const OpenLibrary library(records);
  const auto version = versionOf(library, 1);

  library.execute(kPropertiesFileName, "alter table LXExifNumberProperty rename to Away");
  // The caller still gets a dictionary, just without the numbers. Neither this load nor the batch
  // below may mark the cache as loaded, or FNumber would stay absent after the table is back.
  EXPECT_FALSE(version->exifProperties()->contains("FNumber"));
  LXVersion::prefetchExifPropertiesForVersions({version});
  EXPECT_FALSE(version->hasLoadedExifPropertyCache());
  library.execute(kPropertiesFileName, "alter table Away rename to LXExifNumberProperty");

  std::array<std::future<LXVersion::Properties>, 4> loads;
  // The cache is empty at this point, so the four threads can all start a load. Each must end up
  // with the same result that later calls return.
  for (auto& load : loads) load = std::async(std::launch::async, [&] { return version->exifProperties(); });
  for (auto& load : loads) EXPECT_EQ(load.get(), version->exifProperties());
  const auto snapshot = version->exifProperties();

  // With a second holder the model itself cannot be flushed, hence false, but its property caches
  // are dropped all the same. The snapshot taken before keeps its contents.
  const auto secondHolder = version;
  EXPECT_FALSE(version->flushModel());
  EXPECT_FALSE(version->hasLoadedExifPropertyCache());
  EXPECT_EQ((*snapshot)["FNumber"], 2);
}

TEST(VersionMetadata, TheAsyncAccessorsDoNotLoadOnTheMainThread) {
  sample::Library records;
  records.addPhoto("p").keywordIds = {records.addKeyword("sea").id};
  const OpenLibrary library(records);
  const auto version = versionOf(library, 1);

  // On the main thread the accessor returns null at once if nothing is loaded.
  EXPECT_EQ(version->async_exifProperties(), nullptr);
  // The first answer is only provisional: it is false although the photo has a keyword, and the
  // real load runs on the background queue. Waiting for that queue is what makes the next answer
  // reliable.
  EXPECT_FALSE(version->async_hasKeywords());
  library->backgroundActionQueue().waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(version->async_hasKeywords());
  // The two accessors differ away from the main thread: exif still returns null until
  // fetchExifProperties has run, while iptc is loaded on the spot.
  EXPECT_EQ(offMainThread([&] { return version->async_exifProperties(); }), nullptr);
  EXPECT_NE(offMainThread([&] { return version->async_iptcProperties(); }), nullptr);
  version->fetchExifProperties();
  EXPECT_NE(version->async_exifProperties(), nullptr);
}

TEST(VersionKeywords, NamesCanTakeInTheParentsAndBeCut) {
  // This is just the length at which names are cut. The name with an extra letter becomes equal to
  // the other one when cut, and the two then appear as one.
  const std::string longest(64, 'x');
  sample::Library records;
  const sample::Id parent = records.addKeyword("Animals").id;
  records.addPhoto("p").keywordIds = {records.addKeyword(longest + "a", parent).id,
                                      records.addKeyword(longest).id};
  records.addPhoto("without");
  const OpenLibrary library(records);
  EXPECT_THAT(versionOf(library, 1)->keywordNames(), ElementsAre(longest, longest + "a"));
  EXPECT_THAT(versionOf(library, 1)->keywordNamesWithTruncation_includeParents(true, true),
              ElementsAre("Animals", longest));

  const auto without = versionOf(library, 2);
  // This first call does the loading. The counter starts after it, so the repeated calls have to
  // be answered from what was kept, which includes the fact that there are no keywords.
  EXPECT_FALSE(without->keywordNamesAsString());
  const StatementCounter statements(library->databaseManager());
  EXPECT_FALSE(without->keywordNamesAsString());
  EXPECT_FALSE(without->hasKeywords());
  EXPECT_EQ(statements.count(), 0U) << "that it has none is kept";
}

TEST(VersionPlaces, TheHierarchyHasTheChosenPlaceAndTheSmallestOfEachType) {
  sample::Library records;
  // Both cities belong to the photo, and the last four numbers are their bounds. Rome covers 1 by
  // 1 inside the 9 by 9 of Lazio, so Rome stands for the city type.
  const std::vector<sample::Id> places = {records.addPlace("Lazio", sample::Place::kCity, {0, 0, 9, 9}).id,
                                          records.addPlace("Rome", sample::Place::kCity, {0, 0, 1, 1}).id,
                                          records.addPlace("Italy", sample::Place::kCountry).id};
  records.addPhoto("found").placeIds = places;
  // The second version of the same photo has Italy chosen explicitly. The chosen place gets the
  // key kPlaceType next to the entries for each type, and does not push out the smaller city.
  records.addVersionOf(records.version(1)).columns = {{"overridePlaceId", places.back()}};
  records.addPhoto("nowhere");
  const OpenLibrary library(records);

  EXPECT_EQ(versionOf(library, 1)->localizedPlaceName(), "Rome");
  const auto hierarchy = versionOf(library, 2)->placeHierarchyByType();
  EXPECT_EQ(hierarchy.at(kPlaceType)->name(), "Italy");
  EXPECT_EQ(hierarchy.at("kPPUSCityType")->name(), "Rome");
  EXPECT_THAT(versionOf(library, 3)->placeHierarchyByType(), IsEmpty());
  // Without places the properties are null and not an empty dictionary, though the hierarchy is an
  // empty map.
  EXPECT_FALSE(versionOf(library, 3)->placesProperties());
}

TEST(VersionBasicProperties, AMissingValueLeavesOutOnlyItsKeyAndAChangeIsAnnounced) {
  sample::Library records;
  sample::Version& photo = records.addPhoto("Beach");
  photo.isFlagged = true;
  // With these columns null, FileName drops out, while the sizes are still given as 0 x 0 and the
  // ratio as 1:1. The comparison below is with the whole dictionary, so an extra key would fail
  // too.
  photo.columns = {{"fileName", nullptr}, {"masterWidth", nullptr}, {"masterHeight", nullptr}};
  records.masterOf(records.addPhoto("Song")).type = "AUDT";
  const OpenLibrary library(records);
  const auto version = versionOf(library, 1);

  EXPECT_EQ(*version->basicProperties(), (Dictionary{{"MainRating", 0},
                                                     {"VersionName", "Beach"},
                                                     {"FileSize", 1000},
                                                     {"ColorLabel", -1},
                                                     {"LastModifiedDate", version->createDate()},
                                                     {"Orientation", "Portrait"},
                                                     {"ProcessedPixelSize", "0 x 0 (0.0 MP)"},
                                                     {"PixelSize", "0 x 0 (0.0 MP)"},
                                                     {"AspectRatio", "1:1"},
                                                     {"Flagged", true}}));
  // The sound has no size, ratio or orientation here, and its stored names are in lower case, so
  // Song becomes song.
  EXPECT_EQ(versionOf(library, 2)->storedBasicProperties(),
            (Dictionary{{"VersionName", "song"}, {"FileName", "song.jpg"}}));

  Array changed;
  const auto observation = NotificationCenter::local().addObserver(
      kvo::kDidChangeNotification,
      [&](const Notification& note) { changed.push_back(note.userInfo[kvo::kKeyPathKey]); });
  // The flag is changed first and announced second, so that the properties built after the notice
  // see the new value.
  version->cacheIsFlagged(false);
  LXVersion::notifyChangeForVersions_forKeyPath({version, versionOf(library, 2)}, "basicProperties.Flagged");
  // A flag that is off is left out of the dictionary, although the key path
  // basicProperties.Flagged answers false for an unflagged version.
  EXPECT_FALSE(version->basicProperties()->contains("Flagged"));
  // Two versions were passed, yet only two notices arrive: one for the key path and one for the
  // area that contains it.
  EXPECT_THAT(changed, ElementsAre("basicProperties.Flagged", "basicProperties"));

  const auto before = version->basicProperties();
  // The name has not changed, so the update keeps the dictionary it had and announces nothing.
  version->updatePropertiesForKeyPath("basicProperties.VersionName");
  EXPECT_EQ(version->basicProperties(), before);
  EXPECT_EQ(changed.size(), 2U);
}

TEST(VersionBadges, TheyComeInOrderWithOneForTheFilesState) {
  sample::Library records;
  const std::string volume = records.addVolume("Unplugged");
  sample::Version& missing = records.addPhoto("missing");
  missing.isFlagged = true;
  records.masterOf(missing).isMissing = true;
  records.masterOf(missing).volumeUuid = volume;
  records.masterOf(records.addPhoto("offline")).volumeUuid = volume;
  sample::Version& busy = records.addPhoto("busy");
  busy.showInLibrary = false;
  busy.keywordIds = {records.addKeyword("sea").id};
  busy.columns = {{"hasEnabledAdjustments", true}, {"rawMasterUuid", "other"}};
  records.addVersionOf(missing).isOriginal = true;
  sample::Version& pair = records.addPhoto("pair");
  // The pair's raw master is the version's own master, so it uses the raw file. The busy version
  // names another one and so uses the Jpeg.
  pair.columns = {{"rawMasterUuid", records.masterOf(pair).uuid}};
  const OpenLibrary library(records);

  // Until the volumes are looked at, a picture on another volume counts as merely referenced.
  EXPECT_THAT(versionOf(library, 2)->allBadges(), ElementsAre("Reference"));
  const test::FakeVolumes nothingMounted;
  LXVolumeManager::sharedInstance().updateAllVolumesForDatabase(library.get());
  // Version 2 has already answered with its old badge, so it is told of the change. Version 1 is
  // asked for the first time only after the volumes were updated.
  LXVersion::notifyChangeForVersions_forKeyPath({versionOf(library, 2)}, "badges.Offline");
  // The file is both missing and on an unmounted volume, but only one badge tells its state, and
  // Missing comes before Offline.
  EXPECT_THAT(versionOf(library, 1)->allBadges(), ElementsAre("Missing", "Flagged"));
  EXPECT_THAT(versionOf(library, 2)->allBadges(), ElementsAre("Offline"));
  EXPECT_THAT(versionOf(library, 3)->allBadges(),
              ElementsAre("NotEditable", "IsAdjusted", "HasKeywords", "Raw+Jpeg Using Jpeg"));
  // An original shows no badges, yet recomputing them directly does return those of its state. For
  // a pair, too, recomputing gives both badges while allBadges gives one.
  EXPECT_THAT(versionOf(library, 4)->allBadges(), IsEmpty());
  EXPECT_THAT(versionOf(library, 4)->async_recomputeAllBadges(), ElementsAre("Missing", "Flagged"));
  EXPECT_THAT(versionOf(library, 5)->allBadges(), ElementsAre("Raw+Jpeg Using Raw"));
  EXPECT_THAT(versionOf(library, 5)->async_recomputeAllBadges(),
              ElementsAre("Raw+Jpeg Using Raw", "Raw+Jpeg Using Jpeg"));

  // The badge names count with the badges prefix or without it depending on the name: Audio
  // affects the badges as a bare key, but badges.Audio does not.
  for (const auto& [keyPath, affects] :
       {std::pair("badges.Missing", true), {"Audio", true}, {"badges.Audio", false}, {"isHidden", false}}) {
    EXPECT_EQ(LXVersion::keyPathAffectsBadges(keyPath), affects) << keyPath;
  }
}

TEST(VersionBindingAdapter, ItFollowsItsVersionAndHidesPictureKeysOfASound) {
  sample::Library records;
  records.addPhoto("Beach").exif = {{"ProfileName", "sRGB"}};
  records.addPhoto("Song").exif = {{"ProfileName", "sRGB"}};
  records.masters.back().type = "AUDT";
  const OpenLibrary library(records);

  // The observer owns the adapter and reads the value back from it during the notice, so seen
  // records what a bound view would show at that moment.
  struct View final : ChangeObserver {
    LXVersionBindingAdapter adapter;
    Array seen;
    void observeChangeToObject_forKeyPath(const void* /*object*/, std::string_view keyPath) override {
      seen.push_back(adapter.valueForKeyPath(keyPath));
    }
  } view;
  view.adapter.addObserver_forKeyPath_options_context(view, "exifProperties.ProfileName");
  // Each version is set twice, but setting the same one again must not notify, which leaves one
  // entry for each version.
  for (const Rid id : QdRidList{1, 2}) {
    view.adapter.setVersion(versionOf(library, id));
    view.adapter.setVersion(versionOf(library, id));
  }
  // The observer is removed before the version is cleared; otherwise clearing it could add a third
  // entry.
  view.adapter.removeObserver_forKeyPath(view, "exifProperties.ProfileName");
  view.adapter.setVersion(nullptr);
  // The sound has the same stored ProfileName as the picture, so the empty value comes from the
  // adapter hiding the key.
  EXPECT_THAT(view.seen, ElementsAre("sRGB", Value()));
}

TEST(VersionFaceInfo, ItFindsThePersonOnlyWithALibrary) {
  sample::Library records;
  records.addPhoto("p");
  const FaceKey key = records.addPerson("Ada").faceKey;
  const OpenLibrary library(records);

  auto info = LXVersionFaceInfo::initWithVersion_faceKey(*versionOf(library, 1), key);
  ASSERT_NE(info.faceName(), nullptr);
  EXPECT_EQ(info.version(), versionOf(library, 1));
  // A face key alone gives no library to search, so there is no name until one is set. Setting it
  // also supplies the library.
  auto loose = LXVersionFaceInfo::initWithFaceKey(key);
  EXPECT_EQ(loose.faceName(), nullptr);
  loose.setFaceName(info.faceName());
  EXPECT_EQ(loose.database(), library.shared());
}

TEST(VersionMetadata, AnOtherPropertyOfAnotherAreaJoinsItOnlyIfThatIsLoaded) {
  sample::Library records;
  for (const Rid id : {1U, 2U, 3U}) {
    records.addPhoto("p").exif = {{"Model", "X100"}};
    records.addRow("LXOtherProperty", {{"versionId", id},
                                       {"propertyKey", "Stray"},
                                       {"propertyType", PropertyType::kExif},
                                       {"numberProperty", 5}});
    // Custom but for its upper 32 bits, which SQL does not drop.
    records.addRow("LXOtherProperty", {{"versionId", id},
                                       {"propertyKey", "Wrapped"},
                                       {"propertyType", (std::int64_t(1) << 32) + 7},
                                       {"numberProperty", 6}});
  }
  const OpenLibrary library(records);
  const auto versions = LXVersion::versionsForLibraryFromDatabase(library.get());

  // Exif is loaded for versions 1 and 2 before their other properties, and not for version 3.
  // Version 1 then loads the others singly and version 2 in the batch, so both ways are covered.
  LXVersion::prefetchExifPropertiesForVersions({versionOf(library, 1), versionOf(library, 2)});
  versionOf(library, 1)->fetchOtherProperties();
  LXVersion::prefetchOtherPropertiesForVersions(versions);
  for (const auto& version : versions) {
    // Version 3 loads its exif only here, after its other properties were read, and the stray
    // value is not added afterwards.
    EXPECT_EQ(version->valueForKeyPath("exifProperties.Stray"), version->modelId() < 3 ? Value(5) : Value());
    EXPECT_EQ(version->valueForKeyPath("exifProperties.Model"), "X100");
    // The type of the wrapped row is 4294967296 + 7 = 4294967303. Cut to 32 bits it would be 7 and
    // show up here as a custom property.
    EXPECT_THAT(*version->customProperties(), IsEmpty());
  }
}

TEST(VersionMetadata, AChangedKeywordReachesTheVersionsOfItsDescendants) {
  sample::Library records;
  const Rid parent = records.addKeyword("Italy").id;
  records.addPhoto("p").keywordIds = {records.addKeyword("Rome", parent).id};
  const OpenLibrary library(records);
  const auto version = versionOf(library, 1);
  const auto italy = LXKeyword::modelForId_fromDatabase(parent, library.get());
  // The batch load leaves Keywords unset, which makes it visible below whether a notice has
  // reached this version.
  LXVersion::prefetchIptcPropertiesForVersions({version});

  // The version carries Rome and not Italy itself, so a notice to Italy's own versions passes it
  // by. Only the one for the child keywords leads to its keywords being filled in.
  italy->notifyVersionsOfChange();
  EXPECT_EQ((*version->iptcProperties())["Keywords"], Value());
  italy->notifyChildVersionsOfChange();
  EXPECT_EQ((*version->iptcProperties())["Keywords"], "Rome");
}

TEST(VersionValues, ThePasteboardRecordAndTheSidecarPathLeaveOutWhatIsMissing) {
  sample::Library records;
  sample::Version& photo = records.addPhoto("Beach");
  photo.iptc = {{"Caption/Abstract", "Sand"}};
  photo.previewPath = "large.jpg";
  photo.miniThumbnailPath = "small.jpg";
  records.addPhoto("Bare");
  records.addRow("LXAttachment", {{"uuid", "xmp"},
                                  {"attachedToClassType", 2},
                                  {"attachedToUuid", "version-1"},
                                  {"propertyKey", "XMPSidecarFile"},
                                  {"filename", "Beach.xmp"},
                                  {"isInTrash", false}});
  const OpenLibrary library(records);

  // Caption holds the version's name and Comment the iptc caption; the two are easily confused.
  EXPECT_EQ(Value(versionOf(library, 1)->versionPBoardData()),
            Value(Dictionary{{"Caption", "Beach"},
                             {"Comment", "Sand"},
                             {"ID", "version-1"},
                             {"ImagePath", library.path() + "/Previews/large.jpg"},
                             {"ThumbPath", library.path() + "/Thumbnails/small.jpg"}}));
  // A value that does not exist leaves its key out, so find returns null and not an entry with an
  // empty value.
  EXPECT_EQ(versionOf(library, 2)->versionPBoardData().find("Comment"), nullptr);

  // Attachments are filed like masks, under the first one and first two characters of the uuid:
  // xmp lies in x/xm/xmp.
  const std::string sidecar = library.path() + "/Attachments/x/xm/xmp/Beach.xmp";
  EXPECT_EQ(versionOf(library, 1)->xmpSidecarFilePath(), sidecar);
  EXPECT_EQ(versionOf(library, 2)->xmpSidecarFilePath(), std::nullopt);
  // Version 2 has no sidecar and is absent from the result; it is not listed with an empty path.
  EXPECT_THAT(
      LXVersion::xmpSidecarFilePathDictForUuids_fromDatabase(Array{"version-1", "version-2"}, library.get()),
      ElementsAre(testing::Pair("version-1", sidecar)));
}

TEST(VersionValues, AColourLabelKeepsTheFirstNameThatTheUserGivesIt) {
  sample::Library records;
  records.addPhoto("labelled").colorLabel = 41;
  records.addPhoto("plain");
  const OpenLibrary library(records);

  EXPECT_EQ(versionOf(library, 2)->colorLabelName(), std::nullopt);
  // The label has no name yet. This answer must not be kept, or the name set in the loop would
  // never be seen.
  EXPECT_EQ(versionOf(library, 1)->colorLabelName(), std::nullopt);
  for (const char* name : {"To print", "Printed"}) {
    UserDefaults::standard().setValue("LabelName41", name);
    // In the second round the setting already says Printed, but the name found first still holds.
    EXPECT_EQ(versionOf(library, 1)->colorLabelName(), "To print");
  }
}

}  // namespace
}  // namespace ombrel::CV2012
