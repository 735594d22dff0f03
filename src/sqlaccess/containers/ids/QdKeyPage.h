#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ombrel::QORA_CORVEL_2012 {

class QdRidList;

struct QdKeyPair {
  std::uint64_t key = 0;
  std::uint64_t data = 0;

  bool operator==(const QdKeyPair&) const = default;
};

// One page of a key map: up to 256 pairs, ascending by key.
class QdKeyPage {
 public:
  static constexpr std::size_t kCapacity = 256;

  std::span<const QdKeyPair> pairs() const { return _pairs; }
  std::size_t count() const { return _pairs.size(); }
  bool isEmpty() const { return _pairs.empty(); }
  bool isFull() const { return count() == kCapacity; }
  void empty() { _pairs.clear(); }

  // 0 for an empty page.
  std::uint64_t firstKey() const { return isEmpty() ? 0 : _pairs.front().key; }
  std::uint64_t lastKey() const { return isEmpty() ? 0 : _pairs.back().key; }
  // 1 when the key is below the page's first key, -1 when it is above its last, else 0.
  int rangeCompare(std::uint64_t key) const { return key < firstKey() ? 1 : key > lastKey() ? -1 : 0; }
  bool inRange(std::uint64_t key) const { return rangeCompare(key) == 0; }

  // The slot of the key, or else of the first greater one.
  std::size_t offsetForKey(std::uint64_t key) const { return offsetForKey_fromLow_toHigh(key, 0, count()); }
  std::size_t offsetForKey_fromLow_toHigh(std::uint64_t key, std::size_t low, std::size_t high) const;
  // The first pair above `afterKey`. The hint, if given, takes that pair's slot, and spares the next call its
  // search; any value in it is safe.
  std::optional<QdKeyPair> nextKey_data_afterKey_offsetHint(std::uint64_t afterKey, std::size_t* hint) const;
  std::optional<std::uint64_t> numberForKey(std::uint64_t key) const;
  bool isKeyPresent(std::uint64_t key) const { return numberForKey(key).has_value(); }
  std::uint64_t dataForKey(std::uint64_t key) const { return numberForKey(key).value_or(0); }

  // False when the key is new and the page is full.
  bool setData_forKey(std::uint64_t data, std::uint64_t key);
  bool removeKey(std::uint64_t key);

  // Moves the pairs after the slot to a new page.
  QdKeyPage splitPageAtOffset(std::size_t offset);
  // Takes over all pairs of a page of greater keys; false, with nothing changed, when they do not fit.
  bool combinePage(QdKeyPage& other);

  void appendKeysToRidList(QdRidList& ids) const;
  std::string description() const;
  // Puts a page through its operations and writes it to the log after each.
  static void testQdKeyPages();

 private:
  std::vector<QdKeyPair>::const_iterator at(std::size_t offset) const {
    return _pairs.begin() + static_cast<std::ptrdiff_t>(offset);
  }
  bool holdsAt(std::size_t offset, std::uint64_t key) const {
    return offset < count() && _pairs[offset].key == key;
  }

  std::vector<QdKeyPair> _pairs;
};

}  // namespace ombrel::QORA_CORVEL_2012
