// A place's box, boundaries and distances, and the lookups by position.

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Place/LXPlace.h"
#include "MorainDatabase/Tables/PlaceTables.h"
#include "MorainDatabase/Utilities/Utilities.h"
#include "platform/Exception.h"
#include "platform/values/KeyedArchive.h"
#include "platform/values/Saturate.h"

namespace ombrel::CV2012 {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kMilesPerDegree = 69.09;
// Beyond every coordinate.
constexpr double kFarDegrees = 1000;

struct Box {
  double west;
  double east;
  double south;
  double north;
};

Box boxOf(const LXPlace& place) {
  return {place.minLongitude(), place.maxLongitude(), place.minLatitude(), place.maxLatitude()};
}

// How a place's box lies to a given one, whose west, east, south and north are the arguments of both texts.
// The R-tree rounds boxes outwards, so it can only name candidates: `coarse` must hold for every box that
// `exact` holds for, however much that box has grown. The place's own row then decides.
struct BoxTest {
  std::string_view coarse;
  std::string_view exact;
};

// The four placeholders are bound in the order west, east, south, north, and the other texts must
// keep that order. Equality counts, so a point on the edge of a box is covered.
constexpr std::string_view kCoversText =
    "minLongitude<=? and maxLongitude>=? and minLatitude<=? and maxLatitude>=?";
constexpr BoxTest kCovers = {kCoversText, kCoversText};
// The strict comparisons leave out the place itself, whose box equals the given one, and also
// places that share an edge with it.
constexpr BoxTest kSurrounds = {kCoversText,
                                "minLongitude<? and maxLongitude>? and minLatitude<? and maxLatitude>?"};
// The coarse text asks only for overlap, because a box rounded outwards may stick out of the given
// one. A place from 10 to 20 held as 9.99 to 20.01 would fail minLongitude>=10 for a box from 10
// to 20, yet it passes maxLongitude>=10 and minLongitude<=20.
constexpr BoxTest kLiesWithin = {"maxLongitude>=? and minLongitude<=? and maxLatitude>=? and minLatitude<=?",
                                 "minLongitude>=? and maxLongitude<=? and minLatitude>=? and maxLatitude<=?"};

// The R-tree narrows the places to candidates, then the place table applies the exact text to
// those ids alone. Without a place table or without candidates the result is empty and the second
// query is not run.
QdRidList idsOfPlaces(QdDatabase* database, const BoxTest& test, const Box& box) {
  const auto library = LXDatabase::orDefault(database);
  LXPlaceEntity* places = library->placeEntity();
  if (!places) return {};
  const QdRidList candidates =
      places->rTreeIndexEntity().modelIdListWhere(test.coarse, {box.west, box.east, box.south, box.north});
  if (candidates.isEmpty()) return {};
  return places->modelIdListWhere(fmt::format("modelId in (#?) and {}", test.exact),
                                  {candidates, box.west, box.east, box.south, box.north});
}

LXPlace::Places placesWithIds(const QdRidList& ids, QdDatabase* database) {
  return sortedById(LXPlace::modelsForIdList_fromDatabase(ids, database));
}

// The point is passed as a box of no width or height. Dropping places that are not user-defined
// comes before the outline test, which has to decode each remaining place's boundaries.
LXPlace::Places placesAt(Point point, bool userDefinedOnly, QdDatabase* database) {
  LXPlace::Places places =
      placesWithIds(idsOfPlaces(database, kCovers, {point.x, point.x, point.y, point.y}), database);
  if (userDefinedOnly) std::erase_if(places, [](const auto& place) { return !place->userDefined(); });
  return LXPlace::filterPlaces_whereContainsPoint(places,
                                                  {singlePrecision(point.x), singlePrecision(point.y)});
}

double miles(Point from, Point to) {
  return LXPlace::distanceFrom_lng1_lat2_lng2(from.y, from.x, to.y, to.x);
}

}  // namespace

// Taking the least and greatest of both ends keeps the size from being negative even if the ends
// are swapped: longitudes -10 and 5 in either order give x -10 and width 15. For real coordinates
// the far limits change nothing.
Rect LXPlace::boundingBox() const {
  const double x = std::min({_minLongitude, _maxLongitude, kFarDegrees});
  const double y = std::min({_minLatitude, _maxLatitude, kFarDegrees});
  const double width = std::max({_minLongitude, _maxLongitude, -kFarDegrees}) - x;
  const double height = std::max({_minLatitude, _maxLatitude, -kFarDegrees}) - y;
  return {singlePrecision(x), singlePrecision(y), singlePrecision(width), singlePrecision(height)};
}

// A rectangle without width or height is never contained, while one that touches the box's edges
// from inside is.
bool LXPlace::boundingBoxContainsRect(Rect rect) const {
  const Rect box = boundingBox();
  return rect.width > 0 && rect.height > 0 && rect.x >= box.x && rect.y >= box.y &&
         rect.x + rect.width <= box.x + box.width && rect.y + rect.height <= box.y + box.height;
}

// Missing data and data that fails to decode both give no outlines, and elements that are not
// polygons are skipped. Nothing is kept here, so each call decodes again.
std::vector<Polygon> LXPlace::boundaries() const {
  const auto data = boundaryData();
  if (!data) return {};
  try {
    const Value root = archive::decodeRoot(*data);
    std::vector<Polygon> outlines;
    for (const Value& element : root.elements()) {
      if (const Polygon* outline = element.as<Polygon>()) outlines.push_back(*outline);
    }
    return outlines;
  } catch (const Exception&) {
    return {};
  }
}

