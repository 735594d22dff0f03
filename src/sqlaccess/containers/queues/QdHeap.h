#pragma once

#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "platform/threads/ShortLock.h"
#include "platform/values/Value.h"
#include "sqlaccess/containers/locked/Elements.h"

namespace ombrel::QORA_CORVEL_2012 {

// The part of a QdHeap that does not depend on its elements.
class HeapOptions {
 public:
  static constexpr std::uint32_t kDescending = 1;
  static constexpr std::uint32_t kLocking = 16;

  // Whether any of the bits is set. Setting kDescending this way does not reorder the heap.
  bool valueForOption(std::uint32_t bits) const { return (_options & bits) != 0; }
  void setValue_forOption(bool value, std::uint32_t bits);

  bool sortAscending() const { return !valueForOption(kDescending); }
  bool useLocking() const { return valueForOption(kLocking); }
  // Protects the operations that start afterwards.
  void setUseLocking(bool locks) { setValue_forOption(locks, kLocking); }

  // Fills and drains a heap in both directions, and logs what comes out.
  static void testHeaps();

 protected:
  explicit HeapOptions(std::uint32_t options) : _options(options) {}
  HeapOptions(const HeapOptions& other) : _options(other._options & (kDescending | kLocking)) {}

  // Holds nothing while locking is off.
  [[nodiscard]] std::unique_lock<ShortLock> lock() const;
  std::string describe(const Array& elements) const;

 private:
  std::atomic<std::uint32_t> _options;
  mutable ShortLock _lock;
};

// A binary heap whose top is the first element of its ordering; equal elements leave in no fixed order. The
// ordering is that of the sort descriptors, or without any list of them the elements' own <=> (for pointers,
// that of what they point to).
//
// For one thread at a time, unless it uses locking. Comparisons then run under the lock and must not use the
// heap. One that throws leaves the heap as it was.
template <class T>
class QdHeap : public HeapOptions {
 public:
  using Descriptor = std::function<std::weak_ordering(const T&, const T&)>;
  // In an empty list, as opposed to none, all elements tie.
  using Descriptors = std::optional<std::vector<Descriptor>>;

  explicit QdHeap(std::size_t capacity = 0, Descriptors descriptors = std::nullopt, std::uint32_t options = 0)
      : HeapOptions(options), _sortDescriptors(std::move(descriptors)) {
    _heap.reserve(capacity);
  }
  QdHeap(const QdHeap& other) : HeapOptions(other), _sortDescriptors(other._sortDescriptors) {
    const auto guard = other.lock();
    _heap = other._heap;
    setValue_forOption(!other.sortAscending(), kDescending);  // it may have turned before the lock was taken
  }

  std::size_t count() const {
    const auto guard = lock();
    return _heap.size();
  }

  // A null pointer is ignored.
  void addObject(T object) {
    if (elements::isNull(object)) return;
    const auto guard = lock();
    insert(_heap, std::move(object), sortAscending());
  }
  // Other threads may come between two of them.
  template <class Range = std::vector<T>>
  void addObjects(const Range& objects) {
    for (const auto& object : objects) addObject(object);
  }

  elements::Maybe<T> topObject() const {
    const auto guard = lock();
    if (_heap.empty()) return {};
    return _heap.front();
  }

  elements::Maybe<T> removeTopObject() {
    const auto guard = lock();
    if (_heap.empty()) return {};
    // The last element sinks to its place, those above that move up by one, and the top drops out.
    std::size_t place = placeForLast();
    T carried = std::move(_heap.back());
    _heap.pop_back();
    if (_heap.empty()) return carried;
    for (; place > 0; place = parentOf(place)) std::swap(carried, _heap[place]);
    return std::exchange(_heap.front(), std::move(carried));
  }

  void removeAllObjects() {
    std::vector<T> removed;  // destroyed outside the lock
    const auto guard = lock();
    removed.swap(_heap);
  }

  void setSortAscending(bool ascending) {
    const auto guard = lock();
    if (ascending == sortAscending()) return;
    std::vector<T> reordered;
    reordered.reserve(_heap.size());
    for (const T& object : _heap) insert(reordered, object, ascending);
    _heap.swap(reordered);
    setValue_forOption(!ascending, kDescending);
  }

  const Descriptors& sortDescriptors() const { return _sortDescriptors; }
  // Reorders nothing. Only while no other thread uses the heap.
  void setSortDescriptors(Descriptors descriptors) { _sortDescriptors = std::move(descriptors); }

  // Less when `a` leaves the heap first.
  std::weak_ordering compareObject_toObject(const T& a, const T& b) const {
    return compare(a, b, sortAscending());
  }

  // For elements that a Value can hold.
  std::string description() const {
    const auto guard = lock();
    return describe(Array(_heap.begin(), _heap.end()));
  }

 private:
  static std::size_t parentOf(std::size_t index) { return (index - 1) / 2; }

  template <class Object>
  static std::weak_ordering ownOrder(const Object& a, const Object& b) {
    if constexpr (elements::kIsPointer<Object>) {
      return ownOrder(*a, *b);
    } else if constexpr (requires { std::weak_order(a, b); }) {
      return std::weak_order(a, b);
    } else {
      throw Exception(kInvalidArgumentException, "these elements compare only by sort descriptors");
    }
  }

  std::weak_ordering compare(const T& a, const T& b, bool ascending) const {
    if (!_sortDescriptors) return ascending ? ownOrder(a, b) : ownOrder(b, a);
    for (const Descriptor& descriptor : *_sortDescriptors) {
      if (const auto order = descriptor(a, b); std::is_neq(order)) return ascending ? order : 0 <=> order;
    }
    return std::weak_ordering::equivalent;
  }

  void insert(std::vector<T>& heap, T object, bool ascending) const {
    std::size_t place = heap.size();
    while (place > 0 && std::is_gt(compare(heap[parentOf(place)], object, ascending))) {
      place = parentOf(place);
    }
    heap.push_back(std::move(object));
    for (std::size_t index = heap.size() - 1; index != place; index = parentOf(index)) {
      std::swap(heap[index], heap[parentOf(index)]);
    }
  }

  // Where the last element belongs once the top is gone.
  std::size_t placeForLast() const {
    const std::size_t last = _heap.size() - 1;
    std::size_t place = 0;
    for (std::size_t child = 1; child < last; child = 2 * place + 1) {
      if (child + 1 < last && std::is_gt(compareObject_toObject(_heap[child], _heap[child + 1]))) ++child;
      if (std::is_lteq(compareObject_toObject(_heap[last], _heap[child]))) break;
      place = child;
    }
    return place;
  }

  Descriptors _sortDescriptors;
  std::vector<T> _heap;
};

}  // namespace ombrel::QORA_CORVEL_2012
