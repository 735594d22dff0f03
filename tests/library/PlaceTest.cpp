/*
 * Checks the places of a library: choosing among them, finding them by point, box or text, naming
 * them by language, and linking them to versions. Most tests use the fixture Places, which opens
 * the library built by italy(); the others work on loose LXPlace or GeoType objects with values
 * set by hand. Several tests change the tables by plain SQL behind the models, so that an answer
 * shows whether it came from a cache or from the table. In those the order of the calls is the
 * point and must be kept.
 */
#include <cmath>
#include <thread>

#include <gmock/gmock.h>

#include "MorainDatabase/Models/Place/GeoType.h"
#include "MorainDatabase/Models/Place/LXPlace.h"
#include "MorainDatabase/Models/Place/LXPlaceForVersion.h"
#include "MorainDatabase/Models/Place/LXPlaceName.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/PlaceTables.h"
#include "platform/values/KeyedArchive.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdRelationshipCache.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using enum PlaceType;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

// Ids are given out in the order in which italy() adds the places, so the two lists have to change
// together.
enum : Rid { kItalyId = 1, kRomeId, kColosseum, kPantheon, kGarden, kRomeAgain };

// No bound is a number that single precision can hold. Italy is the lower left half of its box, and the
// Pantheon has no boundaries. Versions 1 and 2 are at the Colosseum and the Pantheon; 3 is nowhere.
sample::Library italy() {
  sample::Library records;
  const auto add = [&](std::string name, PlaceType type, Rect box) -> sample::Place& {
    sample::Place& place = records.addPlace(std::move(name), static_cast<int>(type), box);
    // The outline is by default the four corners of the box, so that box and boundaries agree
    // unless a place replaces them.
    place.boundaries = {{{{box.x, box.y},
                          {box.x + box.width, box.y},
                          {box.x + box.width, box.y + box.height},
                          {box.x, box.y + box.height}}}};
    return place;
  };
  sample::Place& country = add("Italia", kCountry, {6.6, 35.1, 20.1, 20.1});
  // The slanted side runs where longitude and latitude add up to 61.8. The Colosseum, at about
  // 54.4, is inside; the garden, at about 77.3, is within the box but outside the country.
  country.boundaries = {{{{6.6, 35.1}, {26.7, 35.1}, {6.6, 55.2}}}};
  country.names = {{"en", "Italy"}, {"de", "Italien"}};
  add("Roma", kCity, {12.3, 41.7, 0.4, 0.4}).names = {{"en", "Rome"}, {"de", "Rom"}};
  // There is no English name here, which lets the tests tell a fallback to the default name from
  // one to another language.
  add("Colosseo", kPointOfInterest, {12.49, 41.89, 0.01, 0.01}).names = {{"de", "Kolosseum"}};
  add("Pantheon", kPointOfInterest, {12.47, 41.89, 0.01, 0.01}).boundaries.clear();
  // The first letter is an E followed by a combining accent. A search with the single composed
  // letter has to find it all the same.
  sample::Place& garden = add("E\u0301lodie's 100% garden", kPointOfInterest, {24.1, 53.1, 0.1, 0.1});
  garden.names = {{"en", "Never shown"}};
  garden.columns = {{"userDefined", 1}};
  // The box equals that of Rome, but the boundary data cannot be read and there is no centroid.
  // The place is thus found by its box and not by a point.
  add("Rome, postal", kZipCode, {12.3, 41.7, 0.4, 0.4}).columns = {{"centroid", nullptr},
                                                                   {"boundaryData", Bytes{1, 2, 3}}};

  records.addPhoto("Arena").placeIds = {kItalyId, kRomeId, kColosseum};
  records.addPhoto("Dome").placeIds = {kItalyId, kRomeId, kPantheon};
  records.addPhoto("Nowhere");
  return records;
}

std::vector<Rid> idsOf(const LXPlace::Places& places) {
  std::vector<Rid> ids;
  for (const auto& place : places) ids.push_back(place->modelId());
  return ids;
}

class Places : public testing::Test {
 protected:
  std::shared_ptr<LXPlace> place(Rid id) const { return LXPlace::modelForId_fromDatabase(id, db); }
  // What is still answered afterwards has cost no query.
  void eraseNames() const {
    // The SQL goes straight to the table, past any names that the models already hold.
    library.execute(kPropertiesFileName, "update LXPlaceName set description='Erased'");
  }

