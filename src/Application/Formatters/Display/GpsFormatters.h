#pragma once

#include "Application/Formatters/Display/MeasureFormatters.h"

namespace ombrel::CV2012 {

// Degrees without their sign, to six places at most: "33.8°".
class LXGpsCoordinateFormatter : public DisplayFormatter {
 public:
  static std::string stringForDegrees(double degrees);
  std::optional<std::string> stringForObjectValue(const Value& value) const override;
};

// "33.8° S"; the equator has no letter.
class LXGpsLatitudeFormatter final : public LenientNumberFormatter {
  std::string stringForNumber(double degrees) const override;
};

// "151.2° E"; the prime meridian has no letter.
class LXGpsLongitudeFormatter final : public LenientNumberFormatter {
  std::string stringForNumber(double degrees) const override;
};

// "90° True North".
class LXGpsDirectionFormatter final : public LXGpsCoordinateFormatter {
 public:
  // "T" is true north and "M" magnetic north; any other is shown as it is.
  const std::optional<std::string>& imageDirectionRef() const { return _imageDirectionRef; }
  void setImageDirectionRef(std::optional<std::string> reference) {
    _imageDirectionRef = std::move(reference);
  }

  std::optional<std::string> stringForObjectValue(const Value& value) const override;

 private:
  std::optional<std::string> _imageDirectionRef;
};

// Metres as "12 m (39 ft)", and "12 m (39 ft) below sea level".
class LXGpsAltitudeFormatter final : public LenientNumberFormatter {
  std::string stringForNumber(double metres) const override;
};

}  // namespace ombrel::CV2012
