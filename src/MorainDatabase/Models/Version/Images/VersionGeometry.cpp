/*
 * Derives sizes, ratios and orientation from a version's stored widths, heights and rotation, and
 * turns them into text. The size methods read the version, while the static ones take a size or an
 * angle and so work for other sources too.
 */
#include "MorainDatabase/Models/Version/Images/VersionGeometry.h"

#include <optional>

#include <fmt/format.h>

#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Properties/LXPropertyMgr.h"
#include "MorainDatabase/Utilities/AspectRatio.h"
#include "platform/text/Locale.h"
#include "platform/text/Strings.h"
#include "platform/threads/Immortal.h"
#include "platform/values/Saturate.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::int64_t kQuarterTurn = 90;
constexpr std::int64_t kQuartersInTurn = 4;

// A missing side counts as 0. The saturating cast keeps a negative number from wrapping round to a
// huge unsigned one.
DGSize_st sizeOf(std::optional<std::int64_t> width, std::optional<std::int64_t> height) {
  return {saturatingCast<std::uint64_t>(width.value_or(0)),
          saturatingCast<std::uint64_t>(height.value_or(0))};
}

}  // namespace

std::int64_t VersionGeometry::rotationAsInteger() const { return self().rotation().value_or(0); }

DGSize_st VersionGeometry::masterSize() const { return sizeOf(self().masterWidth(), self().masterHeight()); }

DGSize_st VersionGeometry::masterSizeWithRotation() const {
  const DGSize_st size = masterSize();
  const std::int64_t degrees = rotationAsInteger();
  // Only exactly 90 and 270 swap the sides: 4000 by 3000 at 90 becomes 3000 by 4000.
  return degrees == kQuarterTurn || degrees == 3 * kQuarterTurn ? DGMakeSize(size.height, size.width) : size;
}

DGSize_st VersionGeometry::masterSizeWithGeometry() const {
  return sizeOf(self().processedWidth(), self().processedHeight());
}

std::string VersionGeometry::formattedPixelSize(DGSize_st size) {
  constexpr double kMegapixel = 1e6;
  // Fetched on first use and kept, so a later change of locale does not reach it.
  static Immortal<std::string> separator(locale::decimalSeparator());
  const auto width = static_cast<double>(size.width);
  const auto height = static_cast<double>(size.height);
  // Working in doubles keeps the fraction of a megapixel: 4000 by 3000 gives 12, and 1500 by 1000
  // gives 1.5.
  const std::string text = LXStrings::localizedStringWithFormat("pixelSizeFormatWithMegapixels",
                                                                {width, height, width * height / kMegapixel});
  // Applied to the finished text, not to the number alone, so periods in the localized format are
  // affected too.
  return strings::replacing(text, ".", *separator);
}

std::string VersionGeometry::searchFormattedPixelSize(DGSize_st size) {
  return LXStrings::localizedStringWithFormat(
      "pixelSizeFormat", {static_cast<double>(size.width), static_cast<double>(size.height)});
}

std::string VersionGeometry::formattedAspectRatioForSize(DGSize_st size) {
  const double ratio = DGSizeAspectRatio(size);
  // A ratio that is zero, negative or not a number fails the test and gives 1:1.
  const WholeLengths lengths = ratio > 0 ? AspectRatioToWholeLengths(ratio) : WholeLengths{1, 1};
  return fmt::format("{}:{}", lengths.first, lengths.second);
}

std::string VersionGeometry::orientationStringForSize(DGSize_st size) {
  const double ratio = DGSizeAspectRatio(size);
  // 1.5 is landscape and 0.75 portrait. What is neither above nor below 1 counts as square, which
  // includes a ratio that is not a number.
  if (ratio > 1) return LXPropertyMgr::orientationLandscape();
  return ratio < 1 ? LXPropertyMgr::orientationPortrait() : LXPropertyMgr::orientationSquare();
}

int VersionGeometry::rotationIndexFromValue(std::int64_t degrees) {
  // Adding 4 before the second remainder brings negative turns into 0 to 3: -90 gives -1, then 3.
  // 450 gives 5, then 1. Angles between quarters are cut towards zero, so 135 gives 1.
  return static_cast<int>((degrees / kQuarterTurn % kQuartersInTurn + kQuartersInTurn) % kQuartersInTurn);
}

}  // namespace ombrel::CV2012