bool LXPlace::boundariesContainsPoint(Point point) const {
  return std::ranges::any_of(boundaries(),
                             [point](const Polygon& outline) { return outline.contains(point); });
}

// The box comparison comes first because it is cheap and spares decoding the outlines for points
// outside. A place without outlines contains no point, even one inside its box.
bool LXPlace::placeContainsPoint(Point point) const {
  return _minLongitude <= point.x && point.x <= _maxLongitude && _minLatitude <= point.y &&
         point.y <= _maxLatitude && boundariesContainsPoint(point);
}

LXPlace::Places LXPlace::filterPlaces_whereContainsPoint(const Places& places, Point point) {
  Places kept = places;
  std::erase_if(kept, [point](const auto& place) { return !place->boundariesContainsPoint(point); });
  return kept;
}

// Without a centroid this gives a default Point, which does not tell the caller that the centroid
// is absent. The callers here therefore test _centroid first.
Point LXPlace::centroidPoint() const {
  return _centroid ? Utilities::precisePointFromString(*_centroid) : Point();
}

// In degrees. For a box of longitude 0 to 10 and latitude 0 to 4, a user-defined place gives half
// the longer side, 5. Another place with its centroid at longitude 3, latitude 1 gives the
// distance to the farthest edge, 7.
double LXPlace::radius() const {
  if (userDefined() || !_centroid) {
    return std::max(_maxLatitude - _minLatitude, _maxLongitude - _minLongitude) / 2;
  }
  const auto [x, y] = centroidPoint();
  return std::max({x - _minLongitude, _maxLongitude - x, y - _minLatitude, _maxLatitude - y});
}

double LXPlace::radiusAsDistanceInMiles() const {
  const auto [west, east, south, north] = boxOf(*this);
  if (!_centroid) {
    // North and south edges are both measured because a degree of longitude covers fewer miles
    // nearer the poles. One side is enough for the height, as east and west span the same
    // latitudes.
    return std::max({miles({west, north}, {east, north}), miles({west, south}, {east, south}),
                     miles({east, south}, {east, north})}) /
           2;
  }
  const Point centre = centroidPoint();
  return std::max({miles(centre, {east, centre.y}), miles(centre, {west, centre.y}),
                   miles(centre, {centre.x, north}), miles(centre, {centre.x, south})});
}

// Uses the spherical law of cosines on angles in degrees, then scales the arc by miles per degree.
// From 0, 0 to latitude 0, longitude 1 the arc is one degree, so 69.09 miles. Longitudes 179 and
// -179 on the equator come out two degrees apart, since the cosine of 358 degrees equals that of
// 2.
double LXPlace::distanceFrom_lng1_lat2_lng2(double lat1, double lng1, double lat2, double lng2) {
  for (double* angle : {&lat1, &lng1, &lat2, &lng2}) *angle *= kRadiansPerDegree;
  const double cosine =
      std::cos(lng1 - lng2) * (std::cos(lat2) * std::cos(lat1)) + std::sin(lat2) * std::sin(lat1);
  // For points that all but coincide, rounding can take the cosine past 1.
  return std::acos(std::clamp(cosine, -1.0, 1.0)) / kRadiansPerDegree * kMilesPerDegree;
}

LXPlace::Places LXPlace::placesForLatitude_longitude_forDatabase(double latitude, double longitude,
                                                                 QdDatabase* database) {
  // A Point holds longitude in x and latitude in y, the reverse of the argument order here.
  return placesAt({longitude, latitude}, /*userDefinedOnly=*/false, database);
}

LXPlace::Places LXPlace::userDefinedPlacesForLatitude_longitude_forDatabase(double latitude, double longitude,
                                                                            QdDatabase* database) {
  return placesAt({longitude, latitude}, /*userDefinedOnly=*/true, database);
}

QdRidList LXPlace::placeIdListForDatabase_withinMinLatitude_maxLatitude_minLongitude_maxLongitude(
    QdDatabase* database, double south, double north, double west, double east) {
  return idsOfPlaces(database, kLiesWithin, {west, east, south, north});
}

LXPlace::Places LXPlace::placesContainingPlace() const {
  const auto library = database();
  const Places places = placesWithIds(idsOfPlaces(library.get(), kSurrounds, boxOf(*this)), library.get());
  // A surrounding box does not mean a surrounding outline, so the centroid decides where there is
  // one. Without it the boxes alone answer.
  return _centroid ? filterPlaces_whereContainsPoint(places, centroidPoint()) : places;
}

LXPlace::Places LXPlace::placesContainedWithinPlace() const {
  const auto library = database();
  QdRidList ids = idsOfPlaces(library.get(), kLiesWithin, boxOf(*this));
  // This place's own box passes the non-strict test, so its id has to be taken out.
  ids.clearRid(modelId());
  return placesWithIds(ids, library.get());
}

std::shared_ptr<const LXPlace> LXPlace::parentPlaceOfType(PlaceType type) const {
  // A place counts as its own parent for its own type, which saves the lookup.
  if (type == _type) return std::static_pointer_cast<const LXPlace>(shared_from_this());
  return placeOfType_fromPlaces(type, placesContainingPlace());
}

std::optional<std::string> LXPlace::alternateName() const {
  // Goes from the narrowest type to the widest and stops at the first parent found, even if that
  // parent has no name. A city finds itself in the first step and so answers its own name.
  for (const PlaceType type : {kGeoTypeCity, kGeoTypeProvince, kGeoTypeCountry}) {
    if (const auto parent = parentPlaceOfType(type)) return parent->localizedPlaceName();
  }
  return std::nullopt;
}

}  // namespace ombrel::CV2012
