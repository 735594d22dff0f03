/*
 * Turns a catalogue dictionary into a plain place value, and maps place types to hierarchy keys.
 * initWithBaseDictionary copies the simple fields, gathers the translations and then has
 * readBoundaries collect the outlines and grow the bounding box from the same points. The parent
 * id and database key are not read from the dictionary and stay 0 until their setters run.
 */
#include "MorainDatabase/Models/Place/GeoType.h"

#include <algorithm>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/values/Saturate.h"

namespace ombrel::CV2012 {
namespace {

constexpr double kMaxLatitude = 90;
constexpr double kMaxLongitude = 180;

constexpr std::pair<PlaceType, std::string_view> kHierarchyKeys[] = {
    {PlaceType::kCountry, "kPPCountryType"},      {PlaceType::kState, "kPPStateType"},
    {PlaceType::kCounty, "kPPUSCountyType"},      {PlaceType::kZipCode, "kPPUSZipCodeType"},
    {PlaceType::kCity, "kPPUSCityType"},          {PlaceType::kNeighborhood, "kPPUSNeighborhoodType"},
    {PlaceType::kAreaOfInterest, "kPPUSAOIType"}, {PlaceType::kPointOfInterest, "kPPUSPOIType"},
    {PlaceType::kIsland, "kPPUSIslandType"},
};

// Takes x, then y; further elements are ignored, and fewer than two give a default Point.
Point pointOf(const Value& coordinates) {
  const std::span<const Value> xy = coordinates.elements();
  return xy.size() < 2 ? Point() : Point{xy[0].doubleValue(), xy[1].doubleValue()};
}

}  // namespace

std::optional<std::string_view> GeoType::keyForPlaceType(PlaceType type) {
  for (const auto& [known, key] : kHierarchyKeys) {
    if (known == type) return key;
  }
  // None and ocean give no key silently; any other type outside the table is logged as well.
  if (type != PlaceType::kNone && type != kGeoTypeOcean) {
    logMessage(fmt::format("Warning, no key for PlaceType {}", static_cast<std::int32_t>(type)));
  }
  return std::nullopt;
}

GeoType GeoType::initWithBaseDictionary(const Value& dictionary) {
  GeoType place;
  // Returns before readBoundaries, so the box stays 0 on all sides, unlike the inside-out box of a
  // dictionary without vertices.
  if (!dictionary.asDictionary()) return place;
  place._uniqueId = dictionary["id"].integerValue();
  place._type = PlaceType{saturatingCast<std::int32_t>(dictionary["typeid"].integerValue())};
  place._category = dictionary["catid"].integerValue();
  place._defaultLanguageCode = dictionary["code"].asText().value_or("");
  place._defaultLanguageLabel = dictionary["label"].asText().value_or("");
  place._geoVersion = singlePrecision(dictionary["ver"].doubleValue());
  place._isLowest = dictionary["cache"].boolValue();
  for (const Value& translation : dictionary["lang"].elements()) {
    const auto code = translation["code"].asString();
    const auto label = translation["label"].asString();
    // An entry lacking either text is skipped, and a later entry for the same code replaces the
    // earlier one.
    if (code && label) place._otherTranslations.insert_or_assign(*code, *label);
  }
  place._centroid = pointOf(dictionary["centroid"]["coordinates"]);
  place.readBoundaries(dictionary["vertices"]["coordinates"]);
  return place;
}

void GeoType::readBoundaries(const Value& polygons) {
  // Each side starts at the opposite limit, so that the first point in range sets all four. Points
  // (10, 50) and (12, 48) end with north 50, south 48, east 12 and west 10; starting from 0 would
  // leave south and west at 0.
  _north = -kMaxLatitude;
  _south = kMaxLatitude;
  _east = -kMaxLongitude;
  _west = kMaxLongitude;
  for (const Value& polygon : polygons.elements()) {
    for (const Value& ring : polygon.elements()) {
      // The rings of all polygons land in one flat list, and a ring without points still adds an
      // empty outline.
      Polygon& outline = _boundaries.emplace_back();
      for (const Value& coordinates : ring.elements()) {
        const Point point = outline.points.emplace_back(pointOf(coordinates));
        _north = std::max(_north, point.y);
        _south = std::min(_south, point.y);
        _east = std::max(_east, point.x);
        _west = std::min(_west, point.x);
      }
    }
  }
}

const std::string& GeoType::labelForLanguage(std::string_view code) const {
  const auto translation = _otherTranslations.find(code);
  // The default language keeps its default label even if the translations hold an entry for it.
  const bool isTranslated = code != _defaultLanguageCode && translation != _otherTranslations.end();
  return isTranslated ? translation->second : _defaultLanguageLabel;
}

std::string GeoType::description() const {
  std::string text = fmt::format(
      "parentId: {}\ndbKey: {}\nuniqueId: {}\ntype: {}\ncategory: {}\nlabel ({}): {}\n", _parentId, _dbKey,
      _uniqueId, static_cast<std::int32_t>(_type), category(), _defaultLanguageCode, _defaultLanguageLabel);
  for (const auto& [code, label] : _otherTranslations) text += fmt::format("label ({}): {}\n", code, label);
  text += fmt::format("centroid: {{{}, {}}}\nboundaries: {}\n", _centroid.x, _centroid.y, _boundaries.size());
  text += fmt::format("north: {}\nsouth: {}\neast: {}\nwest: {}\n", _north, _south, _east, _west);
  return text + fmt::format("geoVersion: {}\nisLowest: {}", _geoVersion, _isLowest ? "yes" : "no");
}

}  // namespace ombrel::CV2012
