#pragma once

#include "Application/Formatters/Display/DisplayFormatter.h"

namespace ombrel::CV2012 {

// A camera maker's own metadata, boxed in a Value. "Make" is a text, and each setting is an array of its
// text, its number and perhaps more.
struct MakerProperties {
  static constexpr std::string_view kBoxedName = "MakerProperties";

  Dictionary propertyList;
};

// The name of the picture style in a MakerProperties, and then a line for each setting that applies. Only
// Nikon's settings are understood. Throws an internal inconsistency when "_PictureStyle" is not an array of
// three, or is there without "Make".
class LXPictureStyleFormatter final : public DisplayFormatter {
 public:
  std::optional<std::string> stringForObjectValue(const Value& value) const override;

 private:
  using Style = std::optional<std::string>;

  static Style _parseNikonPictureStyle(const Dictionary& properties);

  // The makers that are recognised, but whose settings are not understood.
  static Style _parseCanonPictureStyle(const Dictionary&) { return {}; }
  static Style _parsePentaxPictureStyle(const Dictionary&) { return {}; }
  static Style _parseOlympusPictureStyle(const Dictionary&) { return {}; }
  static Style _parseFujiPictureStyle(const Dictionary&) { return {}; }
  static Style _parseSonyPictureStyle(const Dictionary&) { return {}; }
};

}  // namespace ombrel::CV2012
