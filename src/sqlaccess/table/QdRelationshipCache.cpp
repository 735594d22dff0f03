/*
 * Remembers which foreign keys belong to a key, so that callers need not read them again. A key
 * has one of three states: missing from the map means unknown, an entry without a value means
 * known to have none, and an array holds its members. Lookups and changes share this map under one
 * mutex. Values come in through store() or by edits to an entry, and erasing an entry makes its
 * key unknown again.
 */
#include "sqlaccess/table/QdRelationshipCache.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "sqlaccess/table/Collections.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

Array sortedMembers(const Value& collection, Array members = {}) {
  forEachMember(collection, [&](const Value& member) { members.push_back(member); });
  // Sorted first because unique() drops only equal neighbours; removeForeignKeys_forKey() needs
  // the order too. Members {3, 5} with a collection of 5 and 1 become {1, 3, 5}.
  std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
  return members;
}

}  // namespace

std::string QdRelationshipCache::description() const {
  Set knownEmpty;
  std::vector<std::string> entries;
  const std::scoped_lock lock(_mutex);
  for (const auto& [key, entry] : _foreignKeys) {
    if (entry) {
      entries.push_back(key.description() + " = " + entryOf(*entry).description());
    } else {
      knownEmpty.insert(key);
    }
  }
  return fmt::format("QdRelationshipCache<{}> for {} -> {}: (Known empty: {}\nCached: {{{}}})",
                     fmt::ptr(this), _keyColumn, _foreignKeyColumn, Value(knownEmpty).description(),
                     fmt::join(entries, "; "));
}

// ---- Looking up

Value QdRelationshipCache::entryOf(const Array& foreignKeys) const {
  // Takes no lock itself; its callers hold it. A one-to-one entry is handed out as the bare value,
  // not as a set.
  if (_isOneToOne && !foreignKeys.empty()) return foreignKeys.front();
  return Set(foreignKeys.begin(), foreignKeys.end());
}

// Differs from foreignKeyForKey() only for a key known to have none: this gives an empty set, that
// one null. An unknown key is nullopt in both.
std::optional<Value> QdRelationshipCache::foreignKeysForKey(const Value& key) const {
  const std::scoped_lock lock(_mutex);
  const auto found = _foreignKeys.find(key);
  if (found == _foreignKeys.end()) return std::nullopt;
  return found->second ? entryOf(*found->second) : Value(Set());
}

std::optional<Value> QdRelationshipCache::foreignKeyForKey(const Value& key) const {
  const std::scoped_lock lock(_mutex);
  const auto found = _foreignKeys.find(key);
  if (found == _foreignKeys.end()) return std::nullopt;
  return found->second ? entryOf(*found->second) : Value();
}

bool QdRelationshipCache::hasCacheForKey(const Value& key) const {
  const std::scoped_lock lock(_mutex);
  return _foreignKeys.contains(key);
}

// visit runs while the lock is held, so it must not call methods of this cache that lock again. A
// key known to have none is neither visited nor added to notCached.
void QdRelationshipCache::forEachEntry(const Value& keys, Set* notCached,
                                       const std::function<void(const Value&, const Array&)>& visit) const {
  const std::scoped_lock lock(_mutex);
  forEachMember(keys, [&](const Value& key) {
    const auto found = _foreignKeys.find(key);
    if (found != _foreignKeys.end()) {
      if (found->second) visit(key, *found->second);
    } else if (notCached != nullptr) {
      // The hint saves time when the keys come in ascending order; in another order the set is
      // still right.
      notCached->insert(notCached->end(), key);
    }
  });
}

// If 1 has {4, 5}, 2 has {5} and 3 is unknown, keys 1 to 3 give {4, 5}, and notCached gains 3.
Set QdRelationshipCache::foreignKeysForPrimaryKeys_notCached(const Value& keys, Set* notCached) const {
  Set all;
  forEachEntry(keys, notCached, [&](const Value&, const Array& foreignKeys) {
    all.insert(foreignKeys.begin(), foreignKeys.end());
  });
  return all;
}

ValueMap<Value> QdRelationshipCache::dictionaryOfForeignKeysForPrimaryKeys_notCached(const Value& keys,
                                                                                     Set* notCached) const {
  ValueMap<Value> entries;
  forEachEntry(keys, notCached, [&](const Value& key, const Array& foreignKeys) {
    entries.emplace(key, entryOf(foreignKeys));
  });
  return entries;
}

QdRidList QdRelationshipCache::notCachedKeyListForPrimaryKeys(const Value& keys) const {
  QdRidList notCached;
  const std::scoped_lock lock(_mutex);
  forEachMember(keys, [&](const Value& key) {
    if (!_foreignKeys.contains(key)) notCached.setRid(ridOf(key));
  });
  return notCached;
}

