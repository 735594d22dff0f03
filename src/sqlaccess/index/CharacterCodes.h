#pragma once

#include <cstdint>
#include <string_view>

#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::QORA_CORVEL_2012 {

// What a character index files a text under: one of its bytes, a byte that it repeats, or one of a fixed
// choice of byte pairs and triples. The numbering and the choice are part of the stored format.
using CharacterCode = std::uint64_t;

inline constexpr CharacterCode kNoCharacterCode = 0;
inline constexpr CharacterCode kCharIndexStartChar = 33;
inline constexpr CharacterCode kCharIndexAChar = 97;
inline constexpr CharacterCode kCharIndexZChar = 122;
inline constexpr CharacterCode kCharIndexLastChar = 196;
inline constexpr CharacterCode kDoubleCharOffset = 1000;
inline constexpr CharacterCode kDigraphCharsOffset = 10000;
inline constexpr CharacterCode kTrigraphCharsOffset = 100000;
// A pair or triple is a number in this base, each digit a byte's distance from "a".
inline constexpr CharacterCode kCharIndexRadix = 100;

// The kinds of code, which also combine into masks.
enum class CharIndexType : std::int32_t {
  kNone = 0,
  kSingle = 1,
  kRepetition = 2,
  kDigraph = 4,
  kTrigraph = 8,
  kAll = 15,
};

constexpr CharIndexType operator|(CharIndexType a, CharIndexType b) {
  return static_cast<CharIndexType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

CharIndexType charIndexTypeOfCode(CharacterCode code);

// kNoCharacterCode when a byte is outside kCharIndexAChar to kCharIndexLastChar. A pair has no order.
CharacterCode digraphOffsetForChars(std::uint8_t first, std::uint8_t second);
CharacterCode trigraphOffsetForChars(std::uint8_t first, std::uint8_t second, std::uint8_t third);

// The codes of the only pairs and triples that are indexed.
const QdRidList& digraphsToIndex();
const QdRidList& trigraphsToIndex();

// The codes of the text's lower-case, decomposed UTF-8 form. Single bytes are included whatever the mask.
QdRidList characterCodesForString(std::string_view text, CharIndexType types = CharIndexType::kAll);

}  // namespace ombrel::QORA_CORVEL_2012