  // Members are initialised in the order of their declaration, and db is taken from library, so
  // library has to come first.
  const test::OpenLibrary library{italy()};
  LXDatabase* const db = library.get();
};

struct Candidate {
  PlaceType type;
  double area = 1;
  bool userDefined = false;
};

// Their ids are their positions.
LXPlace::Places placesOf(const std::vector<Candidate>& candidates) {
  LXPlace::Places places;
  for (const Candidate& candidate : candidates) {
    const auto& place = places.emplace_back(std::make_shared<LXPlace>());
    // The new place is already counted in the size, hence the subtraction; the first one gets 0.
    place->setModelId(places.size() - 1);
    place->cacheType(candidate.type);
    place->cacheUserDefined(candidate.userDefined);
    // The box is as wide as the wanted area and 1 high, so its area is exactly that number.
    place->cacheMinLongitude_maxLongitude_minLatitude_maxLatitude(0, candidate.area, 0, 1);
  }
  return places;
}

TEST(PlaceChoice, GoesByTypeThenByAreaUnlessTheUserDrewOne) {
  const struct {
    std::vector<Candidate> candidates;
    // This choice ignores who drew a place. A user's country of 900 loses to a plain point of
    // interest, but is the most specific of the two.
    Rid smallest;
    // Among places of the user the area decides and not the type: with areas 9, 3 and 3 the
    // country at position 1 wins, as the first of two equals. Without such places both columns
    // agree. A postal area is passed over for a country or city, and an island of 900 beats a
    // point of interest.
    Rid mostSpecific;
  } kCases[] = {
      {{{kZipCode}, {kCountry}}, 1, 1},
      {{{kCity}, {kZipCode}, {kOcean}}, 0, 0},
      {{{kZipCode}, {kOcean}}, 0, 0},
      {{{kPointOfInterest}, {kIsland, 900}}, 1, 1},
      {{{kCity, 2}, {kCity, 1}, {kCity, 1}}, 1, 1},
      {{{kPointOfInterest}, {PlaceType{-1}}}, 1, 1},
      {{{kCountry, 900, true}, {kPointOfInterest}}, 1, 0},
      {{{kPointOfInterest, 9, true}, {kCountry, 3, true}, {kCity, 3, true}}, 0, 1},
  };
  int number = 0;
  for (const auto& [candidates, smallest, mostSpecific] : kCases) {
    SCOPED_TRACE(++number);
    EXPECT_EQ(LXPlace::smallestPlaceFromPlaces(placesOf(candidates))->modelId(), smallest);
    EXPECT_EQ(LXPlace::mostSpecificPlaceFromPlaces(placesOf(candidates))->modelId(), mostSpecific);
  }
  EXPECT_EQ(LXPlace::mostSpecificPlaceFromPlaces({}), nullptr);
}

// The ocean is dropped, and the two cities keep the order in which they were given.
TEST(PlaceChoice, OrdersFromTheNarrowestType) {
  const auto places = placesOf({{kCountry}, {kIsland}, {kOcean}, {kCity}, {kAreaOfInterest}, {kCity}});
  EXPECT_THAT(idsOf(LXPlace::orderedPlacesByType(places)), ElementsAre(4, 3, 5, 1, 0));
  // The limit itself is included, so both cities stay and only the area of interest goes.
  EXPECT_THAT(idsOf(LXPlace::orderedPlacesByType_limitToGreaterThanOrEqual(places, kCity)),
              ElementsAre(3, 5, 1, 0));
  // An ocean has no rank in this order, so as a limit it leaves nothing, not even the ocean in the
  // list.
  EXPECT_THAT(LXPlace::orderedPlacesByType_limitToGreaterThanOrEqual(places, kOcean), IsEmpty());
}

