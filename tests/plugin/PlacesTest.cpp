/*
 * Photos are given places of different widths, and the test checks the tree of place groups built
 * from them, the photos and key photo of a group, and the places listed on a photo. A place gets
 * its position from the photos that carry it, so places are added without naming a parent.
 */
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

using namespace testing;
using sample::Place;
using Places = Browsing;

TEST_F(Places, EachLevelHangsUnderTheNextWiderOne) {
  const auto& narnia = library.addPlace("Narnia", Place::kCountry);
  const auto& italy = library.addPlace("Italy", Place::kCountry);
  const auto& lazio = library.addPlace("Lazio", Place::kState);
  const auto& county = library.addPlace("Province of Rome", Place::kCounty);
  const auto& rome = library.addPlace("Rome", Place::kCity);
  const auto& forum = library.addPlace("Forum", Place::kPointOfInterest);
  const auto& orphan = library.addPlace("Cair", Place::kCity);
  auto& full = library.addPhoto("c");
  // The ids are out of order on purpose, and 999 belongs to no place. The county is left out of
  // both the tree and the photo's list, so Rome hangs directly under Lazio.
  full.placeIds = {forum.id, italy.id, county.id, rome.id, lazio.id, 999};
  auto& partial = library.addPhoto("a");
  partial.placeIds = {narnia.id, orphan.id};
  library.addPhoto("b").placeIds = {italy.id};
  auto& unshown = library.addPhoto("unshown");
  unshown.showInLibrary = false;
  // France is carried only by a hidden photo and must not appear among the countries.
  unshown.placeIds = {library.addPlace("France", Place::kCountry).id};

  const auto children = [&](std::string_view id) { return namesOf(group(id)->childGroups()); };
  EXPECT_THAT(children("allPlacedPhotosAlbum"), ElementsAre("Italy", "Narnia"));
  EXPECT_THAT(children(italy.uuid), ElementsAre("Lazio"));
  EXPECT_THAT(children(lazio.uuid), ElementsAre("Rome"));
  EXPECT_THAT(children(rome.uuid), ElementsAre("Forum"));
  // Cair has no state between it and Narnia, so it is not shown beneath the country, though the
  // photo's own list still names it.
  EXPECT_THAT(children(narnia.uuid), IsEmpty());
  EXPECT_THAT(namesIn("allPlacedPhotosAlbum"), ElementsAre("b", "c", "a"));
  // The third photo added is b, which is also the first one listed for Italy.
  EXPECT_EQ(group(italy.uuid)->attributeForKey(OMCorvelProjectKeyPhotoKey), "version-3");
  EXPECT_EQ(group(rome.uuid)->attributeForKey(OMCorvelParentKey), lazio.uuid);

  EXPECT_EQ(object(full)->attributeForKey(OMCorvelPlacesAttributeKey),
            Value(Array{"Forum", "Rome", "Lazio", "Italy"}));
  EXPECT_EQ(object(partial)->attributeForKey(OMCorvelPlacesAttributeKey), Value(Array{"Cair", "Narnia"}));
  EXPECT_EQ(group(italy.uuid)->icon()->name, "country_flag_icon_IT");
  EXPECT_EQ(group(narnia.uuid)->icon()->name, "sl-icon-small_places_country");
}

}  // namespace
}  // namespace ombrel::test
