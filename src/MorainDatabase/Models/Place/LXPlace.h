#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/LazyBlob.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Models/Place/PlaceType.h"
#include "platform/threads/Lazy.h"
#include "platform/values/Geometry.h"

namespace ombrel::CV2012 {

class GeoType;

inline constexpr std::string_view LXPlaceInfoPathExtension = "cvplace";
// The one relationship that places prefetch.
inline constexpr std::string_view LXPlacePlaceNames = "placeNames";

// A country, a city, a point of interest or any other place of the library's catalogue, or one that the user
// drew. Coordinates are in degrees, and a point's x is the longitude. Lookups answer in ascending id order.
class LXPlace : public LXModel, public QdQueries<LXPlace> {
 public:
  using Places = ModelsOf<LXPlace>;

  // With a new uuid, and not stored. Null without a place table.
  static std::shared_ptr<LXPlace> initInDatabase(QdDatabase* database);

  // ---- Columns

  const std::optional<std::string>& defaultName() const { return _defaultName; }
  // Its key in the catalogue that it came from.
  std::optional<std::int64_t> recordLocator() const { return _recordLocator; }
  PlaceType type() const { return _type; }
  bool isLowest() const { return modelFlagForFlag(kIsLowest); }
  bool userDefined() const { return modelFlagForFlag(kUserDefined); }
  double geoVersion() const { return _geoVersion; }
  double minLongitude() const { return _minLongitude; }
  double maxLongitude() const { return _maxLongitude; }
  double minLatitude() const { return _minLatitude; }
  double maxLatitude() const { return _maxLatitude; }
  // As "{x, y}".
  const std::optional<std::string>& centroid() const { return _centroid; }
  double createDateAsInterval() const { return _createDate; }
  double modDateAsInterval() const { return _modDate; }
  std::optional<Date> createDate() const override { return dateUnlessZero(_createDate); }
  std::optional<Date> modDate() const override { return Date(_modDate); }
  // Read on first use; null when there is none.
  std::shared_ptr<const Bytes> boundaryData() const { return _boundaryData.get(*this, "boundaryData"); }

  void cacheDefaultName(std::optional<std::string> name) { _defaultName = std::move(name); }
  void cacheRecordLocator(std::optional<std::int64_t> locator) { _recordLocator = locator; }
  void cacheType(PlaceType type) { _type = type; }
  void cacheIsLowest(bool isLowest) { setModelFlagTo_forFlag(isLowest, kIsLowest); }
  void cacheUserDefined(bool userDefined) { setModelFlagTo_forFlag(userDefined, kUserDefined); }
  void cacheGeoVersion(double version) { _geoVersion = version; }
  void cacheMinLongitude(double degrees) { _minLongitude = degrees; }
  void cacheMaxLongitude(double degrees) { _maxLongitude = degrees; }
  void cacheMinLatitude(double degrees) { _minLatitude = degrees; }
  void cacheMaxLatitude(double degrees) { _maxLatitude = degrees; }
  void cacheMinLongitude_maxLongitude_minLatitude_maxLatitude(double west, double east, double south,
                                                              double north);
  void cacheCentroid(std::optional<std::string> centroid) { _centroid = std::move(centroid); }
  void cacheCreateDateAsInterval(double seconds) { _createDate = seconds; }
  void cacheModDateAsInterval(double seconds) { _modDate = seconds; }
  void cacheCreateDate(std::optional<Date> date) { _createDate = date ? date->seconds() : 0; }
  void cacheModDate(std::optional<Date> date) override { _modDate = date ? date->seconds() : 0; }
  void cacheBoundaryData(std::optional<Bytes> data) { _boundaryData.set(std::move(data)); }

  bool editable() const { return userDefined(); }
  std::string description() const override;
  std::optional<std::string> infoDictionaryPath() const override;

  // ---- Choosing among given places. Of equals the first wins; no places give null.

  // "Country", "City" and so on; none for waters, islands and unknown codes.
  std::optional<std::string_view> placeTypeKey() const;
  // Whether `type` is more specific than this place's. The greater code is, except that postal codes and
  // oceans rank below all others.
  bool moreSpecificPlaceType(PlaceType type) const;

  // By type, and within a type by the area of the box.
  static std::shared_ptr<LXPlace> smallestPlaceFromPlaces(const Places& places);
  // The same, except that the smallest user-defined place beats all others.
  static std::shared_ptr<LXPlace> mostSpecificPlaceFromPlaces(const Places& places);
  static std::shared_ptr<LXPlace> placeOfType_fromPlaces(PlaceType type, const Places& places);
  static Places filterPlaces_byPlaceType(const Places& places, PlaceType type);
  // From points of interest up to countries, without waters and unknown codes.
  static Places orderedPlacesByType(const Places& places);
  // The same from the given type upwards.
  static Places orderedPlacesByType_limitToGreaterThanOrEqual(const Places& places, PlaceType narrowest);
  // Those whose record locator is not the unique id of a lookup.
  static Places filterToPlaces_notInGeoLookups(const Places& places, std::span<const GeoType> lookups);

  // ---- Geometry. A place without boundaries contains no point.

  // In square degrees.
  double boundingBoxArea() const { return (_maxLatitude - _minLatitude) * (_maxLongitude - _minLongitude); }
  // In single precision.
  Rect boundingBox() const;
  // False for an empty rectangle.
  bool boundingBoxContainsRect(Rect rect) const;
  // Empty when they cannot be decoded.
  std::vector<Polygon> boundaries() const;
  bool boundariesContainsPoint(Point point) const;
  // Within the box and within the boundaries.
  bool placeContainsPoint(Point point) const;
  static Places filterPlaces_whereContainsPoint(const Places& places, Point point);

