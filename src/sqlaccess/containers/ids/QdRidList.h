#pragma once

#include <atomic>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ranges>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidArray.h"
#include "sqlaccess/containers/ids/Rid.h"

namespace ombrel::QORA_CORVEL_2012 {

inline constexpr std::uint64_t kRidListEncodingVersion = 1;

// An ordered set of ids, held as bitmap pages. A plain value: copies are independent, and any number of
// threads may read a set that none of them changes. Ids are cheapest to add in ascending order.
//
//   QdRidList ids{3, 1024, 7};
//   ids.andRids(visible);
//   for (Rid id : ids) ...
//   connection.query("select name from t where modelId in (#?)", {ids});
class QdRidList {
 public:
  class Iterator;
  using value_type = Rid;
  using const_iterator = Iterator;
  static constexpr std::string_view kBoxedName = "QdRidList";

  QdRidList() = default;
  QdRidList(std::initializer_list<Rid> rids) { orNumbers(rids); }

  // From any range of integers or of number values.
  template <std::ranges::input_range Numbers>
  static QdRidList listFromNumbers(const Numbers& numbers) {
    QdRidList list;
    list.orNumbers(numbers);
    return list;
  }
  // From ids in any order and with repeats, at much the cost of ascending ones.
  static QdRidList listFromUnorderedRids(std::vector<Rid> rids);
  // From a value that holds an id set, an array or a set; empty for any other.
  static QdRidList listFromNumbers(const Value& collection);

  // Ascending. Any change to the set invalidates its iterators; QdRidIter survives changes.
  Iterator begin() const;
  Iterator end() const;

  // Both answer whether the set changed.
  bool setRid(Rid rid);
  bool clearRid(Rid rid);
  bool isSet(Rid rid) const;
  // 0 for an empty set.
  Rid firstRid() const;
  Rid lastRid() const;
  // The lowest id that is not below `rid`.
  std::optional<Rid> firstRidFrom(Rid rid) const;

  bool isEmpty() const { return _pages.empty(); }
  std::uint64_t count() const;
  // Removes every id; the set is dirty afterwards exactly when it held one.
  void empty();

  // Intersection, union and difference in place. The argument may be this set.
  void andRids(const QdRidList& other);
  void orRids(const QdRidList& other);
  void diffRids(const QdRidList& other);
  bool overlapsWith(const QdRidList& other) const;
  bool isSubsetOf(const QdRidList& other) const;
  bool isEqual(const QdRidList& other) const { return _pages == other._pages; }
  bool operator==(const QdRidList& other) const { return isEqual(other); }

  // An absent argument counts as empty (never as "no limit"), except that nothing is a subset of it.
  void andRids(const QdRidList* other) { other ? andRids(*other) : empty(); }
  void orRids(const QdRidList* other) {
    if (other) orRids(*other);
  }
  void diffRids(const QdRidList* other) {
    if (other) diffRids(*other);
  }
  bool overlapsWith(const QdRidList* other) const { return other && overlapsWith(*other); }
  bool isSubsetOf(const QdRidList* other) const { return other && isSubsetOf(*other); }

  // The same algebra with any range of integers or of number values.
  template <std::ranges::input_range Numbers>
  void andNumbers(const Numbers& numbers) {
    andRids(listFromNumbers(numbers));
  }
  template <std::ranges::input_range Numbers>
  void orNumbers(const Numbers& numbers) {
    for (const auto& number : numbers) setRid(toRid(number));
  }
  template <std::ranges::input_range Numbers>
  void diffNumbers(const Numbers& numbers) {
    for (const auto& number : numbers) clearRid(toRid(number));
  }
  void andNumbers(const QdRidList& other) { andRids(other); }
  void orNumbers(const QdRidList& other) { orRids(other); }
  void diffNumbers(const QdRidList& other) { diffRids(other); }

  // Adds the ids of "3,7,12". A piece without digits reads as 0; negative pieces are skipped.
  void setRidsUsingList(std::string_view commaSeparated);
  void setRidsUsingIndexSet(const std::set<Rid>& indexes) { orNumbers(indexes); }

  std::vector<Rid> asVector() const;
  std::set<Rid> asIndexSet() const;
  Array asArrayOfNumbers() const;
  Set asSetOfNumbers() const;
  // Whole pages, at most max(limit, 1024) ids to an array. The last array may be empty.
  std::vector<Array> asArrayOfLimitedArraysOfNumbers(std::uint64_t limit) const;
  std::string asCommaSeparatedString() const;
  std::string description() const;

