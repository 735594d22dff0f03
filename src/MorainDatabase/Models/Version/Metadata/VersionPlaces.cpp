/*
 * Answers where a version was taken, from its own coordinates and from the places linked to it by
 * id. Most place questions run from placeIds() through places() to one of LXPlace's choosers, and
 * the names are then read from the place chosen. The user's override is looked up by its own id,
 * apart from the linked places, and takes precedence wherever a checked place is wanted.
 */
#include "MorainDatabase/Models/Version/Metadata/VersionPlaces.h"

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Place/GeoType.h"
#include "MorainDatabase/Models/Place/LXPlace.h"
#include "MorainDatabase/Models/Place/LXPlaceForVersion.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "sqlaccess/table/QdRelationshipCache.h"

namespace ombrel::CV2012 {
namespace {

std::optional<std::string> nameOf(const std::shared_ptr<LXPlace>& place) {
  return place ? place->localizedPlaceName() : std::nullopt;
}

}  // namespace

bool VersionPlaces::hasLocation() const { return self().exifLatitude() && self().exifLongitude(); }

// Also false when the version has no master, or the master no original version.
bool VersionPlaces::hasGPSData() const {
  const auto master = self().master();
  const auto original = master ? master->originalVersion() : nullptr;
  return original && original->hasLocation();
}

QdRidList VersionPlaces::placeIds() const {
  return LXPlaceForVersion::placeIdsForVersionId_fromDatabase(self().modelId(), self().database().get());
}

// Drops the entry of this version alone, so it must be called for each version whose places have
// changed.
void VersionPlaces::clearPlaceIdsCache() const {
  if (const auto cache = self().lxDatabase()->placeIdsForVersionId()) {
    cache->clearForeignKeyCacheForKey(self().modelIdAsNumber());
  }
}

ModelsOf<LXPlace> VersionPlaces::places() const {
  return sortedById(LXPlace::modelsForIdList_fromDatabase(placeIds(), self().database().get()));
}

std::shared_ptr<LXPlace> VersionPlaces::overridePlace() const {
  return LXPlace::modelForId_fromDatabase(self().overridePlaceId(), self().database().get());
}

std::shared_ptr<LXPlace> VersionPlaces::smallestPlace() const {
  return LXPlace::smallestPlaceFromPlaces(places());
}

std::shared_ptr<LXPlace> VersionPlaces::mostSpecificPlace() const {
  return LXPlace::mostSpecificPlaceFromPlaces(places());
}

std::shared_ptr<LXPlace> VersionPlaces::checkedPlace() const {
  const Place chosen = overridePlace();
  return chosen ? chosen : mostSpecificPlace();
}

std::optional<std::string> VersionPlaces::localizedPlaceName() const { return nameOf(checkedPlace()); }

std::optional<std::string> VersionPlaces::placeNameForType(PlaceType type) const {
  return nameOf(LXPlace::placeOfType_fromPlaces(type, places()));
}

std::optional<Dictionary> VersionPlaces::placesProperties() const {
  const Places all = places();
  if (all.empty()) return std::nullopt;
  Dictionary names;
  // Places come in ascending id order and the last one under a key decides. The erase matters when
  // that one has no name: if place 4 gives "City" a name and place 9, also a city, has none, the
  // result has no "City" rather than the name of place 4.
  for (const Place& place : all) {
    if (const auto key = place->placeTypeKey()) {
      names.erase(*key);
      names.setIfPresent(*key, place->localizedPlaceName());
    }
  }
  return names;
}

VersionPlaces::PlaceHierarchy VersionPlaces::placeHierarchyByTypeFromPlaces(const Places& places) const {
  // The override need not be among the places passed in. Without any checked place the hierarchy
  // is empty, even if places were given.
  Place checked = overridePlace();
  if (!checked) checked = LXPlace::mostSpecificPlaceFromPlaces(places);
  if (!checked) return {};

  PlaceHierarchy hierarchy = {{kPlaceType, checked}};
  for (const Place& place : places) {
    const auto key = GeoType::keyForPlaceType(place->type());
    if (!key) continue;
    // The lookup adds a null entry for a new key, which the test below fills at once. Areas of 50,
    // 20 and 20 leave the second place, since a tie does not replace.
    Place& smallest = hierarchy[*key];
    if (!smallest || place->boundingBoxArea() < smallest->boundingBoxArea()) smallest = place;
  }
  return hierarchy;
}

}  // namespace ombrel::CV2012
