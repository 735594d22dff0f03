#pragma once

#include "Application/Formatters/Display/DisplayFormatter.h"

// What a camera and a file system measure.

namespace ombrel::CV2012 {

// "ƒ/5.6". A value that is no number is read leniently.
class LXApertureFormatter final : public DisplayFormatter {
 public:
  static std::string stringForObjectValue(double fNumber);
  std::optional<std::string> stringForObjectValue(const Value& value) const override {
    return stringForObjectValue(value.doubleValue());
  }
  // The ƒ has a font of its own.
  StyledText attributedStringForObjectValue_withDefaultAttributes(
      const Value& value, const TextAttributes& attributes) const override;
};

// "2.0s", "1/250", and "0.30000s" for a short time that is no such fraction; empty for 0. A value that is no
// number is read leniently.
class LXShutterSpeedFormatter final : public DisplayFormatter {
 public:
  static std::string stringForObjectValue(double seconds);
  std::optional<std::string> stringForObjectValue(const Value& value) const override {
    return stringForObjectValue(value.doubleValue());
  }
};

// "-0.67 ev".
class LXExposureBiasFormatter final : public DisplayFormatter {
 public:
  std::optional<std::string> stringForObjectValue(const Value& value) const override;
};

// Bytes as "500 KB", "1.50 MB" or "2.00 GB", in steps of 1024.
class LXFileSizeFormatter final : public DisplayFormatter {
 public:
  std::optional<std::string> stringForObjectValue(const Value& value) const override;
};

// Shows no value as the empty text, and one that is no number as its description.
class LenientNumberFormatter : public DisplayFormatter {
 public:
  std::optional<std::string> stringForObjectValue(const Value& value) const final;

 protected:
  static constexpr double kMetresPerFoot = 0.3048;

 private:
  virtual std::string stringForNumber(double number) const = 0;
};

// Metres as "~1.5 m (4.9 ft)".
class LXFocusDistanceFormatter final : public LenientNumberFormatter {
  std::string stringForNumber(double metres) const override;
};

}  // namespace ombrel::CV2012
