/*
 * Answers what one column holds for a given value of another, and keeps such answers in
 * relationship caches named after the pair of columns. A lookup tries the cache first, then runs a
 * select and stores its result if the read was complete. Lookups by uuid or model id try a model
 * in memory before that.
 */
#include <fmt/core.h>

#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/QdEntity.h"
#include "sqlaccess/table/QdRelationshipCache.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// The key column comes first in the name but second in the parameters: field "albumId" with
// keyField "photoId" gives "photoId -> albumId".
std::string relationshipName(std::string_view field, std::string_view keyField) {
  return fmt::format("{} -> {}", keyField, field);
}

}  // namespace

std::shared_ptr<QdRelationshipCache> QdEntity::createRelationshipCacheForFieldName_forKeyField_isOneToOne(
    std::string_view field, std::string_view keyField, bool isOneToOne) {
  if (field.empty() || keyField.empty()) return nullptr;
  return _relationshipCaches.addObject_forKeyIfAbsent(
      std::make_shared<QdRelationshipCache>(std::string(keyField), std::string(field), isOneToOne),
      relationshipName(field, keyField));
}

std::shared_ptr<QdRelationshipCache> QdEntity::relationshipCacheForFieldName_forKeyField(
    std::string_view field, std::string_view keyField) const {
  return _relationshipCaches.objectForKey(relationshipName(field, keyField));
}

void QdEntity::dropRelationshipCacheForFieldName_forKeyField(std::string_view field,
                                                             std::string_view keyField) {
  _relationshipCaches.removeObjectForKey(relationshipName(field, keyField));
}

void QdEntity::loadRelationshipCache_where(QdRelationshipCache& cache, std::string_view where, QdKArgs args) {
  // Opened before the read, so that complete() covers it. A dictionary from a broken-off read may
  // lack some values of a key, and once cached it would pass for the whole answer.
  const ReadWatch reads;
  const auto keepIfWhole = [&](const auto& dictionary) {
    if (reads.complete()) cache.cacheForeignKeyDictionary(dictionary);
  };
  const std::string& key = cache.keyColumn();
  const std::string& value = cache.foreignKeyColumn();
  if (cache.isOneToOneRelationship()) {
    keepIfWhole(dictionaryForKey_value_defaultValue_where(key, value, {}, where, args));
  } else {
    keepIfWhole(dictionaryOfSetsForKey_value_defaultValue_where(key, value, {}, where, args));
  }
}

Value QdEntity::valueForFieldName_forKeyField_withKeyValue(std::string_view field, std::string_view keyField,
                                                           const Value& key) {
  const auto cache = relationshipCacheForFieldName_forKeyField(field, keyField);
  if (const auto cached = cache ? cache->foreignKeyForKey(key) : std::nullopt) {
    const Set* values = cached->asSet();
    return values && values->empty() ? Value() : *cached;
  }
  const ReadWatch reads;
  Set values = selectDistinct_where(field, fmt::format("{}=?", keyField), {key});
  // Comes before the empty check below, so that a key without rows is remembered as having none.
  if (cache && reads.complete()) cache->cacheForeignKeys_forKey(values, key);
  if (values.empty()) return {};
  // The cache's kind decides the shape of the result; without a cache the count does. A lone 7
  // comes back as 7 without a cache, but as the set {7} with a one-to-many one.
  const bool isSingle = cache ? cache->isOneToOneRelationship() : values.size() == 1;
  return isSingle ? *values.begin() : Value(std::move(values));
}

Value QdEntity::valueOfModelOrRow(std::string_view field, const ModelPtr& cached, std::string_view keyField,
                                  const Value& key) {
  // Without the key column there is nothing to select by, so the answer is null even if a model
  // was found.
  if (fieldDefForField(keyField) == nullptr) return {};
  const ColumnGetter getter = valueSelectorForField(field);
  return cached && getter != nullptr ? getter(*cached)
                                     : valueForFieldName_forKeyField_withKeyValue(field, keyField, key);
}

Value QdEntity::valueForFieldName_forUuid(std::string_view field, std::string_view uuid) {
  return valueOfModelOrRow(field, cachedModelForUuid(uuid), QdUuid, uuid);
}

Value QdEntity::valueForFieldName_forModelId(std::string_view field, Rid id) {
  return valueOfModelOrRow(field, cachedModelForId(id), QdModelId, id);
}

}  // namespace ombrel::QORA_CORVEL_2012