TEST(PlaceGeometry, MeasuresAlongGreatCircles) {
  // One degree along the equator is taken as 69.09 miles.
  EXPECT_NEAR(LXPlace::distanceFrom_lng1_lat2_lng2(0, 0, 0, 1), 69.09, 1e-6);
  for (int tenths = 0; tenths < 900; ++tenths) {
    // The distance of a point to itself is tried at many latitudes because rounding can push a
    // cosine just above 1, where the arc cosine is NaN. ASSERT_NEAR fails on NaN.
    ASSERT_NEAR(LXPlace::distanceFrom_lng1_lat2_lng2(tenths / 10.0, 5, tenths / 10.0, 5), 0, 1e-3) << tenths;
  }

  LXPlace place;
  place.cacheMinLongitude_maxLongitude_minLatitude_maxLatitude(0, 4, 0, 2);
  // Without a centroid the middle of the box, (2, 1), is used. It is 2 from the sides and 1 from
  // top and bottom, and the larger counts.
  EXPECT_EQ(place.radius(), 2);
  EXPECT_NEAR(place.radiusAsDistanceInMiles(), 2 * 69.09, 1e-6);
  // The text has the longitude first. From (1, 0) the farthest side is at 4, so the radius grows
  // to 3; the earlier result must not be kept.
  place.cacheCentroid("{1, 0}");
  EXPECT_EQ(place.radius(), 3);
  EXPECT_NEAR(place.radiusAsDistanceInMiles(), 3 * 69.09, 1e-6);
}

TEST_F(Places, AreFoundByTheirBoundariesAndNotByTheirBoxes) {
  // These calls take the latitude first, while points and boxes in this file start with the
  // longitude.
  EXPECT_THAT(idsOf(LXPlace::placesForLatitude_longitude_forDatabase(41.895, 12.495, db)),
              ElementsAre(kItalyId, kRomeId, kColosseum));
  // The point is inside the box of the Pantheon, but a place without boundaries contains no point.
  EXPECT_THAT(idsOf(LXPlace::placesForLatitude_longitude_forDatabase(41.895, 12.475, db)),
              ElementsAre(kItalyId, kRomeId));
  // Italy is missing although its box holds the point, because its outline does not.
  EXPECT_THAT(idsOf(LXPlace::placesForLatitude_longitude_forDatabase(53.15, 24.15, db)),
              ElementsAre(kGarden));
  EXPECT_THAT(idsOf(LXPlace::userDefinedPlacesForLatitude_longitude_forDatabase(53.15, 24.15, db)),
              ElementsAre(kGarden));
  EXPECT_THAT(LXPlace::userDefinedPlacesForLatitude_longitude_forDatabase(41.895, 12.495, db), IsEmpty());

  EXPECT_EQ(place(kColosseum)->parentCountry(), place(kItalyId));
  // The other name of the Colosseum is that of the city around it, in the preferred language. The
  // garden lies in no city and has none.
  EXPECT_EQ(place(kColosseum)->alternateName(), "Rome");
  EXPECT_EQ(place(kGarden)->alternateName(), std::nullopt);
}

TEST_F(Places, BoxesCompareExactlyThoughTheIndexRoundsThem) {
  // Rome and the postal area have equal boxes. Rome lists the postal area among the places within
  // it, but is not listed as containing it.
  EXPECT_THAT(idsOf(place(kRomeAgain)->placesContainingPlace()), ElementsAre(kItalyId));
  EXPECT_THAT(idsOf(place(kRomeId)->placesContainedWithinPlace()),
              ElementsAre(kColosseum, kPantheon, kRomeAgain));

  const auto rome = place(kRomeId);
  // Only the western bound varies; the other three are exactly those of Rome, so equal bounds have
  // to count as within.
  const auto withinRomeFrom = [&](double west) {
    return LXPlace::placeIdListForDatabase_withinMinLatitude_maxLatitude_minLongitude_maxLongitude(
        db, rome->minLatitude(), rome->maxLatitude(), west, rome->maxLongitude());
  };
  EXPECT_EQ(withinRomeFrom(12.3), (QdRidList{kRomeId, kColosseum, kPantheon, kRomeAgain}));
  // The next double after 12.3 is too close for single precision to tell apart, yet Rome and the
  // postal area now begin outside and must drop out. This needs a comparison with the exact bounds
  // after the index lookup.
  EXPECT_EQ(withinRomeFrom(std::nextafter(12.3, 13)), (QdRidList{kColosseum, kPantheon}));
}

