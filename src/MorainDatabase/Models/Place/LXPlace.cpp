// A place's record, and the choice among several places.

#include "MorainDatabase/Models/Place/LXPlace.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Place/GeoType.h"
#include "sqlaccess/model/QdUuidCreator.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::pair<PlaceType, std::string_view> kTypeKeys[] = {
    {PlaceType::kCountry, "Country"},    {PlaceType::kState, "State"},
    {PlaceType::kCounty, "County"},      {PlaceType::kZipCode, "ZipCode"},
    {PlaceType::kCity, "City"},          {PlaceType::kNeighborhood, "Neighborhood"},
    {PlaceType::kAreaOfInterest, "Aoi"}, {PlaceType::kPointOfInterest, "Poi"},
};

// The order matters: orderedPlacesByType_limitToGreaterThanOrEqual walks from a given entry to the
// end. Places of an unlisted type are dropped, and those of type none come last. Postal codes sit
// between city and county here, although moreSpecificPlaceType ranks them last.
constexpr PlaceType kTypesFromNarrowest[] = {
    PlaceType::kPointOfInterest, PlaceType::kAreaOfInterest, PlaceType::kNeighborhood, PlaceType::kCity,
    PlaceType::kZipCode,         PlaceType::kCounty,         PlaceType::kIsland,       PlaceType::kState,
    PlaceType::kCountry,         PlaceType::kNone,
};

bool ranksLast(PlaceType type) { return type == PlaceType::kZipCode || type == PlaceType::kOcean; }

// Strict, so that of places with equal areas the earlier one stays chosen.
bool isSmaller(const LXPlace& a, const LXPlace& b) { return a.boundingBoxArea() < b.boundingBoxArea(); }

}  // namespace

std::shared_ptr<LXPlace> LXPlace::initInDatabase(QdDatabase* database) {
  return initWithUuid_inDatabase(QdUuidCreator::universallyUniqueString(), database);
}

// All four are doubles, so a swapped pair compiles unnoticed: west and east come first, then south
// and north.
void LXPlace::cacheMinLongitude_maxLongitude_minLatitude_maxLatitude(double west, double east, double south,
                                                                     double north) {
  _minLongitude = west;
  _maxLongitude = east;
  _minLatitude = south;
  _maxLatitude = north;
}

std::string LXPlace::description() const {
  return fmt::format("{} - (N:{:f}, S:{:f}, W:{:f}, E:{:f}) {}", localizedPlaceName().value_or(""),
                     _maxLatitude, _minLatitude, _minLongitude, _maxLongitude, LXModel::description());
}

std::optional<std::string> LXPlace::infoDictionaryPath() const {
  return infoFilePath(database().get(), &LXDatabase::placesDirectoryPath, uuid(), LXPlaceInfoPathExtension);
}

std::optional<std::string_view> LXPlace::placeTypeKey() const {
  for (const auto& [type, key] : kTypeKeys) {
    if (type == _type) return key;
  }
  return std::nullopt;
}

bool LXPlace::moreSpecificPlaceType(PlaceType type) const {
  // Must come before the next test: a postal code never outranks anything, not even an ocean. Any
  // other type then outranks both, and the rest compare as unsigned codes, where a negative code
  // counts as larger than a non-negative one.
  if (ranksLast(type)) return false;
  return ranksLast(_type) || static_cast<std::uint32_t>(_type) < static_cast<std::uint32_t>(type);
}

std::shared_ptr<LXPlace> LXPlace::smallestPlaceFromPlaces(const Places& places) {
  std::shared_ptr<LXPlace> best;
  for (const auto& place : places) {
    // Asks the current best whether the candidate's type is more specific; area decides only
    // between equal types. Of two cities with areas 0.5 and 0.2 the second wins, but a more
    // specific type wins at any size.
    if (!best || best->moreSpecificPlaceType(place->type()) ||
        (place->type() == best->type() && isSmaller(*place, *best))) {
      best = place;
    }
  }
  return best;
}

std::shared_ptr<LXPlace> LXPlace::mostSpecificPlaceFromPlaces(const Places& places) {
  std::shared_ptr<LXPlace> best;
  for (const auto& place : places) {
    // Type plays no part among user-defined places, only area: one of 4 square degrees beats a
    // catalogue point of interest of 0.01.
    if (place->userDefined() && (!best || isSmaller(*place, *best))) best = place;
  }
  return best ? best : smallestPlaceFromPlaces(places);
}

std::shared_ptr<LXPlace> LXPlace::placeOfType_fromPlaces(PlaceType type, const Places& places) {
  const auto found = std::ranges::find(places, type, &LXPlace::type);
  return found == places.end() ? nullptr : *found;
}

LXPlace::Places LXPlace::filterPlaces_byPlaceType(const Places& places, PlaceType type) {
  Places kept = places;
  std::erase_if(kept, [type](const auto& place) { return place->type() != type; });
  return kept;
}

LXPlace::Places LXPlace::orderedPlacesByType(const Places& places) {
  return orderedPlacesByType_limitToGreaterThanOrEqual(places, kTypesFromNarrowest[0]);
}

LXPlace::Places LXPlace::orderedPlacesByType_limitToGreaterThanOrEqual(const Places& places,
                                                                       PlaceType narrowest) {
  Places ordered;
  // A type missing from the list makes find return the end, so the span and the result are empty.
  // Starting at county visits county, island, state, country and none.
  for (const PlaceType type :
       std::span(std::ranges::find(kTypesFromNarrowest, narrowest), std::end(kTypesFromNarrowest))) {
    // Empties only the filtered copy; places of one type keep their given order.
    std::ranges::move(filterPlaces_byPlaceType(places, type), std::back_inserter(ordered));
  }
  return ordered;
}

LXPlace::Places LXPlace::filterToPlaces_notInGeoLookups(const Places& places,
                                                        std::span<const GeoType> lookups) {
  // Holds optionals to match recordLocator(); a place without a locator equals none of them and is
  // kept.
  std::set<std::optional<std::int64_t>> lookedUp;
  for (const GeoType& lookup : lookups) lookedUp.emplace(lookup.uniqueId());
  Places kept = places;
  std::erase_if(kept, [&](const auto& place) { return lookedUp.contains(place->recordLocator()); });
  return kept;
}

}  // namespace ombrel::CV2012
