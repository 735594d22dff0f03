#pragma once

#include <cstdint>

namespace ombrel::CV2012 {

// The area of a metadata key path, as the "propertyType" column stores it.
enum class PropertyType : std::int32_t {
  kNone = 0,
  kTags = 2,
  kExif = 3,
  kIptc = 4,
  kBasic = 5,
  kBadges = 6,
  kCustom = 7,
  kAdjustment = 8,
  kStatistics = 9,
  kPlaces = 10,
  kFaces = 11,
};

// The kind of value that a metadata key path holds.
enum class PropertyValueType : std::int32_t {
  kNone = 0,
  kTags = 1,
  kDate = 2,
  kText = 3,
  kNumber = 4,
  kCode = 5,  // A number that names a choice.
  kDecimal2 = 6,
  kDecimal3 = 7,
  kDecimal8 = 8,
  kBadges = 9,
};

}  // namespace ombrel::CV2012
