/*
 * Collects, for numeric codes that stand for bytes and runs of bytes, the ids of the texts that
 * hold them, and stores one row for each code. add() walks the lowercased, decomposed bytes of a
 * text and notes single bytes, repeated bytes and those runs of two or three that are in a fixed
 * set. write() belongs after the last add(), since it stores what has been gathered so far.
 */
#include "sample/internal/CharacterIndex.h"

#include <algorithm>
#include <bitset>
#include <set>

#include <fmt/core.h>

#include "platform/text/Strings.h"
#include "sample/Writer.h"

namespace ombrel::sample {
namespace {

constexpr unsigned kFirstIndexed = 33;
constexpr unsigned kFirstInRuns = 'a';
// 196 - 97 is 99, so each byte of a run takes two decimal digits. Pairs therefore stay within
// 10000 to 19999 and triples start at 100000, clear of single bytes and of repetitions, which end
// at 1255.
constexpr unsigned kLastInRuns = 196;
constexpr unsigned kRepetitionBase = 1'000;
constexpr unsigned kPairBase = 10'000;
constexpr unsigned kTripleBase = 100'000;

constexpr std::string_view kVowels = "aeiouy";
constexpr std::string_view kPairs =
    "ch ph sh th wh ck gr ld nd ng nk nt lt rt st tw ds gs ks ls ms ns ps rs ts tz "
    "bb cc dd ee ff gg ll mm nn oo pp rr ss tt "
    "n\x83 \xC2\xBF \xC3\x9F \x82\xAC \x82\xA3 \x82\xA4 \x82\xB1 \xC2\xA3 \xC2\xA5 \xC2\xA9";
constexpr std::string_view kTriples =
    "the and tha ent ion tio for nde has nce edt tis oft sth men are but not you all any can had her "
    "was one our out day get him his how man new now old see two way who boy did its let put say she "
    "too use ein ich den der ten cht sch che die ung gen und nen des ben rch ede les lle que ait eme "
    "eur ell sse est dan del ese ans ter ons qui ais ous ere zio ari ato eco edi ide esi idi ero par "
    "nte sta ara ado aqu cio osa per ist nei res sde";

// 0 when a byte is out of the range of runs.
unsigned runCode(unsigned base, std::initializer_list<unsigned char> bytes) {
  unsigned code = 0;
  for (const unsigned byte : bytes) {
    if (byte < kFirstInRuns || byte > kLastInRuns) return 0;
    // The pair "th" is sorted to h, t, giving 7 and 19, hence 10719; the triple "the" keeps its
    // order and gives 290704.
    code = code * 100 + byte - kFirstInRuns;
  }
  return base + code;
}

unsigned pairCode(unsigned char a, unsigned char b) {
  return runCode(kPairBase, {std::min(a, b), std::max(a, b)});
}

unsigned tripleCode(unsigned char a, unsigned char b, unsigned char c) {
  return runCode(kTripleBase, {a, b, c});
}

// Every byte in the lists has to be in the range of runs: one outside it would put 0 in the set,
// and then each broken run would count as indexed.
std::set<unsigned> indexedRuns() {
  std::set<unsigned> codes;
  for (const char vowel : kVowels) {
    for (const char other : std::string_view("abcdefghijklmnopqrstuvwxyz\x80\x81\x88")) {
      if (other != vowel) codes.insert(pairCode(vowel, other));
    }
  }
  for (const std::string_view pair : strings::split(kPairs, " ")) codes.insert(pairCode(pair[0], pair[1]));
  for (const std::string_view run : strings::split(kTriples, " ")) {
    codes.insert(tripleCode(run[0], run[1], run[2]));
  }
  return codes;
}

}  // namespace

void CharacterIndex::add(Id id, std::string_view text) {
  static const std::set<unsigned> kIndexedRuns = indexedRuns();
  const auto note = [&](unsigned code) {
    std::vector<Id>& ids = _idsByCode[code];
    // Only the last id is compared, which is enough while the calls for one id follow each other.
    if (ids.empty() || ids.back() != id) ids.push_back(id);
  };

  std::bitset<256> seen;
  unsigned char previous = 0;
  unsigned char beforePrevious = 0;
  for (const unsigned char byte : strings::decomposed(strings::lowercased(text))) {
    if (byte < kFirstIndexed) {
      previous = beforePrevious = 0;
      continue;
    }
    note(seen[byte] ? kRepetitionBase + byte : byte);
    seen.set(byte);
    for (const unsigned run : {pairCode(previous, byte), tripleCode(beforePrevious, previous, byte)}) {
      if (kIndexedRuns.contains(run)) note(run);
    }
    // A byte above 196 is passed over, so its neighbours still form a run: a decomposed é is 101,
    // 204, 129, and 101 pairs with 129. A digit or hyphen is remembered instead and breaks the
    // run.
    if (byte <= kLastInRuns) beforePrevious = std::exchange(previous, byte);
  }
}

void CharacterIndex::write(Store& store, std::string_view table) const {
  for (const auto& [code, ids] : _idsByCode) {
    store.insert(
        table,
        {{"uuid", fmt::format("character-{}", code)}, {"character", code}, {"stringIds", encodedIdSet(ids)}});
  }
}

}  // namespace ombrel::sample
