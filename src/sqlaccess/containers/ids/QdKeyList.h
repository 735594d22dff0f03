#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/values/Bytes.h"
#include "sqlaccess/containers/ids/QdKeyPage.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/containers/ids/ResumableWalk.h"

namespace ombrel::QORA_CORVEL_2012 {

// A run of consecutive keys, both ends included.
struct QdKeyRange {
  std::uint64_t rangeStart = 0;
  std::uint64_t rangeEnd = 0;

  bool operator==(const QdKeyRange&) const = default;
};

// A sorted map from 64-bit keys to 64-bit data, in pages that split when full and merge when thin. Keys that
// arrive in ascending order fill their pages completely. A plain value: const operations write nothing.
class QdKeyList {
 public:
  QdKeyList() = default;
  // A copy starts dirty.
  QdKeyList(const QdKeyList& other) : _keyPages(other._keyPages), _isDirty(true) {}
  QdKeyList& operator=(const QdKeyList& other) { return *this = QdKeyList(other); }
  QdKeyList(QdKeyList&&) = default;
  QdKeyList& operator=(QdKeyList&&) = default;

  // No bytes read as the empty map; another version or damaged data as nothing.
  static std::optional<QdKeyList> initWithData(ByteSpan data);
  Bytes encodeAsData() const;

  std::uint64_t count() const;
  bool isEmpty() const { return _keyPages.empty(); }
  // 0 for an empty map.
  std::uint64_t firstKey() const { return isEmpty() ? 0 : _keyPages.front().firstKey(); }
  std::uint64_t lastKey() const { return isEmpty() ? 0 : _keyPages.back().lastKey(); }
  std::optional<std::uint64_t> numberForKey(std::uint64_t key) const;
  std::uint64_t dataForKey(std::uint64_t key) const { return numberForKey(key).value_or(0); }

  void setData_forKey(std::uint64_t data, std::uint64_t key);
  bool removeKey(std::uint64_t key);
  // The other map's data wins.
  void mergeKeyList(const QdKeyList& other);
  // Removes every pair; the map is dirty afterwards exactly when it held one.
  void empty();

  QdRidList listOfKeys() const;
  // The runs in key order. Given `singletons`, the runs of one key go there instead.
  std::vector<QdKeyRange> keyRangesWithSingletons(QdRidList* singletons) const;

  // No page is empty. Pointers to them last until the map changes.
  std::size_t _pageCount() const { return _keyPages.size(); }
  const QdKeyPage* _pageAtIndex(std::size_t index) const {
    return index < _keyPages.size() ? &_keyPages[index] : nullptr;
  }
  const QdKeyPage* firstPage() const { return _pageAtIndex(0); }
  const QdKeyPage* lastPage() const { return isEmpty() ? nullptr : &_keyPages.back(); }
  // The index of the page whose range holds the key, or else of the first page above it.
  std::size_t _findKeyOffset(std::uint64_t key) const {
    return _findKeyOffset_fromLow_toHigh(key, 0, _keyPages.size());
  }
  std::size_t _findKeyOffset_fromLow_toHigh(std::uint64_t key, std::size_t low, std::size_t high) const;

  // The owner's to keep: insertions and removals leave it alone.
  bool isDirty() const { return _isDirty; }
  void setIsDirty(bool isDirty) { _isDirty = isDirty; }

  std::string description() const;
  // Puts a map through its operations and writes it to the log between them.
  static void testQdKeyList();

 private:
  std::vector<QdKeyPage>::const_iterator at(std::size_t index) const {
    return _keyPages.begin() + static_cast<std::ptrdiff_t>(index);
  }
  QdKeyPage& pageWithRoomFor(std::uint64_t key);
  bool absorbNextPage(std::size_t index);

  std::vector<QdKeyPage> _keyPages;
  bool _isDirty = false;
};

// An ascending walk that survives changes to its map: each step answers the lowest key above the last one, as
// the map then stands.
class QdKeyListIter {
 public:
  QdKeyListIter() = default;
  // Shared with the iterator and its copies. Null walks nothing.
  explicit QdKeyListIter(std::shared_ptr<const QdKeyList> keyList) : _keyList(std::move(keyList)) {}

  void setKeyList(std::shared_ptr<const QdKeyList> keyList) { *this = QdKeyListIter(std::move(keyList)); }
  void reset() { setKeyList(nullptr); }
  std::uint64_t count() const { return _keyList ? _keyList->count() : 0; }

  void gotoBegin() { gotoKey(0); }
  // The next key answered is the lowest that is not below `key`.
  void gotoKey(std::uint64_t key) { _position = ResumableWalk(key); }

  // Nothing at the end, which lasts until the iterator is repositioned.
  std::optional<QdKeyPair> nextKey_data();
  std::optional<std::uint64_t> nextKey();
  bool atEnd() const { return _position.atEnd(); }

 private:
  std::optional<QdKeyPair> firstPairFrom(std::uint64_t key);

  std::shared_ptr<const QdKeyList> _keyList;
  ResumableWalk _position;
  std::size_t _offsetHint = 0;
};

}  // namespace ombrel::QORA_CORVEL_2012
