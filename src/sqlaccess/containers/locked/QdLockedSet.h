#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <ranges>
#include <unordered_set>
#include <utility>
#include <vector>

#include "sqlaccess/containers/locked/Elements.h"

namespace ombrel::QORA_CORVEL_2012 {

// A hash set that several threads may share. Each operation is one locked step. Null pointers are never
// stored. To enumerate, walk the snapshot allObjects().
template <class T, class Hash = typename elements::Lookup<T>::Hash>
class QdLockedSet {
 public:
  using Members = std::unordered_set<T, Hash, std::equal_to<>>;
  using Objects = std::vector<T>;
  using Key = typename elements::Lookup<T>::Key;
  using Maybe = elements::Maybe<T>;

  QdLockedSet() = default;
  template <std::ranges::input_range Range>
  explicit QdLockedSet(const Range& objects) {
    addObjectsFromArray(objects);
  }
  QdLockedSet(std::initializer_list<T> objects) { addObjectsFromArray(objects); }
  QdLockedSet(const QdLockedSet& other) : _members(other.copy()) {}
  QdLockedSet& operator=(const QdLockedSet& other) {
    if (this == &other) return *this;
    setSet(other.copy());
    return *this;
  }

  Members copy() const {
    const std::lock_guard lock(_mutex);
    return _members;
  }
  // Lets a locked set stand wherever a plain one is asked for, its own operations included.
  operator Members() const { return copy(); }

  // The members in no particular order. sharedObjects() answers one and the same array until the set changes.
  Objects allObjects() const { return *sharedObjects(); }
  std::shared_ptr<const Objects> sharedObjects() const {
    const std::lock_guard lock(_mutex);
    if (!_cachedAllObjects) {
      _cachedAllObjects = std::make_shared<const Objects>(_members.begin(), _members.end());
    }
    return _cachedAllObjects;
  }

  std::size_t count() const {
    const std::lock_guard lock(_mutex);
    return _members.size();
  }
  bool containsObject(Key object) const {
    const std::lock_guard lock(_mutex);
    return _members.contains(object);
  }
  Maybe member(Key object) const {
    const std::lock_guard lock(_mutex);
    const auto found = _members.find(object);
    return found != _members.end() ? Maybe(*found) : Maybe();
  }
  Maybe anyObject() const {
    const std::lock_guard lock(_mutex);
    return _members.empty() ? Maybe() : Maybe(*_members.begin());
  }
  bool intersectsSet(const Members& other) const {
    const std::lock_guard lock(_mutex);
    return std::ranges::any_of(_members, isIn(other));
  }
  bool isSubsetOfSet(const Members& other) const {
    const std::lock_guard lock(_mutex);
    return std::ranges::all_of(_members, isIn(other));
  }
  bool isEqualToSet(const Members& other) const {
    const std::lock_guard lock(_mutex);
    return _members == other;
  }

  // Both walk a snapshot with no lock held. The second leaves out the null pointers that `getter` answers.
  template <class Action>
  void makeObjectsPerformSelector(Action action) const {
    const auto objects = sharedObjects();
    for (const T& object : *objects) std::invoke(action, object);
  }
  template <class Getter>
  auto valueForKey(Getter getter) const {
    const auto values = elements::valuesOf(*sharedObjects(), getter);
    return std::unordered_set(values.begin(), values.end());
  }

  void addObject(T object) {
    if (!elements::isNull(object)) _mutate([&] { _members.insert(std::move(object)); });
  }
  template <std::ranges::input_range Range>
  void addObjectsFromArray(const Range& objects) {
    if (std::ranges::empty(objects)) return;
    _mutate([&] {
      for (const auto& object : objects) {
        if (!elements::isNull(object)) _members.emplace(object);
      }
    });
  }
  void unionSet(const Members& other) { addObjectsFromArray(other); }
  void intersectSet(const Members& other) {
    _mutate([&] { std::erase_if(_members, std::not_fn(isIn(other))); });
  }
  void minusSet(const Members& other) {
    _mutate([&] { std::erase_if(_members, isIn(other)); });
  }
  void setSet(Members members) {
    std::erase_if(members, elements::isNull<T>);
    _mutate([&] { _members.swap(members); });
  }
  void removeObject(Key object) {
    _mutate([&] {
      if (const auto found = _members.find(object); found != _members.end()) _members.erase(found);
    });
  }
  void removeAllObjects() { setSet({}); }

  // Hands over the members and empties the set, with no room for another thread in between.
  Objects grabAllObjects() {
    Members grabbed;
    _mutate([&] { _members.swap(grabbed); });
    return Objects(grabbed.begin(), grabbed.end());
  }

 private:
  static auto isIn(const Members& members) {
    return [&members](const T& object) { return members.contains(object); };
  }

  template <class Change>
  void _mutate(Change change) {
    std::shared_ptr<const Objects> outdated;  // dies outside the lock
    const std::lock_guard lock(_mutex);
    outdated.swap(_cachedAllObjects);
    change();
  }

  mutable std::mutex _mutex;
  Members _members;
  mutable std::shared_ptr<const Objects> _cachedAllObjects;  // null since the last change
};

}  // namespace ombrel::QORA_CORVEL_2012
