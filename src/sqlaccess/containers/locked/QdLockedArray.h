#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "sqlaccess/containers/locked/Elements.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::QORA_CORVEL_2012 {

// An array that several threads may share. Each operation is one locked step; read() and write() make longer
// ones. Null pointers are never stored, and an index or range beyond the contents changes nothing and finds
// nothing. To enumerate, walk the snapshot allObjects().
template <class T>
class QdLockedArray : public Guarded<std::vector<T>> {
 public:
  using Objects = std::vector<T>;
  using Maybe = elements::Maybe<T>;
  using Indexes = std::set<std::size_t>;
  struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
  };
  static constexpr std::size_t kNotFound = std::numeric_limits<std::int64_t>::max();

  QdLockedArray() = default;
  explicit QdLockedArray(Objects objects) : Guarded<Objects>(withoutNulls(std::move(objects))) {}
  QdLockedArray(std::initializer_list<T> objects) : QdLockedArray(Objects(objects)) {}

  std::size_t count() const {
    return this->read([](const Objects& held) { return held.size(); });
  }
  Objects allObjects() const { return this->copy(); }
  Maybe objectAtIndex(std::size_t index) const {
    return this->read(
        [&](const Objects& held) { return index < held.size() ? Maybe(held[index]) : Maybe(); });
  }
  Maybe lastObject() const {
    return this->read([](const Objects& held) { return held.empty() ? Maybe() : Maybe(held.back()); });
  }
  Objects subarrayWithRange(Range range) const {
    return this->read([&](const Objects& held) { return slice(held, range); });
  }
  Objects objectsAtIndexes(const Indexes& indexes) const {
    return this->read([&](const Objects& held) {
      Objects found;
      if (!fits(indexes, held.size())) return found;
      for (const std::size_t index : indexes) found.push_back(held[index]);
      return found;
    });
  }

  bool containsObject(const T& object) const { return indexOfObject(object) != kNotFound; }
  std::size_t indexOfObject(const T& object) const {
    return this->read([&](const Objects& held) { return find(held, object, {0, held.size()}); });
  }
  std::size_t indexOfObject_inRange(const T& object, Range range) const {
    return this->read([&](const Objects& held) { return find(held, object, range); });
  }
  Maybe firstObjectCommonWithArray(const Objects& other) const {
    return this->read([&](const Objects& held) {
      const auto found = std::ranges::find_first_of(held, other);
      return found != held.end() ? Maybe(*found) : Maybe();
    });
  }
  bool isEqualToArray(const Objects& other) const {
    return this->read([&](const Objects& held) { return held == other; });
  }

  Objects arrayByAddingObject(T object) const { return arrayByAddingObjectsFromArray(Objects(1, object)); }
  Objects arrayByAddingObjectsFromArray(const Objects& added) const {
    QdLockedArray sum(*this);
    sum.addObjectsFromArray(added);
    return sum.replace({});
  }
  template <class Less = std::less<>>
  Objects sortedArrayUsingSelector(Less less = {}) const {
    Objects sorted = allObjects();
    std::stable_sort(sorted.begin(), sorted.end(), less);
    return sorted;
  }

  // Both walk a snapshot with no lock held. The second leaves out the null pointers that `getter` answers.
  template <class Action>
  void makeObjectsPerformSelector(Action action) const {
    for (const T& object : allObjects()) std::invoke(action, object);
  }
  template <class Getter>
  auto valueForKey(Getter getter) const {
    return elements::valuesOf(allObjects(), getter);
  }

  void addObject(T object) {
    if (!elements::isNull(object)) this->write([&](Objects& held) { held.push_back(std::move(object)); });
  }
  void addObjectsFromArray(const Objects& added) {
    if (!added.empty()) this->write([&](Objects& held) { splice(held, {held.size(), 0}, added); });
  }
  // Unlike the others, raises for an index beyond the count.
  void insertObject_atIndex(T object, std::size_t index) {
    if (elements::isNull(object)) return;
    this->write([&](Objects& held) {
      if (index > held.size()) {
        throw Exception(kRangeException, "Insertion beyond the end of a locked array.");
      }
      held.insert(at(held, index), std::move(object));
    });
  }
  // The indexes are those that the objects have afterwards.
  void insertObjects_atIndexes(const Objects& objects, const Indexes& indexes) {
    this->write([&](Objects& held) {
      if (!pairUp(objects, indexes, held.size() + objects.size())) return;
      auto object = objects.begin();
      for (const std::size_t index : indexes) held.insert(at(held, index), *object++);
    });
  }

  void setArray(Objects objects) { this->replace(withoutNulls(std::move(objects))); }
  void replaceObjectAtIndex_withObject(std::size_t index, T object) {
    replaceObjectsAtIndexes_withObjects({index}, Objects(1, object));
  }
  void replaceObjectsAtIndexes_withObjects(const Indexes& indexes, const Objects& objects) {
    this->write([&](Objects& held) {
      if (!pairUp(objects, indexes, held.size())) return;
      auto object = objects.begin();
      for (const std::size_t index : indexes) held[index] = *object++;
    });
  }
  void replaceObjectsInRange_withObjectsFromArray(Range range, const Objects& objects) {
    this->write([&](Objects& held) { splice(held, range, objects); });
  }
  void replaceObjectsInRange_withObjectsFromArray_range(Range range, const Objects& objects, Range taken) {
    if (fits(taken, objects)) replaceObjectsInRange_withObjectsFromArray(range, slice(objects, taken));
  }
  void exchangeObjectAtIndex_withObjectAtIndex(std::size_t first, std::size_t second) {
    this->write([&](Objects& held) {
      if (std::max(first, second) < held.size()) std::swap(held[first], held[second]);
    });
  }
  // Stable. `less` runs under the lock.
  template <class Less = std::less<>>
  void sortUsingSelector(Less less = {}) {
    this->write([&](Objects& held) { std::stable_sort(held.begin(), held.end(), less); });
  }

  void removeAllObjects() { this->replace({}); }
  void removeLastObject() {
    this->write([](Objects& held) {
      if (!held.empty()) held.pop_back();
    });
  }
  void removeObjectAtIndex(std::size_t index) { removeObjectsInRange({index, 1}); }
  void removeObjectsInRange(Range range) { replaceObjectsInRange_withObjectsFromArray(range, {}); }
  void removeObjectsAtIndexes(const Indexes& indexes) {
    this->write([&](Objects& held) {
      if (!fits(indexes, held.size())) return;
      for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) held.erase(at(held, *index));
    });
  }
  // These three remove every occurrence.
  void removeObject(const T& object) {
    this->write([&](Objects& held) { std::erase(held, object); });
  }
  void removeObject_inRange(const T& object, Range range) {
    this->write([&](Objects& held) {
      Objects kept = slice(held, range);
      std::erase(kept, object);
      splice(held, range, kept);
    });
  }
  void removeObjectsInArray(const Objects& removed) {
    this->write([&](Objects& held) {
      std::erase_if(held,
                    [&](const T& object) { return std::ranges::find(removed, object) != removed.end(); });
    });
  }

 private:
  static auto at(const Objects& objects, std::size_t index) {
    return objects.begin() + static_cast<std::ptrdiff_t>(index);
  }
  static bool fits(Range range, const Objects& objects) {
    return range.location <= objects.size() && range.length <= objects.size() - range.location;
  }
  static bool fits(const Indexes& indexes, std::size_t count) {
    return indexes.empty() || *indexes.rbegin() < count;
  }
  static bool pairUp(const Objects& objects, const Indexes& indexes, std::size_t count) {
    return objects.size() == indexes.size() && fits(indexes, count) &&
           std::ranges::none_of(objects, elements::isNull<T>);
  }
  static Objects withoutNulls(Objects objects) {
    std::erase_if(objects, elements::isNull<T>);
    return objects;
  }
  static Objects slice(const Objects& objects, Range range) {
    if (!fits(range, objects)) return {};
    return Objects(at(objects, range.location), at(objects, range.location + range.length));
  }
  static void splice(Objects& held, Range range, const Objects& replacement) {
    if (!fits(range, held)) return;
    const Objects inserted = withoutNulls(replacement);
    const auto gap = held.erase(at(held, range.location), at(held, range.location + range.length));
    held.insert(gap, inserted.begin(), inserted.end());
  }
  static std::size_t find(const Objects& held, const T& object, Range range) {
    if (!fits(range, held)) return kNotFound;
    const auto last = at(held, range.location + range.length);
    const auto found = std::find(at(held, range.location), last, object);
    return found != last ? static_cast<std::size_t>(found - held.begin()) : kNotFound;
  }
};

}  // namespace ombrel::QORA_CORVEL_2012
