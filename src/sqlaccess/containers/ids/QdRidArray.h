#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/Rid.h"

namespace ombrel::QORA_CORVEL_2012 {

// One page of an id set: a bitmap of 1024 consecutive ids. Const operations write nothing but the count that
// they take, which is atomic, so any number of threads may read a page that none of them changes.
class QdRidArray {
 public:
  static constexpr std::uint32_t kRidsPerPage = 1024;
  static constexpr std::uint32_t kRidsPerWord = 64;
  static constexpr std::size_t kWordCount = kRidsPerPage / kRidsPerWord;
  using Words = std::array<std::uint64_t, kWordCount>;

  static constexpr Rid startOfPageFor(Rid rid) { return rid - rid % kRidsPerPage; }

  QdRidArray() = default;
  explicit QdRidArray(Rid startOffset) : _start(startOffset) {}
  // A page that holds these bits; the start must be a page start.
  QdRidArray(Rid startOffset, const Words& words) : _start(startOffset), _count(0), _words(words) {
    countRidsNow();
  }
  QdRidArray(const QdRidArray& other)
      : _start(other._start), _count(other.cachedCount()), _words(other._words) {}
  QdRidArray& operator=(const QdRidArray& other) {
    _start = other._start;
    setCachedCount(other.cachedCount());
    _words = other._words;
    return *this;
  }

  Rid start() const { return _start; }
  Rid end() const { return _start + (kRidsPerPage - 1); }
  const Words& words() const { return _words; }
  bool inRange(Rid rid) const { return rid >= _start && rid - _start < kRidsPerPage; }
  // 1 when the page starts after the id, -1 when it ends before it, else 0.
  int rangeCompare(Rid rid) const { return rid < _start ? 1 : inRange(rid) ? 0 : -1; }

  bool isSet(Rid rid) const { return inRange(rid) && (_words[wordIndexOf(rid)] & bitOf(rid)) != 0; }
  // Both answer whether the page changed. The id must be in range.
  bool setRid(Rid rid) {
    std::uint64_t& word = _words[wordIndexOf(rid)];
    if ((word & bitOf(rid)) != 0) return false;
    word |= bitOf(rid);
    if (const std::uint32_t count = cachedCount(); count != kUnknownRidCount) setCachedCount(count + 1);
    return true;
  }
  bool clearRid(Rid rid);
  void _setAllRids();
  void empty();

  // Both take an unknown count and keep it, as the stored form of a set shows.
  bool isEmpty() const { return count() == 0; }
  std::uint64_t count() const {
    const std::uint32_t count = cachedCount();
    return count != kUnknownRidCount ? count : countRidsNow();
  }
  // Counts the bits and remembers the result.
  std::uint64_t countRidsNow() const {
    const std::uint32_t count = countBits();
    setCachedCount(count);
    return count;
  }
  // The count that the page holds, or kUnknownRidCount.
  std::uint32_t cachedCount() const { return _count.load(std::memory_order_relaxed); }

  // Word by word, whatever the other page's start. The first three leave the count unknown.
  void andRids(const QdRidArray& other);
  void orRids(const QdRidArray& other);
  void diffRids(const QdRidArray& other);
  bool overlapsWith(const QdRidArray& other) const;
  bool isSubsetOf(const QdRidArray& other) const;

  bool isEqual(const QdRidArray& other) const { return _start == other._start && _words == other._words; }
  bool operator==(const QdRidArray& other) const { return isEqual(other); }

  std::optional<Rid> firstRid() const { return firstRidFrom(_start); }
  // The lowest id that is not below `rid`.
  std::optional<Rid> firstRidFrom(Rid rid) const;
  std::optional<Rid> nextRid_afterRid(Rid rid) const;
  std::optional<Rid> lastRid() const;
  Rid _ridFromAddress_withOffset(std::size_t wordIndex, int bitIndex) const {
    return _start + wordIndex * kRidsPerWord + static_cast<Rid>(bitIndex);
  }

  void appendToIndexSet(std::set<Rid>& indexes) const;
  void appendToArrayOfNumbers(Array& numbers) const;
  void appendToSetOfNumbers(Set& numbers) const;
  std::string description() const;

  // The page record of an id set's binary form. The reader takes it off the front of `bytes`, and answers
  // nothing when it is cut short.
  void appendToData(Bytes& data) const;
  static std::optional<QdRidArray> initWithBytes(ByteSpan& bytes);

  // The page as an object of a keyed archive. Nothing when the object is damaged.
  Value encodeWithCoder() const;
  static std::optional<QdRidArray> initWithCoder(const Value& archived);

 private:
  // The stored forms cut the bitmap into 32-bit words.
  static constexpr std::size_t kStoredWordCount = 2 * kWordCount;
  std::uint32_t storedWord(std::size_t index) const;
  void addStoredWord(std::size_t index, std::uint32_t word);
  void appendWords(Bytes& data, std::uint32_t bias) const;
  bool takeWords(ByteSpan& bytes, std::uint32_t bias);

  std::size_t wordIndexOf(Rid rid) const { return (rid - _start) / kRidsPerWord; }
  std::uint64_t bitOf(Rid rid) const { return std::uint64_t{1} << (rid - _start) % kRidsPerWord; }
  std::uint32_t countBits() const;
  void setCachedCount(std::uint32_t count) const { _count.store(count, std::memory_order_relaxed); }

  template <class Visit>
  void forEachRid(Visit visit) const {
    for (std::size_t index = 0; index < kWordCount; ++index) {
      for (std::uint64_t bits = _words[index]; bits != 0; bits &= bits - 1) {
        visit(_ridFromAddress_withOffset(index, std::countr_zero(bits)));
      }
    }
  }

  Rid _start = 0;
  mutable std::atomic<std::uint32_t> _count{0};
  Words _words{};
};

}  // namespace ombrel::QORA_CORVEL_2012
