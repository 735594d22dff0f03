/*
 * Formats camera and file measurements as short texts with their units. Aperture and shutter speed
 * each have a static overload that takes a double, which the Value version calls, so code holding
 * a bare number gets the same text. Exposure bias and file size hand their rounding and suffix to
 * NumberFormat, while focus distance supplies only the number's text to LenientNumberFormatter.
 */
#include "Application/Formatters/Display/MeasureFormatters.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

#include "MorainDatabase/LXStrings.h"
#include "platform/text/NumberFormat.h"
#include "platform/values/Saturate.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kFlorin = "\u0192";
constexpr std::string_view kFlorinFontName = "Helvetica";

constexpr double kShortestDecimalExposure = 0.5;
constexpr double kFractionTolerance = 0.00001;

struct SizeUnit {
  std::string_view key;
  int fractionDigits;
};

constexpr double kSizeUnitStep = 1024;
constexpr SizeUnit kSizeUnits[] = {
    {"KilobyteAbbreviation", 0}, {"MegabyteAbbreviation", 2}, {"GigabyteAbbreviation", 2}};

}  // namespace

// A whole number drops its decimals, so 8 gives "ƒ/8"; others keep up to four significant digits.
std::string LXApertureFormatter::stringForObjectValue(double fNumber) {
  return fNumber == std::trunc(fNumber) ? fmt::format("{}/{:.0f}", kFlorin, fNumber)
                                        : fmt::format("{}/{:.4g}", kFlorin, fNumber);
}

StyledText LXApertureFormatter::attributedStringForObjectValue_withDefaultAttributes(
    const Value& value, const TextAttributes& attributes) const {
  const Font larger = {std::string(kFlorinFontName), attributes.font.value_or(Font()).pointSize + 1};
  // The plain text is built first and its leading ƒ cut off by length in bytes, two in UTF-8, so
  // that text must go on starting with kFlorin.
  return {{std::string(kFlorin), {larger, attributes.color}},
          {stringForObjectValue(value.doubleValue()).substr(kFlorin.size()), attributes}};
}

std::string LXShutterSpeedFormatter::stringForObjectValue(double seconds) {
  if (seconds == 0) return {};
  if (seconds >= kShortestDecimalExposure) return fmt::format("{:.1f}s", seconds);
  const auto denominator = saturatingCast<std::int64_t>(std::round(1 / seconds));
  // For 0.004 the denominator is 250 and the difference is nil, which gives "1/250". For 0.3 it is
  // 3, and 1/3 is off by 0.033, so the decimal form is used. The test for 0 prevents a division by
  // zero when the rounded reciprocal vanishes, as for -4.
  if (denominator != 0 && std::abs(seconds - 1 / static_cast<double>(denominator)) <= kFractionTolerance) {
    return fmt::format("1/{}", denominator);
  }
  return fmt::format("{:.5f}s", seconds);
}

std::optional<std::string> LXExposureBiasFormatter::stringForObjectValue(const Value& value) const {
  if (!value.isNumber()) return std::nullopt;
  return NumberFormat{.maximumFractionDigits = 2, .suffix = " ev", .zeroSymbol = "0 ev"}.format(
      value.doubleValue());
}

std::optional<std::string> LXFileSizeFormatter::stringForObjectValue(const Value& value) const {
  double size = value.doubleValue() / kSizeUnitStep;
  const SizeUnit* unit = std::begin(kSizeUnits);
  // Size starts in kilobytes. 1572864 bytes are 1536 KB, and one more step makes 1.50 MB. The loop
  // stops at the last unit, so larger sizes stay in gigabytes.
  for (; size >= kSizeUnitStep && std::next(unit) != std::end(kSizeUnits); ++unit) size /= kSizeUnitStep;
  return NumberFormat{.minimumFractionDigits = unit->fractionDigits,
                      .maximumFractionDigits = unit->fractionDigits,
                      .suffix = " " + LXStrings::localizedString(unit->key)}
      .format(size);
}

std::optional<std::string> LenientNumberFormatter::stringForObjectValue(const Value& value) const {
  if (value.isNull()) return "";
  return value.isNumber() ? stringForNumber(value.doubleValue()) : value.description();
}

std::string LXFocusDistanceFormatter::stringForNumber(double metres) const {
  return fmt::format("~{:.2g} m ({:.2g} ft)", metres, metres / kMetresPerFoot);
}

}  // namespace ombrel::CV2012
