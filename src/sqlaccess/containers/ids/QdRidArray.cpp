/*
 * Works on a page of 1024 ids kept as sixteen 64-bit words, where bit n stands for the page start
 * plus n. Single changes adjust the remembered count, combining with another page marks it
 * unknown, and the next count() recounts the bits. Searches mask or skip whole words, and
 * lastRid() is the one that starts from the highest word.
 */
#include "sqlaccess/containers/ids/QdRidArray.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::uint64_t kAllBits = ~std::uint64_t{0};
constexpr unsigned kStoredWordBits = 32;

}  // namespace

bool QdRidArray::clearRid(Rid rid) {
  std::uint64_t& word = _words[wordIndexOf(rid)];
  if ((word & bitOf(rid)) == 0) return false;
  word &= ~bitOf(rid);
  // An unknown count stays unknown: one less than the marker would pass for a real count.
  if (const std::uint32_t count = cachedCount(); count != kUnknownRidCount) setCachedCount(count - 1);
  return true;
}

void QdRidArray::_setAllRids() {
  _words.fill(kAllBits);
  setCachedCount(kRidsPerPage);
}

void QdRidArray::empty() {
  _words.fill(0);
  setCachedCount(0);
}

std::uint32_t QdRidArray::countBits() const {
  int count = 0;
  for (const std::uint64_t word : _words) count += std::popcount(word);
  return static_cast<std::uint32_t>(count);
}

// These loops read a copy of the other page's words: with no aliasing to rule out, compilers vectorize them.

void QdRidArray::andRids(const QdRidArray& other) {
  const Words theirs = other._words;
  for (std::size_t i = 0; i < kWordCount; ++i) _words[i] &= theirs[i];
  setCachedCount(kUnknownRidCount);
}

void QdRidArray::orRids(const QdRidArray& other) {
  const Words theirs = other._words;
  for (std::size_t i = 0; i < kWordCount; ++i) _words[i] |= theirs[i];
  setCachedCount(kUnknownRidCount);
}

void QdRidArray::diffRids(const QdRidArray& other) {
  const Words theirs = other._words;
  for (std::size_t i = 0; i < kWordCount; ++i) _words[i] &= ~theirs[i];
  setCachedCount(kUnknownRidCount);
}

bool QdRidArray::overlapsWith(const QdRidArray& other) const {
  // Words pair up by position and the starts are not compared, so the answer concerns ids only
  // when both pages start alike.
  for (std::size_t i = 0; i < kWordCount; ++i) {
    if ((_words[i] & other._words[i]) != 0) return true;
  }
  return false;
}

bool QdRidArray::isSubsetOf(const QdRidArray& other) const {
  for (std::size_t i = 0; i < kWordCount; ++i) {
    if ((_words[i] & ~other._words[i]) != 0) return false;
  }
  return true;
}

std::optional<Rid> QdRidArray::firstRidFrom(Rid rid) const {
  // Raising a lower id to the start keeps the unsigned subtraction in wordIndexOf() from wrapping.
  rid = std::max(rid, _start);
  if (!inRange(rid)) return std::nullopt;
  // Masks off the lower ids of the first word only. For start + 70 that is word 1, bit 6: 64 - 1
  // is 63, and its complement keeps bits 6 to 63.
  std::uint64_t wanted = ~(bitOf(rid) - 1);
  for (std::size_t index = wordIndexOf(rid); index < kWordCount; ++index, wanted = kAllBits) {
    if (const std::uint64_t bits = _words[index] & wanted) {
      return _ridFromAddress_withOffset(index, std::countr_zero(bits));
    }
  }
  return std::nullopt;
}

std::optional<Rid> QdRidArray::nextRid_afterRid(Rid rid) const {
  // Testing against the end first also keeps rid + 1 from wrapping at the largest id.
  return rid < end() ? firstRidFrom(rid + 1) : std::nullopt;
}

std::optional<Rid> QdRidArray::lastRid() const {
  for (std::size_t index = kWordCount; index-- > 0;) {
    if (const std::uint64_t bits = _words[index]) {
      return _ridFromAddress_withOffset(index, static_cast<int>(std::bit_width(bits)) - 1);
    }
  }
  return std::nullopt;
}

void QdRidArray::appendToIndexSet(std::set<Rid>& indexes) const {
  // Ids arrive ascending, so the end hint makes each insertion cheap when the set holds no higher
  // id.
  forEachRid([&](Rid rid) { indexes.insert(indexes.end(), rid); });
}

void QdRidArray::appendToArrayOfNumbers(Array& numbers) const {
  forEachRid([&](Rid rid) { numbers.emplace_back(rid); });
}

void QdRidArray::appendToSetOfNumbers(Set& numbers) const {
  forEachRid([&](Rid rid) { numbers.insert(Value(rid)); });
}

std::string QdRidArray::description() const {
  constexpr std::size_t kWordsPerLine = 8;
  std::string text = fmt::format("QdRidArray at {}: ", _start);
  if (isEmpty()) return text;
  for (std::size_t index = 0; index < kStoredWordCount; ++index) {
    if (index % kWordsPerLine == 0) text += '\n';
    fmt::format_to(std::back_inserter(text), "{:08X} ", storedWord(index));
  }
  return text + '\n';
}

std::uint32_t QdRidArray::storedWord(std::size_t index) const {
  // Even indexes are low halves, odd ones high: index 3 is the upper 32 bits of word 1.
  return static_cast<std::uint32_t>(_words[index / 2] >> (index % 2 * kStoredWordBits));
}

void QdRidArray::addStoredWord(std::size_t index, std::uint32_t word) {
  // The half is OR-ed in, so it must still be zero beforehand, or old and new bits mix.
  _words[index / 2] |= std::uint64_t{word} << (index % 2 * kStoredWordBits);
}

}  // namespace ombrel::QORA_CORVEL_2012
