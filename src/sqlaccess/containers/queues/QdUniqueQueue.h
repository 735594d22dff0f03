#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/values/Value.h"
#include "sqlaccess/containers/locked/Elements.h"

namespace ombrel::QORA_CORVEL_2012 {

// A first-in, first-out queue that holds each object at most once, and from which any object can be removed
// in constant time. Null pointers are never stored. Its owner guards it.
template <class T>
class QdUniqueQueue {
 public:
  explicit QdUniqueQueue(std::size_t capacity = 0) { _members.reserve(capacity); }

  std::size_t count() const { return _members.size(); }
  bool containsObject(const T& object) const { return _members.contains(object); }

  // An object that is queued already moves to the front, and is left where it is by addAtEnd().
  void addToFront(const T& object) {
    if (elements::isNull(object)) return;
    _members.insert(object);
    _entries.push_front(object);
  }
  void addAtEnd(const T& object) {
    if (!elements::isNull(object) && _members.insert(object).second) _entries.push_back(object);
  }
  // Its entry stays behind, so an object that is added again before that has come up gets its old place back.
  void removeObject(const T& object) { _members.erase(object); }

  // Of any range, a QdRidList among them. At the front, the last of the range is the first to leave. Unlike
  // addAtEnd(), the second queues members once more; each still leaves once, from its foremost place.
  void addObjectsToFront(const auto& objects) {
    for (const auto& object : objects) addToFront(object);
  }
  void addObjectsToEnd(const auto& objects) {
    for (const auto& object : objects) {
      if (elements::isNull(object)) continue;
      _members.insert(object);
      _entries.push_back(object);
    }
  }
  void removeObjects(const auto& objects) {
    for (const auto& object : objects) removeObject(object);
    if (_members.empty()) _entries.clear();
  }
  void removeAllObjects() {
    _members.clear();
    _entries.clear();
  }

  elements::Maybe<T> popFrontObject() {
    while (!_members.empty()) {
      T object = std::move(_entries.front());
      _entries.pop_front();
      if (_members.erase(object) != 0) return object;
    }
    return {};
  }
  std::vector<T> grabAllObjects() {
    std::vector<T> objects;
    for (T& object : std::exchange(_entries, {})) {
      if (_members.erase(object) != 0) objects.push_back(std::move(object));
    }
    return objects;
  }

  // For elements that a Value can hold.
  std::string description() const {
    std::string text = fmt::format("QdUniqueQueue<{}>: (\n", fmt::ptr(this));
    for (const T& object : _entries) {
      if (containsObject(object)) text += Value(object).description() + "; ";
    }
    return text + ")";
  }

 private:
  std::unordered_set<T> _members;
  std::deque<T> _entries;  // At least one for each member; the others are skipped when they come up.
};

}  // namespace ombrel::QORA_CORVEL_2012
