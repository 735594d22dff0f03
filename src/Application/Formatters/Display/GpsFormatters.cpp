/*
 * Writes coordinates, directions and altitudes as text. Latitude and longitude share
 * withHemisphere, which takes the unsigned degrees from LXGpsCoordinateFormatter and adds a letter
 * for the sign; the direction formatter extends the same degrees with the name of its north.
 */
#include "Application/Formatters/Display/GpsFormatters.h"

#include <cmath>

#include <fmt/format.h>

#include "MorainDatabase/LXStrings.h"
#include "platform/text/NumberFormat.h"

namespace ombrel::CV2012 {
namespace {

constexpr int kDegreeFractionDigits = 6;

// The letter alone carries the sign, since stringForDegrees drops it. The test uses the unrounded
// number, so a tiny value other than zero still gets its letter.
std::string withHemisphere(double degrees, char positive, char negative) {
  std::string text = LXGpsCoordinateFormatter::stringForDegrees(degrees);
  if (degrees > 0) text += {' ', positive};
  if (degrees < 0) text += {' ', negative};
  return text;
}

std::string nameOfNorth(const std::string& reference) {
  if (reference == "T") return LXStrings::localizedString("gpsDirectionTrueNorth");
  if (reference == "M") return LXStrings::localizedString("gpsDirectionMagneticNorth");
  return reference;
}

}  // namespace

std::string LXGpsCoordinateFormatter::stringForDegrees(double degrees) {
  return NumberFormat{
      .maximumFractionDigits = kDegreeFractionDigits, .negativePrefix = "", .suffix = "°", .zeroSymbol = "0°"}
      .format(degrees);
}

std::optional<std::string> LXGpsCoordinateFormatter::stringForObjectValue(const Value& value) const {
  return value.isNumber() ? std::optional(stringForDegrees(value.doubleValue())) : std::nullopt;
}

std::string LXGpsLatitudeFormatter::stringForNumber(double degrees) const {
  return withHemisphere(degrees, 'N', 'S');
}

std::string LXGpsLongitudeFormatter::stringForNumber(double degrees) const {
  return withHemisphere(degrees, 'E', 'W');
}

std::optional<std::string> LXGpsDirectionFormatter::stringForObjectValue(const Value& value) const {
  auto text = LXGpsCoordinateFormatter::stringForObjectValue(value);
  // A value that is not a number has no text, and then the reference is not shown either.
  if (text && _imageDirectionRef) *text += " " + nameOfNorth(*_imageDirectionRef);
  return text;
}

// Both units are rounded from the absolute distance. For -12 the text is "12 m (39 ft)", which the
// localized format then completes.
std::string LXGpsAltitudeFormatter::stringForNumber(double metres) const {
  const double distance = std::abs(metres);
  const std::string text = fmt::format("{:.0f} m ({:.0f} ft)", distance, distance / kMetresPerFoot);
  return metres < 0 ? LXStrings::localizedStringWithFormat("belowSeaLevelFormat", {text}) : text;
}

}  // namespace ombrel::CV2012
