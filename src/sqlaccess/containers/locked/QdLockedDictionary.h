#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sqlaccess/containers/locked/Elements.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::QORA_CORVEL_2012 {

// A hash map that several threads may share. Each operation is one locked step; read() and write() make
// longer ones. A lookup answers a copy of the value, as an optional unless the values are pointers. Null
// pointers are never stored. To enumerate, walk one of the snapshots allKeys(), allValues() and copy().
template <class K, class V, class Hash = typename elements::Lookup<K>::Hash>
class QdLockedDictionary : public Guarded<std::unordered_map<K, V, Hash, std::equal_to<>>> {
 public:
  using Entries = std::unordered_map<K, V, Hash, std::equal_to<>>;
  using Key = typename elements::Lookup<K>::Key;
  using Maybe = elements::Maybe<V>;

  QdLockedDictionary() = default;
  explicit QdLockedDictionary(Entries entries) { setDictionary(std::move(entries)); }
  // The list ends at the first pair with a null pointer in it.
  QdLockedDictionary(std::initializer_list<typename Entries::value_type> entries)
      : Guarded<Entries>(Entries(entries.begin(), std::ranges::find_if(entries, hasNull))) {}

  std::size_t count() const {
    return this->read([](const Entries& held) { return held.size(); });
  }
  Maybe objectForKey(Key key) const {
    return this->read([&](const Entries& held) {
      const auto found = held.find(key);
      return found != held.end() ? Maybe(found->second) : Maybe();
    });
  }
  std::vector<V> objectsForKeys_notFoundMarker(const std::vector<K>& keys, const V& marker) const {
    return this->read([&](const Entries& held) {
      std::vector<V> values;
      values.reserve(keys.size());
      for (const K& key : keys) {
        const auto found = held.find(key);
        values.push_back(found != held.end() ? found->second : marker);
      }
      return values;
    });
  }
  bool isEqualToDictionary(const Entries& other) const {
    return this->read([&](const Entries& held) { return held == other; });
  }

  std::vector<K> allKeys() const { return column<K>(&Entries::value_type::first); }
  std::vector<V> allValues() const { return column<V>(&Entries::value_type::second); }
  std::vector<K> allKeysForObject(const V& object) const {
    return this->read([&](const Entries& held) {
      std::vector<K> keys;
      for (const auto& [key, value] : held) {
        if (value == object) keys.push_back(key);
      }
      return keys;
    });
  }
  template <class Less = std::less<>>
  std::vector<K> keysSortedByValueUsingSelector(Less less = {}) const {
    const Entries entries = this->copy();
    std::vector<K> keys;
    for (const auto& entry : entries) keys.push_back(entry.first);
    std::ranges::stable_sort(keys, less, [&](const K& key) -> const V& { return entries.at(key); });
    return keys;
  }

  void setObject_forKey(V object, Key key) {
    if (elements::isNull(object) || elements::isNull(key)) return;
    // Swapping lets a replaced value die outside the lock.
    this->write([&](Entries& held) {
      if (const auto found = held.find(key); found != held.end()) {
        std::swap(found->second, object);
      } else {
        held.emplace(key, std::move(object));
      }
    });
  }
  // None removes the key.
  void setValue_forKey(Maybe value, Key key) {
    if (!value) return removeObjectForKey(key);
    if constexpr (elements::kIsPointer<V>) {
      setObject_forKey(std::move(value), key);
    } else {
      setObject_forKey(std::move(*value), key);
    }
  }
  // Stores `object` unless the key has a value, and answers the one that the key has then: threads that race
  // to fill a cache entry all end up with the same one.
  V addObject_forKeyIfAbsent(V object, Key key) {
    if (elements::isNull(object) || elements::isNull(key)) return object;
    return this->write(
        [&](Entries& held) { return held.try_emplace(K(key), std::move(object)).first->second; });
  }
  void addEntriesFromDictionary(const Entries& added) {
    if (added.empty()) return;
    this->write([&](Entries& held) {
      for (const auto& entry : added) {
        if (!hasNull(entry)) held.insert_or_assign(entry.first, entry.second);
      }
    });
  }
  void setDictionary(Entries entries) {
    std::erase_if(entries, hasNull);
    this->replace(std::move(entries));
  }

  void removeAllObjects() { this->replace({}); }
  void removeObjectForKey(Key key) {
    this->write([&](Entries& held) {
      const auto found = held.find(key);
      return found != held.end() ? held.extract(found) : typename Entries::node_type();
    });
  }
  void removeObjectsForKeys(const std::vector<K>& keys) {
    this->write([&](Entries& held) {
      for (const K& key : keys) held.erase(key);
    });
  }

 private:
  static bool hasNull(const typename Entries::value_type& entry) {
    return elements::isNull(entry.first) || elements::isNull(entry.second);
  }

  template <class Field>
  std::vector<Field> column(auto member) const {
    return this->read([&](const Entries& held) {
      std::vector<Field> fields;
      fields.reserve(held.size());
      for (const auto& entry : held) fields.push_back(entry.*member);
      return fields;
    });
  }
};

}  // namespace ombrel::QORA_CORVEL_2012
