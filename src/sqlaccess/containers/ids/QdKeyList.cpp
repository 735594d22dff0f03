/*
 * Keeps a sorted map as a sequence of sorted pages and finds a key by a binary search over the
 * pages' last keys, then one inside the page. Insertions go through pageWithRoomFor(), which
 * splits or adds pages, and removals drop or merge them; both keep the pages in ascending order
 * and none of them empty, which the search relies on. The binary form is built from the runs of
 * consecutive keys, and the iterator searches again from a key at each step.
 */
#include "sqlaccess/containers/ids/QdKeyList.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Log.h"
#include "sqlaccess/containers/ids/Varint.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::uint64_t kEncodingVersion = 1;
// The slot at this offset stays in the lower page, so a full page of 256 pairs splits into 129 and
// 127.
constexpr std::size_t kSplitOffset = QdKeyPage::kCapacity / 2;
constexpr std::size_t kThinPageCount = 50;

}  // namespace

std::uint64_t QdKeyList::count() const {
  std::uint64_t count = 0;
  for (const QdKeyPage& page : _keyPages) count += page.count();
  return count;
}

std::size_t QdKeyList::_findKeyOffset_fromLow_toHigh(std::uint64_t key, std::size_t low,
                                                     std::size_t high) const {
  // The first page whose last key is not below the key is the only one that can hold it. The
  // result counts from the first page, not from `low`, and equals `high` when there is no such
  // page.
  return static_cast<std::size_t>(std::ranges::lower_bound(at(low), at(high), key, {}, &QdKeyPage::lastKey) -
                                  at(0));
}

std::optional<std::uint64_t> QdKeyList::numberForKey(std::uint64_t key) const {
  const QdKeyPage* page = _pageAtIndex(_findKeyOffset(key));
  return page ? page->numberForKey(key) : std::nullopt;
}

// ---- Changes

QdKeyPage& QdKeyList::pageWithRoomFor(std::uint64_t key) {
  // Whatever page is returned has a free slot, so setData_forKey() need not look at the page's
  // answer. The reference lasts only until the next change to the pages.
  std::size_t index = _findKeyOffset(key);
  // A key between two pages, or above the last, goes to the lower page while that has room.
  const bool isInAGap = index == _keyPages.size() || key < _keyPages[index].firstKey();
  if (isInAGap && index > 0 && !_keyPages[index - 1].isFull()) return _keyPages[index - 1];
  // Reached when the map is empty or its last page is full; this is how ascending keys fill each
  // page to 256 before the next one starts.
  if (index == _keyPages.size()) return _keyPages.emplace_back();

  // A full page splits before anything is stored in it, also when that only replaces a key's data.
  if (_keyPages[index].isFull()) {
    _keyPages.insert(at(index + 1), _keyPages[index].splitPageAtOffset(kSplitOffset));
    // The upper half now begins with a key of its own. A key that falls between the halves stays
    // with the lower one, which has room as well.
    if (_keyPages[index + 1].firstKey() <= key) ++index;
  }
  return _keyPages[index];
}

void QdKeyList::setData_forKey(std::uint64_t data, std::uint64_t key) {
  pageWithRoomFor(key).setData_forKey(data, key);
}

bool QdKeyList::absorbNextPage(std::size_t index) {
  // Combining empties the next page, so it has to be erased at once. Pages of 206 and 50 keys
  // still fit together; 207 and 50 do not.
  if (index + 1 >= _keyPages.size() || !_keyPages[index].combinePage(_keyPages[index + 1])) return false;
  _keyPages.erase(at(index + 1));
  return true;
}

bool QdKeyList::removeKey(std::uint64_t key) {
  const std::size_t index = _findKeyOffset(key);
  if (index == _keyPages.size() || !_keyPages[index].removeKey(key)) return false;

  // An empty page would report 0 as its last key and mislead the binary search.
  if (_keyPages[index].isEmpty()) {
    _keyPages.erase(at(index));
  } else if (_keyPages[index].count() <= kThinPageCount) {
    // The thin page first tries to move into its lower neighbour, and only if there is none or it
    // lacks room does it take in the upper one.
    if (index == 0 || !absorbNextPage(index - 1)) absorbNextPage(index);
  }
  return true;
}

void QdKeyList::mergeKeyList(const QdKeyList& other) {
  // Even replacing data can split a full page, which would move the pages under the loop. Merging
  // a map with itself changes nothing anyway.
  if (&other == this) return;
  for (const QdKeyPage& page : other._keyPages) {
    for (const auto& [key, data] : page.pairs()) setData_forKey(data, key);
  }
}

void QdKeyList::empty() {
  // The question has to come before the pages are cleared.
  _isDirty = !isEmpty();
  _keyPages.clear();
}

// ---- Runs, and the binary form
//
// All varints: version, key count, run count; for each run of two or more keys its first key, its last key
// and the data of each; then key and data of each lone key.

QdRidList QdKeyList::listOfKeys() const {
  QdRidList keys;
  for (const QdKeyPage& page : _keyPages) page.appendKeysToRidList(keys);
  return keys;
}

std::vector<QdKeyRange> QdKeyList::keyRangesWithSingletons(QdRidList* singletons) const {
  std::vector<QdKeyRange> runs;
  for (const QdKeyPage& page : _keyPages) {
    for (const QdKeyPair& pair : page.pairs()) {
      // Keys 3, 4, 5 and 9 give the runs 3 to 5 and 9 to 9. A run may go on across a page
      // boundary, as the pages are read in one sequence.
      if (!runs.empty() && runs.back().rangeEnd + 1 == pair.key) {
        runs.back().rangeEnd = pair.key;
      } else {
        runs.push_back({pair.key, pair.key});
      }
    }
  }
  if (singletons == nullptr) return runs;

  const auto isLone = [](const QdKeyRange& run) { return run.rangeStart == run.rangeEnd; };
  for (const QdKeyRange& run : runs) {
    if (isLone(run)) singletons->setRid(run.rangeStart);
  }
  std::erase_if(runs, isLone);
  return runs;
}