TEST(PlaceGeometry, UnsoundBoundariesAreSkipped) {
  const Polygon triangle = {{{0, 0}, {4, 0}, {0, 4}}};
  // In order: no archive at all, an archived outline that is not in a list, and a list in which
  // one of three elements is an outline. Bad elements are skipped one by one, so the good triangle
  // survives.
  const std::pair<Bytes, std::size_t> kCases[] = {
      {Bytes{1, 2, 3}, 0},
      {archive::encodeRoot(triangle), 0},
      {archive::encodeRoot(Array{"no outline", triangle, 7}), 1},
  };
  for (const auto& [data, count] : kCases) {
    LXPlace place;
    place.cacheBoundaryData(data);
    EXPECT_EQ(place.boundaries().size(), count);
    // (1, 1) is inside the triangle, so it is contained as soon as the outline has been read.
    EXPECT_EQ(place.boundariesContainsPoint({1, 1}), count > 0);
  }
}

TEST_F(Places, ShowTheirNameInThePreferredLanguageOrElseTheDefault) {
  EXPECT_EQ(place(kRomeId)->localizedPlaceName(), "Rome");
  EXPECT_EQ(place(kRomeId)->placeNameForLanguage("de"), "Rom");
  // Without an English name the default is shown, not the German one.
  EXPECT_EQ(place(kColosseum)->localizedPlaceName(), "Colosseo");
  // The English name of a place that the user defined is ignored.
  EXPECT_EQ(place(kGarden)->localizedPlaceName(), place(kGarden)->defaultName());
  EXPECT_EQ(place(kItalyId)->placeNamesByLanguage().at("de")->place(), place(kItalyId));

  // Codes are compared as spelled: zh_TW is known and becomes zh-tw, whereas pt_BR and DE are not
  // and fall back to English.
  const std::pair<std::string_view, std::string_view> kLanguages[] = {
      {"German", "de"}, {"zh_TW", "zh-tw"}, {"pt-br", "pt-br"}, {"pt_BR", "en"}, {"DE", "en"}};
  for (const auto& [localization, code] : kLanguages) {
    EXPECT_EQ(LXPlace::languageCodeForLocalization(localization), code);
  }
}

TEST_F(Places, APrefetchSettlesEveryNameEvenAMissingOne) {
  const auto places = LXPlace::modelsFromDatabase_where(db, {});
  // The prefetch runs on another thread and is joined, so what it loads has to be visible to this
  // one as well.
  std::thread([&] { LXPlace::prefetchRelationships_forObjects({"placeNames"}, places); }).join();
  eraseNames();
  // Now a query for an English name of the Colosseum would find "Erased". Getting the default name
  // below shows that its lack of one was remembered.
  library.execute(kPropertiesFileName, "update LXPlaceName set language='en'");
  EXPECT_EQ(place(kRomeId)->localizedPlaceName(), "Rome");
  // That a name is missing is settled, but does not count as a cached name.
  EXPECT_FALSE(place(kColosseum)->hasCachedLocalizedPlaceName());
  EXPECT_EQ(place(kColosseum)->localizedPlaceName(), "Colosseo");
}

TEST_F(Places, TextsMatchLiterally) {
  // Case is ignored: OM is found in Roma and in the postal area's name.
  EXPECT_THAT(idsOf(LXPlace::placesMatching_forDatabase("OM", db)), ElementsAre(kRomeId, kRomeAgain));
  EXPECT_THAT(idsOf(LXPlace::placesMatching_withType_forDatabase("om", kCity, db)), ElementsAre(kRomeId));
  // As a wildcard the underscore would match Rom.
  EXPECT_THAT(LXPlace::placesMatching_forDatabase("R_m", db), IsEmpty());
  // The format adds no wildcards around the text, so a name has to equal it in full. Rome is found
  // through its German name.
  EXPECT_EQ(LXPlace::placeIdsMatching_withLikeFormat_forDatabase("Rom", "%@", db), QdRidList{kRomeId});
  EXPECT_THAT(idsOf(LXPlace::userDefinedPlacesMatching_forDatabase("0% g", db)), ElementsAre(kGarden));
  EXPECT_THAT(idsOf(LXPlace::userDefinedPlacesForSearchStringPrefix_forDatabase("\u00c9lo", db)),
              ElementsAre(kGarden));
  // The word is in the name, but not at its beginning.
  EXPECT_THAT(LXPlace::userDefinedPlacesForSearchStringPrefix_forDatabase("garden", db), IsEmpty());
}

