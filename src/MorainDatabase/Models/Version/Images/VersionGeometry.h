#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "MorainDatabase/DGSize.h"
#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// A version's sizes and rotation, and sizes in words. A length that is missing or negative counts as 0.
class VersionGeometry : public ModelTopic<LXVersion, VersionGeometry> {
 public:
  std::int64_t rotationAsInteger() const;
  DGSize_st masterSize() const;
  // Turned for a rotation of exactly 90 or 270 degrees.
  DGSize_st masterSizeWithRotation() const;
  // After all adjustments.
  DGSize_st masterSizeWithGeometry() const;

  // These nest.
  void geometryWillChange() const { ++_geometryChangeCount; }
  void geometryDidChange() const { --_geometryChangeCount; }

  // "6000 x 4000 (24.0 MP)", with the user's decimal separator; and "6000 x 4000".
  static std::string formattedPixelSize(DGSize_st size);
  static std::string searchFormattedPixelSize(DGSize_st size);
  // "3:2". A size without area is "1:1" here, and yet portrait.
  static std::string formattedAspectRatioForSize(DGSize_st size);
  static std::string orientationStringForSize(DGSize_st size);
  static double aspectRatioForSize(DGSize_st size) { return DGSizeAspectRatio(size); }
  // Whole quarter turns, from 0 to 3.
  static int rotationIndexFromValue(std::int64_t degrees);

  // Inert in a read-only library.
  void updateGeometricBasicProperties() {}
  void _turnOffShowMaster() {}

 private:
  mutable std::atomic<std::int64_t> _geometryChangeCount = 0;
};

}  // namespace ombrel::CV2012
