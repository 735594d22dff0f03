/*
 * Translates the EXIF flash bit field to words and typed words back to numbers. Each word is a
 * value under a mask, so one test serves both directions. Formatting first tries the words that
 * stand alone and then lists those that hold; matching merges the typed words into one pattern and
 * tries it on the 128 possible settings of seven bits.
 */
#include "Application/Formatters/LXFlashFormatter.h"

#include <algorithm>
#include <array>

#include "MorainDatabase/LXStrings.h"
#include "platform/text/Strings.h"

namespace ombrel::CV2012 {
namespace {

// A word holds when the bits under its mask have its value.
struct FlashWord {
  std::string_view key;
  unsigned value = 0;
  unsigned mask = 0;

  bool holdsFor(unsigned bits) const { return (bits & mask) == value; }
};

constexpr unsigned kAllBits = 0x7F;

constexpr FlashWord kNoFlash = {"NoFlash", 0x20, kAllBits};
constexpr FlashWord kStrobeNotDetected = {"StrobeNotDetected", 0x5, 0x7};
constexpr FlashWord kStrobeDetected = {"StrobeDetected", 0x7, 0x7};
constexpr FlashWord kFired = {"FlashFired", 0x1, 0x1};
constexpr FlashWord kNotFired = {"FlashNotFired", 0x0, 0x1};
constexpr FlashWord kReturnDetected = {"FlashReturnDetected", 0x6, 0x6};
constexpr FlashWord kReturnNotDetected = {"FlashReturnNotDetected", 0x4, 0x6};
constexpr FlashWord kAutoMode = {"FlashAutoMode", 0x18, 0x18};
constexpr FlashWord kCompulsory = {"FlashCompulsory", 0x8, 0x18};
constexpr FlashWord kRedEye = {"FlashRedEye", 0x40, 0x40};

constexpr std::array kTypedWords = {
    kNoFlash,        kStrobeNotDetected, kStrobeDetected, kFired,      kNotFired,
    kReturnDetected, kReturnNotDetected, kAutoMode,       kCompulsory, kRedEye};
// The words that stand alone are left out, as they are handled before the list. Otherwise 0x47
// would add "StrobeDetected" beside the separate words for its bits.
constexpr std::array kListedWords = {kFired,          kNotFired,          kAutoMode, kCompulsory,
                                     kReturnDetected, kReturnNotDetected, kRedEye};

}  // namespace

std::string LXFlashFormatter::stringForObjectValue(const Value& value) const {
  // Only the low 16 bits are kept.
  const unsigned bits = static_cast<std::uint16_t>(value.integerValue());
  if ((bits & kNoFlash.value) != 0) return LXStrings::localizedString(kNoFlash.key);
  for (const FlashWord& word : {kStrobeDetected, kStrobeNotDetected}) {
    // The whole number must be equal, without the mask. 7 gives the single word, while 0x47 goes
    // on to the list as fired, return detected and red eye.
    if (bits == word.value) return LXStrings::localizedString(word.key);
  }
  std::vector<std::string> words;
  for (const FlashWord& word : kListedWords) {
    if (word.holdsFor(bits)) words.push_back(LXStrings::localizedString(word.key));
  }
  return strings::joined(words, ", ");
}

std::optional<ValueNameFormatter::Numbers> LXFlashFormatter::possibleValuesForString_qualifier(
    std::string_view text, Qualifier qualifier) const {
  FlashWord typed;
  for (const std::string_view piece : strings::split(text, ",")) {
    const auto* word = std::ranges::find_if(kTypedWords, [&](const FlashWord& known) {
      return spells(piece, LXStrings::localizedString(known.key));
    });
    // A piece that spells no known word is skipped, and the others still count.
    if (word == kTypedWords.end()) continue;
    typed.value |= word->value;
    typed.mask |= word->mask;
  }
  // An empty mask would hold for every number. No result here means that no word was recognised,
  // unlike the empty list for an unusable qualifier.
  if (typed.mask == 0) return std::nullopt;

  const bool wantsMatches = qualifier == Qualifier::kIncludes || qualifier == Qualifier::kNoneIncludes;
  Numbers numbers;
  if (!wantsMatches && qualifier != Qualifier::kDoesNotInclude) return numbers;
  for (unsigned bits = 0; bits <= kAllBits; ++bits) {
    // The word for "FlashFired" has value and mask 1, so the "includes" qualifiers get the 64 odd
    // numbers and kDoesNotInclude gets the 64 even ones.
    if (typed.holdsFor(bits) == wantsMatches) numbers.push_back(bits);
  }
  return numbers;
}

}  // namespace ombrel::CV2012
