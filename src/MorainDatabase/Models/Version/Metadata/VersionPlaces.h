#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Models/Place/PlaceType.h"

namespace ombrel::CV2012 {

// The key of the checked place in a place hierarchy.
inline constexpr std::string_view kPlaceType = "kPlaceType";

// Where a version was taken. The ids of its places are asked for once, and kept by the library.
class VersionPlaces : public ModelTopic<LXVersion, VersionPlaces> {
  using Place = std::shared_ptr<LXPlace>;
  using Places = ModelsOf<LXPlace>;
  using PlaceName = std::optional<std::string>;

 public:
  using PlaceHierarchy = std::map<std::string_view, Place>;

  // Whether it has both coordinates. The second asks that of the master's original version.
  bool hasLocation() const;
  bool hasGPSData() const;

  QdRidList placeIds() const;
  void clearPlaceIdsCache() const;
  bool hasPlaces() const { return !placeIds().isEmpty(); }
  // In ascending id order.
  Places places() const;

  // ---- One place, or null

  // The one that the user chose.
  Place overridePlace() const;
  Place smallestPlace() const;
  Place mostSpecificPlace() const;
  // The user's choice, or else the most specific.
  Place checkedPlace() const;

  // ---- Names, in the user's language

  PlaceName localizedPlaceName() const;
  PlaceName placeNameForType(PlaceType type) const;
  PlaceName localizedCountryName() const { return placeNameForType(PlaceType::kCountry); }
  PlaceName localizedProvinceName() const { return placeNameForType(PlaceType::kState); }
  PlaceName localizedCountyName() const { return placeNameForType(PlaceType::kCounty); }
  PlaceName localizedCityName() const { return placeNameForType(PlaceType::kCity); }
  PlaceName localizedNeighborhoodName() const { return placeNameForType(PlaceType::kNeighborhood); }
  PlaceName localizedAoiName() const { return placeNameForType(PlaceType::kAreaOfInterest); }
  PlaceName localizedPoiName() const { return placeNameForType(PlaceType::kPointOfInterest); }
  // By "Country", "City" and so on; none without places.
  std::optional<Dictionary> placesProperties() const;

  // The checked place, and under each key of GeoType::keyForPlaceType() the smallest place of that type.
  PlaceHierarchy placeHierarchyByType() const { return placeHierarchyByTypeFromPlaces(places()); }
  PlaceHierarchy placeHierarchyByTypeFromPlaces(const Places& places) const;

  // Inert in a read-only library.
  void setOverridePlace(const LXPlace* /*place*/) {}
  void verifyOverridePlace() {}
  void importLatitude_longitude_altitude(double /*latitude*/, double /*longitude*/, double /*altitude*/) {}
  void setGPSFromMetadata(const Dictionary& /*metadata*/) {}
};

}  // namespace ombrel::CV2012
