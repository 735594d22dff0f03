/*
 * Tells which kind of value a metadata key path holds, and turns metadata values into
 * limited-precision numbers or display text. A key path is split at its first dot: the part before
 * it picks the EXIF map, which the constructor fills, or one of the small constant tables. The
 * shared instance is const and its map is not changed after construction, so lookups need no lock.
 */
#include "MorainDatabase/Properties/LXPropertyMgr.h"

#include <initializer_list>
#include <limits>
#include <utility>

#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Properties/LXDateFormatter.h"
#include "platform/text/Strings.h"

namespace ombrel::CV2012 {
namespace {

using enum PropertyValueType;

constexpr std::string_view kExifArea = "exifProperties";

// Areas whose keys all hold one kind of value.
constexpr std::pair<std::string_view, PropertyValueType> kAreaValueTypes[] = {
    {"iptcProperties", kText},       {"customInfo", kText},       {"statistics", kNumber},
    {"adjustmentProperties", kText}, {"placesProperties", kText},
};

// Matched as whole key paths, because this area mixes kinds of value and has no single type.
constexpr std::pair<std::string_view, PropertyValueType> kKeyPathValueTypes[] = {
    {"basicProperties.AlbumName", kText},
    {"basicProperties.AlbumModelId", kNumber},
};

// Compared with case, which matters for "Sublocation" and "SubLocation". No new name is also an
// old one, so converting a key twice changes nothing more.
constexpr std::pair<std::string_view, std::string_view> kRenamedIptcKeys[] = {
    {"Caption", "Caption/Abstract"},
    {"RecordEditStatus", "EditStatus"},
    {"ContentLocCode", "ContentLocationCode"},
    {"ContentLocName", "ContentLocationName"},
    {"CountryCode", "Country/PrimaryLocationCode"},
    {"ObjectAttributeRef", "ObjectAttributeReference"},
    {"ObjectTypeRef", "ObjectTypeReference"},
    {"SubjectRef", "SubjectReference"},
    {"Sublocation", "SubLocation"},
};

// Only the beginning is checked: " -.5" and "12 mm" pass, while "-x" and ".-5" do not, as the sign
// has to come before the point.
bool beginsWithNumber(std::string_view text) {
  text = strings::trimmed(text);
  if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
  if (text.starts_with('.')) text.remove_prefix(1);
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

// Cuts toward zero, so "-2.349" at precision 2 gives -2.34. Pieces after a second point are
// ignored: "1.234.5" gives 1.23. The check for a leading number keeps a text such as "n/a" from
// passing as a number.
double numberWithFractionCut(std::string_view text, std::uint64_t precision) {
  const auto pieces = strings::split(text, ".");
  std::string cut(pieces[0]);
  if (pieces.size() > 1) cut.append(".").append(pieces[1].substr(0, precision));
  return beginsWithNumber(cut) ? strings::doubleValue(cut) : std::numeric_limits<double>::quiet_NaN();
}

std::string orientationWord(std::string_view key) {
  return strings::decomposed(LXStrings::localizedString(key));
}

}  // namespace

LXPropertyMgr::LXPropertyMgr() {
  // The map keeps views and not copies of the keys. That works because they are string literals,
  // which live as long as the program; a key built at run time would leave a dangling view. If a
  // key were listed twice, its first type would stay.
  const auto add = [this](PropertyValueType type, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) _exifValueTypes.emplace(key, type);
  };
  // clang-format off
  add(kDate, {"ImageDate"});
  add(kText, {"Artist", "CameraSerialNumber", "ColorModel", "Copyright", "ExifVersion", "Firmware",
              "FlashPixVersion", "GPSVersion", "ImageDescription", "LensModel", "Make", "MapDatum", "Model",
              "NikonFlashSet", "NikonFlashSetting", "NikonFocusMode", "NikonImageSharpening", "NikonQuality",
              "NikonSharpenMode", "NikonWhiteBalanceMode", "OwnerName", "ProfileName", "Software",
              "UserComment"});
  add(kNumber, {"Altitude", "AltitudeRef", "CaptureDayOfMonth", "CaptureDayOfWeek", "CaptureHourOfDay",
                "CaptureMinuteOfHour", "CaptureMonthOfYear", "CaptureSecondOfMinute", "CaptureYear",
                "Contrast", "DNGBackwardVersion", "DNGVersion", "Depth", "ExposureMode", "ExposureProgram",
                "Flash", "FocalLenIn35mmFilm", "FocusMode", "ISOSpeedRating", "LensMaxMM", "LensMinMM",
                "LightSource", "MeteringMode", "MovieDuration", "PixelHeight", "PixelWidth", "Saturation",
                "SceneCaptureType", "Sharpness", "ShootingMode", "SubsecondTime", "WhiteBalance",
                "WhiteBalanceIndex"});
  add(kCode, {"ColorSpace"});
  add(kDecimal2, {"DataRate", "FPS", "FocalLength"});
  add(kDecimal3, {"ApertureValue", "BrightnessValue", "FocusDistance", "MaxApertureValue", "SubjectDistance"});
  add(kDecimal8, {"ExposureBiasValue", "FlashExposureComp", "Latitude", "Longitude", "MeasuredEV",
                  "ShutterSpeed"});
  // clang-format on
}

const LXPropertyMgr& LXPropertyMgr::sharedInstance() {
  static const LXPropertyMgr instance;
  return instance;
}

std::optional<double> LXPropertyMgr::fixedPrecisionNumberForNumber_precision(const Value& value,
                                                                             std::uint64_t precision) {
  if (const auto number = value.asReal()) return decimalRounderForPrecision(precision).round(*number);
  if (const auto text = value.asText()) return numberWithFractionCut(*text, precision);
  return std::nullopt;
}

DecimalRounder LXPropertyMgr::decimalRounderForPrecision(std::uint64_t precision) {
  // The scale has 16 bits, so the precision has to be at most 32767 to keep its value.
  return {static_cast<std::int16_t>(precision)};
}

std::string LXPropertyMgr::convertKeyToNewIPTCKey(std::string_view key) {
  for (const auto& [oldKey, newKey] : kRenamedIptcKeys) {
    if (key == oldKey) return std::string(newKey);
  }
  return std::string(key);
}

const std::string& LXPropertyMgr::orientationSquare() {
  // Looked up on the first call and then kept, so a later change of language does not show. The
  // other two orientations work alike.
  static const std::string word = orientationWord("orientationSquare");
  return word;
}

const std::string& LXPropertyMgr::orientationLandscape() {
  static const std::string word = orientationWord("orientationLandscape");
  return word;
}

const std::string& LXPropertyMgr::orientationPortrait() {
  static const std::string word = orientationWord("orientationPortrait");
  return word;
}

PropertyValueType LXPropertyMgr::valueTypeForKeyPath(std::string_view keyPath) const {
  const std::string_view area = keyPath.substr(0, keyPath.find('.'));
  // The size check sends a bare "exifProperties" on to the tables, where it ends as kNone; without
  // it, substr() would start past the end and throw.
  if (area == kExifArea && area.size() < keyPath.size()) {
    const std::string_view rest = keyPath.substr(area.size() + 1);
    // Only the part up to the next dot is looked up, so "exifProperties.Flash.Mode" has the type
    // of "Flash".
    const auto known = _exifValueTypes.find(rest.substr(0, rest.find('.')));
    return known == _exifValueTypes.end() ? kNone : known->second;
  }
  // The area alone decides, so any key under "statistics", and "statistics" by itself, is a
  // number.
  for (const auto& [name, type] : kAreaValueTypes) {
    if (area == name) return type;
  }
  for (const auto& [path, type] : kKeyPathValueTypes) {
    if (keyPath == path) return type;
  }
  return kNone;
}

// Stops at the hour: the minute and second keys have types in the map but are not listed here.
std::vector<std::string> LXPropertyMgr::exifDateKeyPaths() const {
  return {"exifProperties.ImageDate",          "exifProperties.CaptureYear",
          "exifProperties.CaptureMonthOfYear", "exifProperties.CaptureDayOfMonth",
          "exifProperties.CaptureDayOfWeek",   "exifProperties.CaptureHourOfDay"};
}

std::optional<std::string> LXPropertyMgr::stringValueForPropertyDictionary(
    const Dictionary& properties) const {
  if (properties.empty()) return std::nullopt;
  std::vector<std::string> entries;
  for (const auto& [key, value] : properties) {
    // A value that is no date, number or text leaves its key with nothing after the colon. The
    // reference holds only until the next emplace_back(), which may move the entries.
    std::string& entry = entries.emplace_back(key.str() + ": ");
    if (const auto date = value.asDate()) {
      entry += datePropertyFormatter().stringForObjectValue(*date);
    } else if (value.isNumber() || value.isText()) {
      entry += value.description();
    }
  }
  return strings::joined(entries, " ");
}

const LXDateFormatter& LXPropertyMgr::datePropertyFormatter() const {
  // Static, as the caller gets a reference that outlives the call.
  static constexpr LXDateFormatter kFormatter(DateStyle::kShort, DateStyle::kLong);
  return kFormatter;
}

}  // namespace ombrel::CV2012
