/*
 * Turns a picture's ratio into two whole lengths, by matching it against a table of customary
 * shapes or else falling back to hundredths.
 */
#include "MorainDatabase/Utilities/AspectRatio.h"

#include <cmath>

#include "platform/values/Saturate.h"

namespace ombrel::CV2012 {
namespace {

struct Shape {
  double ratio;
  std::int64_t longer;
  std::int64_t shorter;
};

constexpr Shape kCustomaryShapes[] = {{1.0, 1, 1}, {1.3333, 4, 3},  {1.25, 5, 4},  {1.4, 7, 5},
                                      {1.5, 3, 2}, {1.7777, 16, 9}, {1.375, 11, 8}};
// Smaller than half the least gap between two ratios in the table (1.375 and 1.4), so at most one
// shape matches and their order is irrelevant.
constexpr double kTolerance = 0.01;
constexpr std::int64_t kHundredths = 100;

WholeLengths inHundredths(double ratio) {
  return {kHundredths, saturatingCast<std::int64_t>(ratio * kHundredths)};
}

}  // namespace

WholeLengths AspectRatioToWholeLengths(double ratio) {
  // Keeps zero out of the division below; -1.5 gives 100:150.
  if (ratio <= 0) return inHundredths(-ratio);
  const bool isWide = ratio >= 1;
  const double elongation = isWide ? ratio : 1 / ratio;
  for (const Shape& shape : kCustomaryShapes) {
    if (std::abs(elongation - shape.ratio) < kTolerance) {
      return isWide ? WholeLengths{shape.longer, shape.shorter} : WholeLengths{shape.shorter, shape.longer};
    }
  }
  return inHundredths(elongation);
}

}  // namespace ombrel::CV2012