  // Removes and answers the `count` lowest ids.
  QdRidList extractBatch(std::uint64_t count);

  // The pages, ascending by start and never empty. Pointers to them last until the set changes.
  const std::vector<QdRidArray>& ridArrays() const { return _pages; }
  std::size_t _arrayCount() const { return _pages.size(); }
  const QdRidArray* _arrayAtIndex(std::size_t index) const {
    return index < _pages.size() ? &_pages[index] : nullptr;
  }
  const QdRidArray* firstRidArray() const { return _arrayAtIndex(0); }
  // The index of the page that covers the id, or else the index at which that page belongs.
  std::size_t _findOffset(Rid rid) const;
  std::size_t _findOffset_fromLow_toHigh(Rid rid, std::size_t low, std::size_t high) const;
  // Ignores a page that is empty or unaligned, or whose place is taken.
  void _addArray(const QdRidArray& page);
  std::optional<QdRidArray> extractFirstRidArray();
  std::optional<QdRidArray> extractLastRidArray();

  // Set by every change, and cleared by the owner once it has saved the set. A copy starts clean.
  bool isDirty() const { return _notes.isDirty; }
  void setIsDirty(bool isDirty) { _notes.isDirty = isDirty; }

  // The binary form of blob columns. No bytes read as the empty set; another version or damaged data (a keyed
  // archive, for one) as nothing. So does a set of more than `mostIds`, which is not decoded to its end.
  Bytes encodeAsData() const;
  static std::optional<QdRidList> initWithData(ByteSpan data, std::uint64_t mostIds = UINT64_MAX);

  // The set as an object of a keyed archive. Reads the older page-by-page layouts too; nothing when damaged.
  Value encodeWithCoder() const;
  static std::optional<QdRidList> initWithCoder(const Value& archived);

 private:
  // What the set remembers about its pages. The total is atomic because readers fill it in.
  struct Notes {
    Notes() = default;
    Notes(const Notes& other) : total(other.total.load(std::memory_order_relaxed)) {}
    Notes(Notes&& other) noexcept { *this = std::move(other); }
    Notes& operator=(const Notes& other) { return *this = Notes(other); }
    Notes& operator=(Notes&& other) noexcept;

    mutable std::atomic<std::uint64_t> total{0};
    bool isDirty = false;
  };

  static Rid toRid(std::integral auto number) { return static_cast<Rid>(number); }
  static Rid toRid(const Value& number) { return static_cast<Rid>(number.integerValue()); }

  std::uint64_t cachedTotal() const { return _notes.total.load(std::memory_order_relaxed); }
  void noteChange(std::int64_t addedIds);
  std::int64_t countForTotal(const QdRidArray& page) const;
  void noteUncountedChange();
  QdRidArray extractPage(std::size_t index);
  bool appendStoredPage(const std::optional<QdRidArray>& page);

  std::vector<QdRidArray> _pages;
  Notes _notes;
};

class QdRidList::Iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Rid;
  using difference_type = std::ptrdiff_t;
  using reference = Rid;
  using pointer = void;

  Iterator() = default;

  Rid operator*() const { return _page->_ridFromAddress_withOffset(_wordIndex, std::countr_zero(_bits)); }
  Iterator& operator++() {
    _bits &= _bits - 1;
    skipEmptyWords();
    return *this;
  }
  Iterator operator++(int) {
    const Iterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const Iterator&) const = default;

 private:
  friend class QdRidList;

  Iterator(const QdRidArray* page, const QdRidArray* endPage) : _page(page), _endPage(endPage) {
    if (_page == _endPage) return;
    _bits = _page->words()[0];
    skipEmptyWords();
  }

  void skipEmptyWords() {
    while (_bits == 0) {
      if (++_wordIndex == QdRidArray::kWordCount) {
        _wordIndex = 0;
        if (++_page == _endPage) return;
      }
      _bits = _page->words()[_wordIndex];
    }
  }

  const QdRidArray* _page = nullptr;
  const QdRidArray* _endPage = nullptr;
  std::size_t _wordIndex = 0;
  std::uint64_t _bits = 0;  // the ids of the current word that are still to come
};

inline QdRidList::Iterator QdRidList::begin() const { return {_pages.data(), _pages.data() + _pages.size()}; }

inline QdRidList::Iterator QdRidList::end() const {
  return {_pages.data() + _pages.size(), _pages.data() + _pages.size()};
}

}  // namespace ombrel::QORA_CORVEL_2012
