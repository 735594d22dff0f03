/*
 * Gives the numeric codes of place types, with a second set of names for the same values. Queries
 * bind these values against the type column, so they must stay equal to the stored codes.
 */
#pragma once

#include <cstdint>

namespace ombrel::CV2012 {

// A library may hold other codes too.
enum class PlaceType : std::int32_t {
  // The fixed underlying type lets the enum carry a code that has no name here.
  kNone = 0,
  kCountry = 1,
  kState = 2,
  kCounty = 4,
  kZipCode = 8,
  kCity = 16,
  kNeighborhood = 43,
  kOcean = 44,
  kAreaOfInterest = 45,
  kInlandWater = 46,
  kPointOfInterest = 47,
  kIsland = 48,
};

// The place catalogue's own names for them.
inline constexpr PlaceType kGeoTypeCountry = PlaceType::kCountry;
// The catalogue's province and the enum's state are one code, 2.
inline constexpr PlaceType kGeoTypeProvince = PlaceType::kState;
inline constexpr PlaceType kGeoTypeCounty = PlaceType::kCounty;
inline constexpr PlaceType kGeoTypeCity = PlaceType::kCity;
inline constexpr PlaceType kGeoTypeNeighborhood = PlaceType::kNeighborhood;
inline constexpr PlaceType kGeoTypeOcean = PlaceType::kOcean;
inline constexpr PlaceType kGeoTypeAOI = PlaceType::kAreaOfInterest;
inline constexpr PlaceType kGeoTypeInlandwater = PlaceType::kInlandWater;
inline constexpr PlaceType kGeoTypePOI = PlaceType::kPointOfInterest;
inline constexpr PlaceType kGeoTypeIsland = PlaceType::kIsland;

}  // namespace ombrel::CV2012
