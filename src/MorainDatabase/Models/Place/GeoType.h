#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorainDatabase/Models/Place/PlaceType.h"
#include "platform/values/Geometry.h"
#include "platform/values/Value.h"

namespace ombrel::CV2012 {

// A place as the place catalogue describes it, outside any library. A plain value; x is the longitude.
class GeoType {
 public:
  using Translations = std::map<std::string, std::string, std::less<>>;

  // The type's key in a version's place hierarchy. Logs a warning when an expected key is missing.
  static std::optional<std::string_view> keyForPlaceType(PlaceType type);

  // What is missing or of the wrong kind reads as zero or empty.
  static GeoType initWithBaseDictionary(const Value& dictionary);

  std::int64_t parentId() const { return _parentId; }
  void setParentId(std::int64_t id) { _parentId = id; }
  std::int64_t dbKey() const { return _dbKey; }
  void setDBKey(std::int64_t key) { _dbKey = key; }

  std::int64_t uniqueId() const { return _uniqueId; }
  PlaceType type() const { return _type; }
  std::int32_t category() const { return static_cast<std::int32_t>(_category); }
  double geoVersion() const { return _geoVersion; }
  bool isLowest() const { return _isLowest; }

  const std::string& defaultLanguageCode() const { return _defaultLanguageCode; }
  const std::string& defaultLanguageLabel() const { return _defaultLanguageLabel; }
  const Translations& otherTranslations() const { return _otherTranslations; }
  // The default label for a language without a translation.
  const std::string& labelForLanguage(std::string_view code) const;

  Point centroid() const { return _centroid; }
  const std::vector<Polygon>& boundaries() const { return _boundaries; }
  // A dictionary without boundaries leaves these inside out: north -90, south 90, east -180, west 180.
  double north() const { return _north; }
  double south() const { return _south; }
  double east() const { return _east; }
  double west() const { return _west; }
  Rect boundingBox() const { return {_west, _south, _east - _west, _north - _south}; }
  double boundingBoxArea() const { return (_north - _south) * (_east - _west); }

  std::string description() const;

 private:
  void readBoundaries(const Value& polygons);

  std::int64_t _parentId = 0;
  std::int64_t _dbKey = 0;
  std::int64_t _uniqueId = 0;
  PlaceType _type = PlaceType::kNone;
  std::int64_t _category = 0;
  std::string _defaultLanguageCode;
  std::string _defaultLanguageLabel;
  Translations _otherTranslations;
  Point _centroid;
  std::vector<Polygon> _boundaries;
  double _north = 0;
  double _south = 0;
  double _east = 0;
  double _west = 0;
  double _geoVersion = 0;
  bool _isLowest = false;
};

}  // namespace ombrel::CV2012