Set QdRelationshipCache::allCachedKeys() const {
  Set keys;
  const std::scoped_lock lock(_mutex);
  // Keys known to have none are included, as they are in count().
  for (const auto& [key, foreignKeys] : _foreignKeys) keys.insert(key);
  return keys;
}

std::size_t QdRelationshipCache::count() const {
  const std::scoped_lock lock(_mutex);
  return _foreignKeys.size();
}

// ---- Filling

void QdRelationshipCache::store(const Value& key, Array foreignKeys) {
  if (key.isNull()) return;
  // Keeps the first value, the same one that valueForFieldName_forKeyField_withKeyValue() returns
  // from a fresh read, so both answers agree.
  if (_isOneToOne && foreignKeys.size() > 1) foreignKeys.resize(1);
  const std::scoped_lock lock(_mutex);
  _foreignKeys.insert_or_assign(key, foreignKeys.empty() ? Entry() : Entry(std::move(foreignKeys)));
}

void QdRelationshipCache::cacheForeignKeys_forKey(const Set& foreignKeys, const Value& key) {
  store(key, Array(foreignKeys.begin(), foreignKeys.end()));
}

void QdRelationshipCache::cacheForeignKey_forKey(const Value& foreignKey, const Value& key) {
  // A null foreign key makes an array of length 0, which store() turns into known to have none.
  store(key, Array(foreignKey.isNull() ? 0 : 1, foreignKey));
}

void QdRelationshipCache::cacheForeignKeyDictionary(const ValueMap<Value>& foreignKeyByKey) {
  // The lock is taken anew for each key, so another thread can see the cache partly filled. Keys
  // missing from the dictionary keep their state.
  for (const auto& [key, foreignKey] : foreignKeyByKey) cacheForeignKey_forKey(foreignKey, key);
}

void QdRelationshipCache::cacheForeignKeyDictionary(const ValueMap<Set>& foreignKeysByKey) {
  for (const auto& [key, foreignKeys] : foreignKeysByKey) cacheForeignKeys_forKey(foreignKeys, key);
}

// ---- Following changes

void QdRelationshipCache::addForeignKey_forKey(const Value& foreignKey, const Value& key) {
  if (foreignKey.isNull()) return;
  // The new value is the whole entry here, so even an uncached key may get one. This returns
  // before locking, as store() takes the lock itself.
  if (_isOneToOne) return cacheForeignKey_forKey(foreignKey, key);
  const std::scoped_lock lock(_mutex);
  // A key that is not cached stays unknown: an entry with just the new member would hide the
  // others in the database.
  if (const auto found = _foreignKeys.find(key); found != _foreignKeys.end()) {
    found->second = sortedMembers(Array(1, foreignKey), std::move(found->second).value_or(Array()));
  }
}

void QdRelationshipCache::addForeignKeys_forKey(const Value& foreignKeys, const Value& key) {
  // A null key must be turned away here, because operator[] below would make an entry for it
  // without passing the check in store().
  if (_isOneToOne || foreignKeys.isNull() || key.isNull()) return;
  const std::scoped_lock lock(_mutex);
  Entry& entry = _foreignKeys[key];
  entry = sortedMembers(foreignKeys, std::move(entry).value_or(Array()));
}

void QdRelationshipCache::removeForeignKey_forKey(const Value& foreignKey, const Value& key) {
  if (foreignKey.isNull()) return;
  if (_isOneToOne) return store(key, {});
  removeForeignKeys_forKey(Array(1, foreignKey), key);
}

void QdRelationshipCache::removeForeignKeys_forKey(const Value& foreignKeys, const Value& key) {
  if (_isOneToOne) return;
  const Array removed = sortedMembers(foreignKeys);
  const std::scoped_lock lock(_mutex);
  const auto found = _foreignKeys.find(key);
  if (found == _foreignKeys.end() || !found->second) return;
  std::erase_if(*found->second, [&](const Value& member) {
    return std::binary_search(removed.begin(), removed.end(), member);
  });
  // With {3, 5} cached, removing 3 leaves {5}; removing both leaves the key known to have none, so
  // it needs no new read.
  if (found->second->empty()) found->second.reset();
}

// ---- Forgetting

void QdRelationshipCache::clearForeignKeyCacheForKey(const Value& key) {
  const std::scoped_lock lock(_mutex);
  // Makes the key unknown, whereas removing its members one by one would leave it known to have
  // none.
  _foreignKeys.erase(key);
}

void QdRelationshipCache::clearForeignKeyCacheForKeys(const Value& keys) {
  const std::scoped_lock lock(_mutex);
  forEachMember(keys, [&](const Value& key) { _foreignKeys.erase(key); });
}

void QdRelationshipCache::clear() {
  const std::scoped_lock lock(_mutex);
  _foreignKeys.clear();
}

}  // namespace ombrel::QORA_CORVEL_2012
