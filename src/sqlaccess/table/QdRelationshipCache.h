#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/model/Models.h"

namespace ombrel::QORA_CORVEL_2012 {

// Remembers, for values of one column (keys), the values that another column has in the same rows (foreign
// keys). A key is uncached, known to have none, or has an entry: a Set, or in a one-to-one cache the foreign
// key itself. Only the plural add makes an entry that is an empty set.
//
// Each operation is one locked step, and answers are snapshots. A null key is ignored. A collection passed as
// a Value is an Array, a Set or a QdRidList.
class QdRelationshipCache {
 public:
  QdRelationshipCache(std::string keyColumn, std::string foreignKeyColumn, bool isOneToOne = false)
      : _keyColumn(std::move(keyColumn)),
        _foreignKeyColumn(std::move(foreignKeyColumn)),
        _isOneToOne(isOneToOne) {}

  const std::string& keyColumn() const { return _keyColumn; }
  const std::string& foreignKeyColumn() const { return _foreignKeyColumn; }
  bool isOneToOneRelationship() const { return _isOneToOne; }
  std::string description() const;

  // ---- One key; nothing while it is uncached

  // The entry; an empty Set for a key that is known to have none.
  std::optional<Value> foreignKeysForKey(const Value& key) const;
  // The entry; the null value for a key that is known to have none.
  std::optional<Value> foreignKeyForKey(const Value& key) const;
  bool hasCacheForKey(const Value& key) const;

  // ---- Many keys. The uncached ones are added to `notCached`, unless that is null.

  Set foreignKeysForPrimaryKeys_notCached(const Value& keys, Set* notCached) const;
  // The entries, by key.
  ValueMap<Value> dictionaryOfForeignKeysForPrimaryKeys_notCached(const Value& keys, Set* notCached) const;
  QdRidList notCachedKeyListForPrimaryKeys(const Value& keys) const;
  // These two include the keys that are known to have none.
  Set allCachedKeys() const;
  std::size_t count() const;

  // ---- Filling. An empty set or a null foreign key records that the key has none.

  void cacheForeignKeys_forKey(const Set& foreignKeys, const Value& key);
  void cacheForeignKey_forKey(const Value& foreignKey, const Value& key);
  void cacheForeignKeyDictionary(const ValueMap<Value>& foreignKeyByKey);
  void cacheForeignKeyDictionary(const ValueMap<Set>& foreignKeysByKey);

  // ---- Following changes. The plural forms do nothing in a one-to-one cache.

  // In a one-to-many cache an uncached key stays so; the plural form takes the members to be all that it has.
  void addForeignKey_forKey(const Value& foreignKey, const Value& key);
  void addForeignKeys_forKey(const Value& foreignKeys, const Value& key);
  // In a one-to-one cache the key is left with none, whichever foreign key is named.
  void removeForeignKey_forKey(const Value& foreignKey, const Value& key);
  void removeForeignKeys_forKey(const Value& foreignKeys, const Value& key);

  // ---- Forgetting

  void clearForeignKeyCacheForKey(const Value& key);
  void clearForeignKeyCacheForKeys(const Value& keys);
  void clearForeignKeyCacheForKeyList(const QdRidList& keys) { clearForeignKeyCacheForKeys(keys); }
  void clear();

 private:
  // Each ascending and distinct; none for a key that is known to have none.
  using Entry = std::optional<Array>;

  void store(const Value& key, Array foreignKeys);
  Value entryOf(const Array& foreignKeys) const;
  void forEachEntry(const Value& keys, Set* notCached,
                    const std::function<void(const Value& key, const Array& foreignKeys)>& visit) const;

  const std::string _keyColumn;
  const std::string _foreignKeyColumn;
  const bool _isOneToOne;

  mutable std::mutex _mutex;
  ValueMap<Entry> _foreignKeys;
};

}  // namespace ombrel::QORA_CORVEL_2012