TEST_F(Places, TheLastSearchIsKeptForItsOwnLanguageOnly) {
  // The Pantheon, id 4, gets a name without a language.
  library.execute(kPropertiesFileName,
                  "insert into LXPlaceName (placeId, description) values (4, 'Mausoleum')");
  const auto search = [&](std::optional<std::string_view> language) {
    return LXPlaceName::placeIdsForLikePattern_forLanguage_fromDatabase("%eum", language, db);
  };
  // No language finds only names that have none; a language finds its own names and those without
  // one.
  EXPECT_EQ(search(std::nullopt), QdRidList{kPantheon});
  EXPECT_EQ(search("de"), (QdRidList{kColosseum, kPantheon}));
  eraseNames();
  // The names in the table are erased by now, so this answer can only be the kept one.
  EXPECT_EQ(search("de"), (QdRidList{kColosseum, kPantheon}));

  // Taken after the SQL changes, so that only what follows could make a difference.
  const auto before = test::contentsOfTree(library.path());
  // A new name makes the kept search invalid, although nothing is saved. The next search reads the
  // table again, where the old names are erased and Museum is not stored, so it finds nothing.
  ASSERT_NE(
      LXPlaceName::initWithPlace_description_language_inDatabase(place(kRomeId).get(), "Museum", "de", db),
      nullptr);
  EXPECT_EQ(search("de"), QdRidList());
  EXPECT_EQ(test::contentsOfTree(library.path()), before);
}

TEST_F(Places, OfVersionsComeFromTheCacheAndTheTableTogether) {
  using Links = LXPlaceForVersion;
  // These two calls put versions 1 and 3 into the cache, the second as an empty list.
  EXPECT_EQ(Links::placeIdsForVersionId_fromDatabase(1, db), (QdRidList{kItalyId, kRomeId, kColosseum}));
  EXPECT_EQ(Links::placeIdsForVersionId_fromDatabase(3, db), QdRidList());
  // The rows of version 1 now belong to version 3 and point to the garden. From here on, cache and
  // table disagree about both.
  library.execute(kLibraryFileName, "update LXPlaceForVersion set versionId=3, placeId=5 where versionId=1");

  // Versions 1 and 3 are answered from the cache and 2 from the table. The garden would appear if
  // the empty list of 3 were taken for a missing entry. Shared places come once.
  EXPECT_EQ(Links::placeIdsForVersionIds_fromDatabase({1, 2, 3}, db),
            (QdRidList{kItalyId, kRomeId, kColosseum, kPantheon}));
  // A version without places gets no entry instead of an empty one.
  EXPECT_THAT(Links::placeIdLookupForVersionIds_fromDatabase({1, 2, 3}, db),
              UnorderedElementsAre(Pair(1, Set{kItalyId, kRomeId, kColosseum}),
                                   Pair(2, Set{kItalyId, kRomeId, kPantheon})));
  EXPECT_THAT(idsOf(Links::placesForVersionIds_fromDatabase({2}, db).at(2)),
              ElementsAre(kItalyId, kRomeId, kPantheon));
  EXPECT_EQ(Links::countOfPlacesForVersionId_fromDatabase(1, db), 3);
  // The calls for several versions read the cache, but leave no entry for what they had to fetch.
  EXPECT_FALSE(db->placeIdsForVersionId()->hasCacheForKey(2));
}

TEST_F(Places, VersionsHaveTheirMostSpecificCommonOne) {
  const auto commonTo = [&](const QdRidList& ids) {
    return LXPlaceForVersion::commonPlaceForVersions(LXVersion::modelsForIdList_fromDatabase(ids, db));
  };
  EXPECT_EQ(commonTo({1}), place(kColosseum));
  // Italy and Rome are common to both, and Rome is the more specific.
  EXPECT_EQ(commonTo({1, 2}), place(kRomeId));
  // Version 3 has no places, so nothing can be common to all.
  EXPECT_EQ(commonTo({1, 3}), nullptr);
  EXPECT_EQ(commonTo({}), nullptr);
  EXPECT_EQ(LXPlaceForVersion::versionsForPlace(*place(kRomeId)).size(), 2);
  // Of the given ids only those that some version uses come back, and the garden is on no photo.
  EXPECT_EQ(LXPlaceForVersion::versionAssignedPlaceIdsIn_fromDatabase({kRomeId, kGarden}, db),
            QdRidList{kRomeId});
}

