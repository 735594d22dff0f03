/*
 * Turns a name into a value of a version, for reading by key path and for setting a few flags. A
 * path that LXSearchableProperty recognises is split into key and type and goes to the matching
 * metadata area. For other paths the first name goes to the version's readers, then to its proxy
 * state, and the rest is followed from the value found. Setting uses a separate table and shares
 * none of these fallbacks.
 */
#include "MorainDatabase/Models/Version/Metadata/VersionValues.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Models/Version/Metadata/ModelValues.h"
#include "MorainDatabase/Properties/LXSearchableProperty.h"
#include "platform/Exception.h"

namespace ombrel::CV2012 {
namespace {

struct FlagSetter {
  std::string_view key;
  void (LXVersion::*set)(bool) const;
};

// Searched from front to back, so the order has no effect on the result. A key missing here cannot
// be set, even if it can be read.
constexpr auto kFlagSetters = std::to_array<FlagSetter>({
    {"asyncCustomRequested", &LXVersion::setAsyncCustomRequested},
    {"asyncExifRequested", &LXVersion::setAsyncExifRequested},
    {"asyncIptcRequested", &LXVersion::setAsyncIptcRequested},
    {"asyncMasterRequested", &LXVersion::setAsyncMasterRequested},
    {"asyncStatisticsRequested", &LXVersion::setAsyncStatisticsRequested},
    {"hasKeywords", &LXVersion::setHasKeywords},
    {"imageAdjustmentsCachePinned", &LXVersion::setImageAdjustmentsCachePinned},
    {"ipsNotYetCreated", &LXVersion::setIpsNotYetCreated},
    {"needsToUpdateMetadataChangeDate", &LXVersion::setNeedsToUpdateMetadataChangeDate},
});

// Takes a shared pointer or an optional alike, and a missing dictionary gives the null value. It
// returns a copy because the argument may be a temporary that owns the dictionary, as with
// placesProperties().
template <class MaybeDictionary>
Value entryOf(const MaybeDictionary& properties, std::string_view key) {
  return properties ? (*properties)[key] : Value();
}

}  // namespace

Value VersionValues::valueForKeyPath(std::string_view keyPath) const {
  if (const auto property = LXSearchableProperty::convertKeyPath_toKeyAndType(keyPath)) {
    return valueForKey_type(property->key, property->type);
  }
  // "master.createDate" has its dot at 6: "master" is read from the version and "createDate" from
  // that value. Without a dot, substr() takes the whole path.
  const std::size_t dot = keyPath.find('.');
  const Value first = valueForKey(keyPath.substr(0, dot));
  return dot == std::string_view::npos ? first : valueAtKeyPath(first, keyPath.substr(dot + 1));
}

Value VersionValues::valueForKey(std::string_view key) const {
  // A known key whose value is null stays null; only a name that valueOfVersion() does not know
  // moves on to the proxy state.
  std::optional<Value> known = valueOfVersion(self(), key);
  return known ? std::move(*known) : valueForUndefinedKey(key);
}

Value VersionValues::valueForUndefinedKey(std::string_view key) const {
  // valueOfVersion() has to know "imageProxyState", or this method and valueForKey() would call
  // each other without end.
  return valueAtKeyPath(valueForKey("imageProxyState"), key);
}

Value VersionValues::valueForKey_type(std::string_view key, PropertyType type) const {
  const LXVersion& version = self();
  switch (type) {
    case PropertyType::kNone: return valueForKey(key);
    case PropertyType::kExif: return exifValueForKey(key);
    case PropertyType::kIptc:
      // Keywords are not read from the cached area, which may have been loaded without them.
      return key == "Keywords" ? Value(version.joinedKeywordNames()) : entryOf(version.iptcProperties(), key);
    case PropertyType::kBasic: return version.basicValueForKey(key);
    case PropertyType::kCustom: return entryOf(version.customProperties(), key);
    case PropertyType::kAdjustment: return entryOf(version.adjustmentProperties(), key);
    case PropertyType::kStatistics: return entryOf(version.statistics(), key);
    case PropertyType::kPlaces: return entryOf(version.placesProperties(), key);
    default: return {};
  }
}

Value VersionValues::exifValueForKey(std::string_view key) const {
  const LXVersion& version = self();
  if (key == "ImageDate") return version.imageDate();
  if (key == "WhiteBalance") return version.whiteBalance();
  if (key == "Latitude") return version.exifLatitude();
  if (key == "Longitude") return version.exifLongitude();
  if ((key == "PixelWidth" || key == "PixelHeight") && version.isAudio()) return {};

  constexpr std::int64_t kBelowSeaLevel = 1;
  const auto exif = version.exifProperties();
  const Value& stored = (*exif)[key];
  // The sign is kept apart from the number: 12.5 with a reference of 1 becomes -12.5. Taking the
  // absolute value first keeps a number already stored as negative from turning positive.
  if (key == "Altitude" && !stored.isNull() && (*exif)["AltitudeRef"].integerValue() == kBelowSeaLevel) {
    return -std::abs(stored.doubleValue());
  }
  return stored;
}

void VersionValues::setValue_forKey(const Value& value, std::string_view key) const {
  const auto setter = std::ranges::find(kFlagSetters, key, &FlagSetter::key);
  if (setter == kFlagSetters.end()) {
    throw Exception(kInvalidArgumentException, fmt::format("\"{}\" of a version cannot be set", key));
  }
  (self().*setter->set)(value.boolValue());
}

}  // namespace ombrel::CV2012
