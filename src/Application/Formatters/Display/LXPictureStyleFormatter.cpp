/*
 * Describes a camera's picture style as several lines of text: the style's name, then its
 * settings, filter effect and toning. stringForObjectValue checks the style entry and hands all
 * properties to the parser chosen by the make. The parser shown here reads the number in each
 * entry's second item, turns codes into keys through the CodeNames tables and looks the keys up as
 * localized words. A value without a style gives none, but a malformed style or a missing make
 * throws.
 */
#include "Application/Formatters/Display/LXPictureStyleFormatter.h"

#include <cstdint>
#include <span>

#include <fmt/format.h>

#include "platform/Bundle.h"
#include "platform/Exception.h"
#include "platform/text/Strings.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kStringTable = "PictureStyles";
constexpr std::string_view kStyleEntry = "_PictureStyle";
constexpr std::size_t kStyleItemCount = 3;

// The main bundle's word, or else this module's, or else the key.
std::string word(std::string_view key) {
  for (const auto& bundle : {Bundle::main(), Bundle::containing(&kStringTable)}) {
    if (auto text = bundle->localizedString(key, kStringTable)) return std::move(*text);
  }
  return std::string(key);
}

// The keys of consecutive codes.
struct CodeNames {
  std::int64_t firstCode;
  std::span<const std::string_view> keys;

  // The code's distance from firstCode is its place in the keys: 130 is 1 past 0x81 and gives
  // "Orange" as a filter, but 2 past 0x80 and gives "Cyanotype" as a toning. The range is checked
  // before the cast, so a lower code cannot wrap to a huge index. All tables start above 0, so an
  // absent entry, read as 0, has no word.
  std::optional<std::string> wordFor(std::int64_t code) const {
    if (code < firstCode || code - firstCode >= std::ssize(keys)) return std::nullopt;
    return word(keys[static_cast<std::size_t>(code - firstCode)]);
  }
};

// The position in these lists defines the code, so a key inserted in the middle would shift the
// meaning of all that follow.
constexpr std::string_view kStyleKeys[] = {
    "NormalStyle", "NeutralStyle", "StandardStyle", "PortraitStyle",   "LandscapeStyle",
    "SoftStyle",   "SharpStyle",   "VividStyle",    "ExtraVividStyle", "MonochromeStyle"};
constexpr std::string_view kFilterKeys[] = {"Yellow", "Orange", "Red", "Green"};
constexpr std::string_view kToningKeys[] = {"B&W",   "Sepia",     "Cyanotype", "Red",        "Yellow",
                                            "Green", "BlueGreen", "Blue",      "PurpleBlue", "RedPurple"};

constexpr CodeNames kStyles = {1, kStyleKeys};
constexpr CodeNames kFilters = {0x81, kFilterKeys};
constexpr CodeNames kTonings = {0x80, kToningKeys};

// A style that is known only by its text, and a setting that means nothing in the chosen style.
constexpr std::int64_t kCustomStyle = 0;
constexpr std::int64_t kNotApplicable = 127;

// The entry names the property to read and the key names the word to show, which can differ, as
// with "BrightnessValue" and "Brightness".
struct Setting {
  std::string_view entry;
  std::string_view key;
  bool (*isShown)(std::int64_t number);
};

constexpr bool always(std::int64_t /*number*/) { return true; }
constexpr bool isChanged(std::int64_t number) { return number != 0; }
constexpr bool isChangedAndApplies(std::int64_t number) { return number != 0 && number != kNotApplicable; }

// The order here is the order of the lines shown. Sharpness appears even at 0, the others only
// when changed.
constexpr Setting kSettings[] = {
    {"Sharpness", "Sharpness", always},
    {"Contrast", "Contrast", isChanged},
    {"BrightnessValue", "Brightness", isChanged},
    {"Saturation", "Saturation", isChangedAndApplies},
    {"_HueAdjustment", "Hue", isChangedAndApplies},
};

// 0 for an entry that is absent or malformed.
std::int64_t numberOf(const Value& entry) {
  const auto items = entry.elements();
  return items.size() > 1 ? items[1].integerValue() : 0;
}

// Starts with the line break, so that lines can be appended to the style's name without a trailing
// one.
std::string line(std::string_view key, const auto& setting) {
  return fmt::format("\n  {}: {}", word(key), setting);
}

struct Maker {
  std::string_view name;
  std::optional<std::string> (*parse)(const Dictionary& properties);
};

void require(bool holds, const char* reason) {
  if (!holds) throw Exception(kInternalInconsistencyException, reason);
}

}  // namespace

// Relies on the caller having checked that the style entry is an array of three items; front() on
// an empty one would be undefined.
std::optional<std::string> LXPictureStyleFormatter::_parseNikonPictureStyle(const Dictionary& properties) {
  const Value& style = properties[kStyleEntry];
  // For a custom style the first item is its name and is shown untranslated. Any other number must
  // be in kStyles, or there is no text at all.
  auto text = numberOf(style) == kCustomStyle ? style.elements().front().description()
                                              : kStyles.wordFor(numberOf(style));
  if (!text) return std::nullopt;

  for (const Setting& setting : kSettings) {
    // find tells an absent entry from one that holds 0, which matters for sharpness: absent it has
    // no line, at 0 it has one.
    const Value* entry = properties.find(setting.entry);
    if (entry && setting.isShown(numberOf(*entry))) *text += line(setting.key, numberOf(*entry));
  }
  if (const auto filter = kFilters.wordFor(numberOf(properties["_FilterEffect"]))) {
    *text += line("FilterEffect", *filter);
  }
  if (const auto toning = kTonings.wordFor(numberOf(properties["_ToningEffect"]))) {
    *text += line("ToningEffect", *toning);
    // Saturation is appended to the toning's own line, as in "Sepia, 3", and is left out when no
    // toning is known.
    if (const std::int64_t saturation = numberOf(properties["_ToningSaturation"]); saturation != 0) {
      *text += fmt::format(", {}", saturation);
    }
  }
  return text;
}

std::optional<std::string> LXPictureStyleFormatter::stringForObjectValue(const Value& value) const {
  const auto* source = value.as<MakerProperties>();
  const Value* style = source ? source->propertyList.find(kStyleEntry) : nullptr;
  if (!style) return std::nullopt;

  // Lowered because the names in kMakers are lower case and the search below is exact.
  const std::string make = strings::lowercased(source->propertyList["Make"].asText().value_or(""));
  // Comes before the count so that a style of another type is reported as such and not as a wrong
  // number of items.
  require(style->asArray() != nullptr, "Picture Style is not an array");
  require(style->elements().size() == kStyleItemCount, "Picture Style array must have 3 items");
  require(!make.empty(), "Picture Style - Make is missing");

  // The first whose name is part of the make decides.
  static constexpr Maker kMakers[] = {
      {"canon", _parseCanonPictureStyle},   {"nikon", _parseNikonPictureStyle},
      {"pentax", _parsePentaxPictureStyle}, {"olympus", _parseOlympusPictureStyle},
      {"fuji", _parseFujiPictureStyle},     {"sony", _parseSonyPictureStyle},
  };
  for (const Maker& maker : kMakers) {
    if (make.find(maker.name) != std::string::npos) return maker.parse(source->propertyList);
  }
  // An unlisted make is no error; its style is just not shown.
  return std::nullopt;
}

}  // namespace ombrel::CV2012
