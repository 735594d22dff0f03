/*
 * Turns a text into the set of numbers that a character index files it under. The numbers lie in
 * separate ranges: a byte stands for itself, a repeated byte has 1000 added, a pair starts at
 * 10000 and a triple at 100000. characterCodesForString() walks the normalized bytes with the two
 * before in hand, and keeps a pair or triple only when the registered sets hold its code. Those
 * sets are built on first use through the same offset functions as the lookups, so both sides
 * agree on the numbers.
 */
#include "sqlaccess/index/CharacterCodes.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "platform/text/Strings.h"
#include "platform/threads/Immortal.h"
#include "platform/values/Bytes.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// Each of these pairs with every other letter, and with the accents below.
constexpr std::string_view kVowels = "aeiouy";
// The second bytes of the combining grave accent, acute accent and diaeresis.
constexpr std::string_view kAccents = "\x80\x81\x88";

constexpr std::string_view kDigraphs =
    "ch ph sh th wh ck gr ld nd ng nk nt lt rt st tw ds gs ks ls ms ns ps rs ts tz "
    "bb cc dd ee ff gg ll mm nn oo pp rr ss tt "
    "n\x83 "                                // n with the combining tilde
    "\xC2\xBF \xC3\x9F "                    // ¿ ß
    "\x82\xAC \x82\xA3 \x82\xA4 \x82\xB1 "  // the ends of € ₣ ₤ ₱
    "\xC2\xA3 \xC2\xA5 \xC2\xA9";           // £ ¥ ©

constexpr std::string_view kTrigraphs =
    "the and tha ent ion tio for nde has nce edt tis oft sth men are but not you all any can had her was "
    "one our out day get him his how man new now old see two way who boy did its let put say she too use "
    "ein ich den der ten cht sch che die ung gen und nen des ben rch ede les lle que ait eme eur ell sse "
    "est dan del ese ans ter ons qui ais ous ere zio ari ato eco edi ide esi idi ero par nte sta ara ado "
    "aqu cio osa per ist nei res sde";

// Reads the bytes as digits in base 100, first byte highest. "the" has the digits 19, 7 and 4, so
// its number is 190704 and its code 290704. "aa" is number 0, but the offset still keeps its code
// apart from kNoCharacterCode.
CharacterCode codeOfRun(CharacterCode offset, std::initializer_list<std::uint8_t> bytes) {
  CharacterCode number = 0;
  for (const std::uint8_t byte : bytes) {
    // The highest byte allowed, 196, is digit 99, the largest that base 100 can hold; a higher one
    // would run into the next digit and share codes with other runs.
    if (byte < kCharIndexAChar || byte > kCharIndexLastChar) return kNoCharacterCode;
    number = number * kCharIndexRadix + (byte - kCharIndexAChar);
  }
  return offset + number;
}

void registerDigraphForChars(QdRidList& codes, std::uint8_t first, std::uint8_t second) {
  codes.setRid(digraphOffsetForChars(first, second));
}

void registerTrigraphForChars(QdRidList& codes, ByteSpan bytes) {
  codes.setRid(trigraphOffsetForChars(bytes[0], bytes[1], bytes[2]));
}

QdRidList registerDigraphs() {
  QdRidList codes;
  for (const std::uint8_t vowel : bytesOf(kVowels)) {
    for (std::uint8_t letter = kCharIndexAChar; letter <= kCharIndexZChar; ++letter) {
      // A vowel doubled is left to the list of digraphs, which has "ee" and "oo" but not the
      // others.
      if (letter != vowel) registerDigraphForChars(codes, vowel, letter);
    }
    for (const std::uint8_t accent : bytesOf(kAccents)) registerDigraphForChars(codes, vowel, accent);
  }
  // The list may name a pair both ways round: "st" and "ts" both set 11819, and the second has no
  // effect.
  for (const std::string_view digraph : strings::split(kDigraphs, " ")) {
    const ByteSpan bytes = bytesOf(digraph);
    registerDigraphForChars(codes, bytes[0], bytes[1]);
  }
  return codes;
}

QdRidList registerTrigraphs() {
  QdRidList codes;
  for (const std::string_view trigraph : strings::split(kTrigraphs, " ")) {
    registerTrigraphForChars(codes, bytesOf(trigraph));
  }
  return codes;
}

}  // namespace

// Tests from the highest range down, so each comparison needs only a lower bound. kNoCharacterCode
// comes out as kSingle.
CharIndexType charIndexTypeOfCode(CharacterCode code) {
  if (code >= kTrigraphCharsOffset) return CharIndexType::kTrigraph;
  if (code >= kDigraphCharsOffset) return CharIndexType::kDigraph;
  return code >= kDoubleCharOffset ? CharIndexType::kRepetition : CharIndexType::kSingle;
}

CharacterCode digraphOffsetForChars(std::uint8_t first, std::uint8_t second) {
  // Sorting the bytes gives "th" and "ht" one code: h is digit 7 and t is digit 19, so both are
  // 10719.
  return codeOfRun(kDigraphCharsOffset, {std::min(first, second), std::max(first, second)});
}

CharacterCode trigraphOffsetForChars(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
  return codeOfRun(kTrigraphCharsOffset, {first, second, third});
}

const QdRidList& digraphsToIndex() {
  // A local static is initialized once, even when several threads make the first call together.
  static Immortal<QdRidList> codes(registerDigraphs());
  return *codes;
}

const QdRidList& trigraphsToIndex() {
  static Immortal<QdRidList> codes(registerTrigraphs());
  return *codes;
}

QdRidList characterCodesForString(std::string_view text, CharIndexType types) {
  // True when the mask has the bit already: 15 | 4 is still 15, but 1 | 4 is 5, so a mask of
  // kSingle wants no digraphs.
  const auto wants = [types](CharIndexType type) { return (types | type) == types; };
  const std::string normalized = strings::decomposed(strings::lowercased(text));
  QdRidList codes;
  // Zero is below "a", so the first byte makes no pair and the first two make no triple.
  std::uint8_t last = 0;
  std::uint8_t beforeLast = 0;
  for (const std::uint8_t byte : bytesOf(normalized)) {
    if (byte >= kCharIndexStartChar) {
      // A byte that is in the set already has occurred before, though not necessarily next to this
      // one: "abca" gives 97, 98, 99 and 1097. Spaces and control characters are below the start,
      // so a text of nothing else has no codes.
      const bool isRepeated = !codes.setRid(byte);
      if (isRepeated && wants(CharIndexType::kRepetition)) codes.setRid(kDoubleCharOffset + byte);
    }
    // A pair with a space or digit in it comes back as kNoCharacterCode, which the registered sets
    // do not hold, so no pair reaches across a word break.
    const CharacterCode digraph = digraphOffsetForChars(last, byte);
    if (wants(CharIndexType::kDigraph) && digraphsToIndex().isSet(digraph)) codes.setRid(digraph);
    const CharacterCode trigraph = trigraphOffsetForChars(beforeLast, last, byte);
    if (wants(CharIndexType::kTrigraph) && trigraphsToIndex().isSet(trigraph)) codes.setRid(trigraph);
    // Passing over the high lead bytes pairs a letter with the second byte of its combining accent.
    if (byte <= kCharIndexLastChar) {
      beforeLast = last;
      last = byte;
    }
  }
  return codes;
}

}  // namespace ombrel::QORA_CORVEL_2012
