#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "Application/Formatters/Display/DisplayFormatter.h"

// The marks that a picture carries: its badges, its flag and its rating.

namespace ombrel::CV2012 {

// A formatter whose styled text is made of images, which it finds in the main bundle as "<name>.tiff".
class GlyphFormatter : public DisplayFormatter {
 protected:
  // Empty when the bundle has no such image.
  StyledText _glyphForName(std::string_view name) const;

 private:
  mutable std::set<std::string, std::less<>> _cachedGlyphs;
};

// Takes an array of badge names, and shows anything else as empty. The order is the formatter's own.
class LXBadgesFormatter final : public GlyphFormatter {
 public:
  // Only some badges have a word.
  std::optional<std::string> stringForObjectValue(const Value& value) const override;
  // A row of images, light ones beside light text.
  StyledText attributedStringForObjectValue_withDefaultAttributes(
      const Value& value, const TextAttributes& attributes) const override;
  // The room that a column needs. Measured once.
  std::int64_t maxStringWidth(const TextMeasure& measure) const;

 private:
  mutable std::int64_t _maxStringWidth = 0;
};

// "Yes" or the flag's image for a true number, and otherwise empty.
class LXFlagFormatter final : public GlyphFormatter {
 public:
  std::optional<std::string> stringForObjectValue(const Value& value) const override;
  StyledText attributedStringForObjectValue_withDefaultAttributes(
      const Value& value, const TextAttributes& attributes) const override;
};

class LXRatingFormatter final : public DisplayFormatter {
 public:
  static constexpr std::int64_t kMaxRating = 5;

  // The plain number.
  std::optional<std::string> stringForObjectValue(const Value& value) const override;
  // Stars, or a cross for a rejected picture.
  StyledText attributedStringForObjectValue_withDefaultAttributes(
      const Value& value, const TextAttributes& attributes) const override;
  // Whether the styled text of 0 is a word; it starts out empty.
  void setFormatUnratedAsText(bool asText) { _unratedAsText = asText; }
  // The room that a column needs. Measured once.
  std::int64_t maxStringWidth(const TextMeasure& measure) const;

 private:
  bool _unratedAsText = false;
  mutable std::int64_t _maxStringWidth = 0;
};

}  // namespace ombrel::CV2012