TEST_F(Places, AreCopiedWithTheirBoxes) {
  const test::TempDir folder;
  const auto connection = std::make_shared<QdKDatabaseManager>(folder / "Copy.cvdb");
  // The argument is false, so the new file is opened for writing, which creating the table needs.
  ASSERT_TRUE(connection->openAsReadOnly(false));
  LXPlaceEntity copy("LXPlace", connection, nullptr);
  ASSERT_TRUE(copy.createTableIfMissing());

  db->placeEntity()->copyRecordsToEntity_where(copy, "type=?", {kPointOfInterest});
  // The copies keep their ids, and the Pantheon comes without boundary data, as in the original.
  EXPECT_EQ(copy.modelIdListWhere("boundaryData is not null"), (QdRidList{kColosseum, kGarden}));
  // The index of the copy has to be filled together with the table. The garden reaches up to 53.2
  // and is left out.
  EXPECT_EQ(copy.rTreeIndexEntity().modelIdListWhere("maxLatitude<50"), (QdRidList{kColosseum, kPantheon}));
}

TEST_F(Places, OutliveTheirLibrary) {
  const auto rome = place(kRomeId);
  EXPECT_EQ(rome->infoDictionaryPath(), library.path() + "/Database/Places/" + rome->uuid() + ".cvplace");
  // Asked before the closing as well, so that the null below is due to the closing and not to a
  // place without a country.
  EXPECT_EQ(rome->parentCountry(), place(kItalyId));
  db->closeDatabase();
  // The translated names can no longer be read, so the default is shown, which the loaded place
  // still has.
  EXPECT_EQ(rome->localizedPlaceName(), "Roma");
  EXPECT_EQ(rome->parentCountry(), nullptr);
  EXPECT_EQ(rome->infoDictionaryPath(), std::nullopt);
}

TEST(GeoType, WarnsOnlyOfUnexpectedTypes) {
  // Capturing has to begin before the first call whose warnings count.
  const test::CapturedLog log;
  EXPECT_EQ(GeoType::keyForPlaceType(kZipCode), "kPPUSZipCodeType");
  for (const PlaceType type : {kNone, kOcean, kInlandWater}) {
    EXPECT_EQ(GeoType::keyForPlaceType(type), std::nullopt);
  }
  // All three types have no key, but only one of them is worth a warning; the other two are passed
  // over silently.
  EXPECT_THAT(log.lines(), ElementsAre("Warning, no key for PlaceType 46"));
}

TEST(GeoType, ReadsACatalogueEntry) {
  // Each element is wrapped in a Value, so one list can mix numbers, texts, dictionaries and
  // further lists.
  const auto list = [](auto... elements) { return Value(Array{Value(elements)...}); };
  // The type comes as text, and one entry of the languages is no dictionary; it is skipped without
  // losing the German label.
  const GeoType place = GeoType::initWithBaseDictionary(Dictionary{
      {"typeid", "16"},
      {"code", "it"},
      {"label", "Roma"},
      {"lang", list(Dictionary{{"code", "de"}, {"label", "Rom"}}, "no translation")},
      {"centroid", Dictionary{{"coordinates", list(12.5, 42)}}},
      {"vertices",
       Dictionary{{"coordinates", list(list(list(list(12, 41), list(13, 42)), list(list(11, 44))))}}},
  });
  EXPECT_EQ(place.type(), kCity);
  EXPECT_EQ(place.labelForLanguage("de"), "Rom");
  // A language without an entry gets the general label.
  EXPECT_EQ(place.labelForLanguage("fr"), "Roma");
  EXPECT_EQ(place.centroid(), (Point{12.5, 42}));
  EXPECT_EQ(place.boundaries().size(), 2);
  // The box spans both outlines: longitudes 11 to 13 and latitudes 41 to 44, so it is 2 wide and 3
  // high. The outline with a single point counts too.
  EXPECT_EQ(place.boundingBox(), (Rect{11, 41, 2, 3}));

  // An entry without vertices covers the whole world, 360 by 180 degrees. A value that is no
  // dictionary gives an empty box.
  EXPECT_EQ(GeoType::initWithBaseDictionary(Dictionary()).boundingBoxArea(), 64800);
  EXPECT_EQ(GeoType::initWithBaseDictionary(Value()).boundingBoxArea(), 0);
}

}  // namespace
}  // namespace ombrel::CV2012
