/*
 * Turns a picture's badges, flag and rating into plain words, or into styled runs of images and
 * stars. Badges and the flag get their images through _glyphForName, and the colour of the
 * surrounding text picks between the two versions of an image. Column widths come from sending a
 * sample value through the same styled path, and are then kept. The caches are filled from const
 * methods without a lock, so one formatter must not be used from two threads at once.
 */
#include "Application/Formatters/Display/MarkFormatters.h"

#include <algorithm>

#include "Application/Formatters/Display/AddWithSpace.h"
#include "MorainDatabase/LXStrings.h"
#include "platform/Bundle.h"
#include "platform/files/Paths.h"
#include "platform/values/Saturate.h"

namespace ombrel::CV2012 {
namespace {

struct Badge {
  std::string_view name;
  std::string_view lightImage;
  std::string_view darkImage;
  std::string_view key = {};  // of the string table
};

// The order of the table is the order of the words and images shown. A badge without a key has its
// images but adds no word to the plain text.
constexpr Badge kBadges[] = {
    {"Raw+Jpeg Using Raw", "StacksGrid_G_Raw", "StacksGrid_G_Raw_D"},
    {"Raw+Jpeg Using Jpeg", "StacksGrid_G_Jpg", "StacksGrid_G_Jpg_D"},
    {"Audio", "SearchFieldHUD_G_Audio", "SearchField_G_Audio"},
    {"Movie", "SearchFieldHUD_G_Movie", "SearchField_G_Movie"},
    {"Reference", "StacksGrid_G_Reference", "StacksList_G_Reference"},
    {"Offline", "StacksGrid_G_OffLine", "StacksList_G_OffLine", "badgeOffline"},
    {"Missing", "StacksGrid_G_Missing", "StacksList_G_Missing", "badgeMissing"},
    {"ExternallyEditable", "StacksGrid_G_Edited", "StacksList_G_Edited", "badgeExternallyEdited"},
    {"IsAdjusted", "StacksGrid_G_Adjusted", "StacksList_G_Adjusted", "badgeHasEnabledAdjustments"},
    {"HasKeywords", "StacksGrid_G_Tag", "StacksList_G_Tag", "badgeHasKeywords"},
};

// As a float, 0.9 is about 0.89999998, just under the double, so a colour component that came from
// a float 0.9 still reaches this limit.
constexpr double kLight = singlePrecision(0.9);
constexpr double kWhite = 1;

constexpr std::string_view kStar = "\u2605";
constexpr std::string_view kRejectMark = "\u00D7";
constexpr double kRejectMarkPointSize = 14;
constexpr double kUnratedPointSize = 11;
// A stored rating can be any number.
constexpr std::int64_t kMostStars = 100;

// An element that is not a text matches no badge. A name listed twice still shows once, since the
// callers walk the table and not the list.
bool holds(const Value& list, const Badge& badge) {
  return std::ranges::any_of(list.elements(), [&](const Value& name) { return name.asText() == badge.name; });
}

// All three components must reach the limit, so a yellow of (1, 1, 0) is not light. With no colour
// in the attributes, a default Color decides.
bool isAtLeast(double brightness, const TextAttributes& attributes) {
  const Color color = attributes.color.value_or(Color());
  return color.red >= brightness && color.green >= brightness && color.blue >= brightness;
}

bool isFlagged(const Value& value) { return value.asBool().value_or(false); }

// The sample is styled with empty attributes, so no caller's font or colour enters the width.
std::int64_t widthOf(const DisplayFormatter& formatter, const Value& value, const TextMeasure& measure) {
  return saturatingCast<std::int64_t>(
      measure(formatter.attributedStringForObjectValue_withDefaultAttributes(value, {})));
}

}  // namespace

// Only names that were found are remembered. A name without a file is looked up again on each
// call, and its empty text simply adds nothing to a row.
StyledText GlyphFormatter::_glyphForName(std::string_view name) const {
  if (!_cachedGlyphs.contains(name)) {
    if (!Bundle::main()->pathForResource(paths::appendingExtension(name, "tiff"))) return {};
    _cachedGlyphs.emplace(name);
  }
  return {TextRun{.imageName = std::string(name)}};
}

std::optional<std::string> LXBadgesFormatter::stringForObjectValue(const Value& value) const {
  std::string words;
  for (const Badge& badge : kBadges) {
    if (!badge.key.empty() && holds(value, badge)) {
      words = AddWithSpace::appendWithSpaceIfEmpty(words, LXStrings::localizedString(badge.key));
    }
  }
  return words;
}

StyledText LXBadgesFormatter::attributedStringForObjectValue_withDefaultAttributes(
    const Value& value, const TextAttributes& attributes) const {
  const bool isLight = isAtLeast(kLight, attributes);
  StyledText row;
  for (const Badge& badge : kBadges) {
    if (!holds(value, badge)) continue;
    const StyledText glyph = _glyphForName(isLight ? badge.lightImage : badge.darkImage);
    row.insert(row.end(), glyph.begin(), glyph.end());
  }
  return row;
}

std::int64_t LXBadgesFormatter::maxStringWidth(const TextMeasure& measure) const {
  // Zero means not yet measured. The first call's measure settles the width, and a different
  // measure passed later has no effect.
  if (_maxStringWidth == 0) {
    const Array widest = {"Reference",          "Missing",    "Offline",
                          "ExternallyEditable", "IsAdjusted", "HasKeywords"};
    _maxStringWidth = widthOf(*this, widest, measure);
  }
  return _maxStringWidth;
}

std::optional<std::string> LXFlagFormatter::stringForObjectValue(const Value& value) const {
  return isFlagged(value) ? LXStrings::localizedString("yes") : "";
}

StyledText LXFlagFormatter::attributedStringForObjectValue_withDefaultAttributes(
    const Value& value, const TextAttributes& attributes) const {
  if (!isFlagged(value)) return {};
  // The flag changes its image only for text that is fully white, a stricter test than the 0.9
  // used for badges.
  return _glyphForName(isAtLeast(kWhite, attributes) ? "SearchFieldHUD_G_Flag" : "SearchField_G_Flag");
}

std::optional<std::string> LXRatingFormatter::stringForObjectValue(const Value& value) const {
  return std::to_string(value.integerValue());
}

StyledText LXRatingFormatter::attributedStringForObjectValue_withDefaultAttributes(
    const Value& value, const TextAttributes& attributes) const {
  const std::int64_t rating = value.integerValue();
  if (rating < 0) {
    return styled(std::string(kRejectMark), {Font::boldSystem(kRejectMarkPointSize), attributes.color});
  }
  // With the setting off, 0 goes on to the loop below, which adds no star, so the text is empty.
  if (rating == 0 && _unratedAsText) {
    return styled(LXStrings::localizedString("ratingUnrated"),
                  {Font::system(kUnratedPointSize), attributes.color});
  }
  std::string stars;
  // A rating of 3 gives three stars and one of 5000 gives 100, which bounds the length of the
  // text.
  for (std::int64_t count = std::min(rating, kMostStars); count > 0; --count) stars += kStar;
  return styled(std::move(stars), attributes);
}

std::int64_t LXRatingFormatter::maxStringWidth(const TextMeasure& measure) const {
  // The sample is a row of five stars; the reject mark and the word for unrated do not enter the
  // width.
  if (_maxStringWidth == 0) _maxStringWidth = widthOf(*this, kMaxRating, measure);
  return _maxStringWidth;
}

}  // namespace ombrel::CV2012