  // Of the centroid; 0 without one.
  double longitude() const { return centroidPoint().x; }
  double latitude() const { return centroidPoint().y; }
  // In degrees.
  double radius() const;
  double radiusAsDistanceInMiles() const;
  // In miles, along the great circle.
  static double distanceFrom_lng1_lat2_lng2(double lat1, double lng1, double lat2, double lng2);

  // ---- Lookups by position

  static Places placesForLatitude_longitude_forDatabase(double latitude, double longitude,
                                                        QdDatabase* database);
  static Places userDefinedPlacesForLatitude_longitude_forDatabase(double latitude, double longitude,
                                                                   QdDatabase* database);
  static QdRidList placeIdListForDatabase_withinMinLatitude_maxLatitude_minLongitude_maxLongitude(
      QdDatabase* database, double south, double north, double west, double east);
  // Those whose box reaches past this one's on all four sides, and whose boundaries contain its centroid if
  // it has one.
  Places placesContainingPlace() const;
  // The others whose box lies within this one's or equals it.
  Places placesContainedWithinPlace() const;

  // This place itself if it is of that type.
  std::shared_ptr<const LXPlace> parentPlaceOfType(PlaceType type) const;
  std::shared_ptr<const LXPlace> parentCountry() const { return parentPlaceOfType(kGeoTypeCountry); }
  std::shared_ptr<const LXPlace> parentState() const { return parentPlaceOfType(kGeoTypeProvince); }
  std::shared_ptr<const LXPlace> parentCity() const { return parentPlaceOfType(kGeoTypeCity); }
  // The name of its city, or else of its state, or else of its country.
  std::optional<std::string> alternateName() const;

  // ---- Lookups by key, type and text. A text matches literally, anywhere in a name unless said otherwise.

  static std::shared_ptr<LXPlace> placeForRecordLocator_forDatabase(std::optional<std::int64_t> locator,
                                                                    QdDatabase* database);
  static Places allPlacesWithType_forDatabase(PlaceType type, QdDatabase* database);

  // These two search the default names.
  static Places userDefinedPlacesMatching_forDatabase(std::string_view text, QdDatabase* database);
  static Places userDefinedPlacesForSearchStringPrefix_forDatabase(std::string_view prefix,
                                                                   QdDatabase* database);

  // These search the names in every language. A format such as "%@%%" makes the LIKE pattern.
  static Places placesMatching_forDatabase(std::string_view text, QdDatabase* database);
  static Places placesMatching_withType_forDatabase(std::string_view text, PlaceType type,
                                                    QdDatabase* database);
  static QdRidList placeIdsMatching_withLikeFormat_forDatabase(std::string_view text,
                                                               std::optional<std::string_view> format,
                                                               QdDatabase* database);
  static QdRidList placeIdsMatching_withLikeFormat_withType_forDatabase(
      std::string_view text, std::optional<std::string_view> format, PlaceType type, QdDatabase* database);

  // ---- Names

  // The language that names are shown in: that of the main bundle. Settled for good on first use.
  static std::string_view preferredLanguageCode();
  // "en" for a localization that the catalogue has no names in.
  static std::string_view languageCodeForLocalization(std::string_view localization);

  // The name in the preferred language, or else the default name, which is all that a user-defined place
  // ever shows. One query for each place, unless the names have been prefetched.
  std::optional<std::string> localizedPlaceName() const;
  std::optional<std::string> name() const { return localizedPlaceName(); }
  bool hasCachedLocalizedPlaceName() const { return _localizedName.peek() != nullptr; }
  void cacheLocalizedPlaceNameIfEmpty(std::optional<std::string> name) const;
  std::weak_ordering caseInsensitiveCompareName(const LXPlace& other) const;

  // The default name for a language without a row.
  std::optional<std::string> placeNameForLanguage(std::string_view language) const;
  ModelsOf<LXPlaceName> placeNames() const;
  // Without the rows that have no language.
  std::map<std::string, std::shared_ptr<LXPlaceName>> placeNamesByLanguage() const;

  // For LXPlacePlaceNames, reads all the places' names in one query: at once, or on the background queue when
  // called on the main thread.
  static void prefetchRelationships_forObjects(const std::set<std::string>& names, const Places& places);

  // ---- Inert: no place is ever changed.

  void changeBoundaries(ByteSpan /*data*/) {}

 private:
  static constexpr std::uint32_t kIsLowest = kFirstModelFlag;
  static constexpr std::uint32_t kUserDefined = kFirstModelFlag << 1;
  // A prefetch found no row in the preferred language, so there is no need to ask again.
  static constexpr std::uint32_t kLacksPreferredName = kFirstModelFlag << 2;

  static void prefetchNames(const Places& places);
  Point centroidPoint() const;

  std::optional<std::string> _defaultName;
  std::optional<std::string> _centroid;
  std::optional<std::int64_t> _recordLocator;
  PlaceType _type = PlaceType::kNone;
  double _geoVersion = 0;
  double _minLongitude = 0;
  double _maxLongitude = 0;
  double _minLatitude = 0;
  double _maxLatitude = 0;
  double _createDate = 0;
  double _modDate = 0;
  LazyBlob _boundaryData;
  Lazy<std::string> _localizedName;
};

}  // namespace ombrel::CV2012