Bytes QdKeyList::encodeAsData() const {
  QdRidList loneKeys;
  // The map 3 -> 6, 4 -> 8, 9 -> 18 is written as 1, 3, 1, then 3, 4, 6, 8 for the run, then 9, 18
  // for the lone key.
  const std::vector<QdKeyRange> runs = keyRangesWithSingletons(&loneKeys);

  Bytes data;
  varint::append(data, kEncodingVersion);
  varint::append(data, count());
  varint::append(data, runs.size());
  for (const auto& [first, last] : runs) {
    varint::append(data, first);
    varint::append(data, last);
    // Counting steps instead of keys lets the loop end also when the run reaches the greatest
    // 64-bit key, where a key counter would wrap to 0.
    for (std::uint64_t step = 0; step <= last - first; ++step) varint::append(data, dataForKey(first + step));
  }
  for (const std::uint64_t key : loneKeys) {
    varint::append(data, key);
    varint::append(data, dataForKey(key));
  }
  return data;
}

std::optional<QdKeyList> QdKeyList::initWithData(ByteSpan data) {
  QdKeyList list;
  if (data.empty()) return list;
  if (varint::take(data) != kEncodingVersion) return std::nullopt;
  const auto keyCount = varint::take(data);
  const auto runCount = varint::take(data);
  if (!keyCount || !runCount) return std::nullopt;

  std::uint64_t stored = 0;
  // Stores one pair and counts it; false when the key or its data cannot be read, which makes the
  // whole decoding fail.
  const auto takeDataFor = [&](std::optional<std::uint64_t> key) {
    const auto value = varint::take(data);
    if (!key || !value) return false;
    list.setData_forKey(*value, *key);
    ++stored;
    return true;
  };

  for (std::uint64_t run = 0; run < *runCount; ++run) {
    const auto first = varint::take(data);
    const auto last = varint::take(data);
    if (!first || !last || *last < *first) return std::nullopt;
    for (std::uint64_t step = 0; step <= *last - *first; ++step) {
      if (!takeDataFor(*first + step)) return std::nullopt;
    }
  }
  // The number of lone keys is not written down: it is what the key count leaves after the runs,
  // such as 3 - 2 = 1.
  while (stored < *keyCount) {
    // The key is read while the argument is evaluated, before takeDataFor() reads the data, which
    // is the order they were written in.
    if (!takeDataFor(varint::take(data))) return std::nullopt;
  }
  return list;
}

// ---- Texts

std::string QdKeyList::description() const {
  // The share of page slots in use: 300 keys in two pages give 300 / 512, about 0.59. An empty map
  // has no slots to divide by.
  const double density =
      isEmpty() ? 0 : static_cast<double>(count()) / static_cast<double>(QdKeyPage::kCapacity * _pageCount());
  std::string text =
      fmt::format("QdKeyList<{}> with {} keys (density: {:g}):\n", fmt::ptr(this), count(), density);
  for (const QdKeyPage& page : _keyPages) text += page.description();
  return text;
}

void QdKeyList::testQdKeyList() {
  QdKeyList list;
  const auto log = [&] { logMessage("List is now: " + list.description()); };

  for (std::uint64_t key = 1; key <= 12; ++key) list.setData_forKey(2 * key, key);
  log();
  for (const std::uint64_t key : {100, 40, 70, 41, 1000, 42, 20, 0}) list.setData_forKey(2 * key, key);
  log();
  for (const std::uint64_t key : {4, 6, 41, 1000}) list.removeKey(key);
  log();

  // The 16 keys left include the runs 0 to 3 and 7 to 12 and lone keys such as 5 and 20, so both
  // parts of the binary form are used.
  const auto decoded =
      std::make_shared<const QdKeyList>(initWithData(list.encodeAsData()).value_or(QdKeyList()));
  logMessage("List2 (decoded) is: " + decoded->description());
  for (QdKeyListIter walk(decoded); const auto pair = walk.nextKey_data();) {
    logMessage(fmt::format("Iter key: {}  data: {}", pair->key, pair->data));
  }
}

// ---- Iterator

std::optional<QdKeyPair> QdKeyListIter::firstPairFrom(std::uint64_t key) {
  const QdKeyPage* page = _keyList ? _keyList->_pageAtIndex(_keyList->_findKeyOffset(key)) : nullptr;
  if (page == nullptr) return std::nullopt;
  // Past this line the key is above the page's first, so key - 1 cannot wrap, and it is not above
  // the last, so a pair is found. In a steady walk key - 1 is the key answered last, whose slot
  // the hint still holds.
  if (key <= page->firstKey()) return page->pairs().front();
  return page->nextKey_data_afterKey_offsetHint(key - 1, &_offsetHint);
}

std::optional<QdKeyPair> QdKeyListIter::nextKey_data() {
  const auto from = _position.from();
  const std::optional<QdKeyPair> pair = from ? firstPairFrom(*from) : std::nullopt;
  // A step without a pair is passed on too, since atEnd() is answered from the position.
  _position.advancePast(pair ? std::optional(pair->key) : std::nullopt);
  return pair;
}

std::optional<std::uint64_t> QdKeyListIter::nextKey() {
  const std::optional<QdKeyPair> pair = nextKey_data();
  return pair ? std::optional(pair->key) : std::nullopt;
}

}  // namespace ombrel::QORA_CORVEL_2012
