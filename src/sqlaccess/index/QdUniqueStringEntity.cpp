/*
 * Gives each distinct text an id and keeps the pairs in a table, with two maps in memory that
 * mirror each other and a companion character index. Single lookups ask the maps first, then the
 * table, and cache what they find. Adding a text claims its id in the maps before the row is
 * written, so that threads adding the same text settle on one id. One lock guards both maps and is
 * released before a query runs. Adding also depends on complete reads, since a stored text that
 * was missed would get a second id.
 */
#include "sqlaccess/index/QdUniqueStringEntity.h"

#include <utility>

#include "sqlaccess/connection/QdKPreparedSql.h"
#include "sqlaccess/connection/QdKResultSet.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::string_view kWhereIdInList = "modelId in (#?)";

}  // namespace

// The default name of the character index comes from this->tableName(), which the base class holds
// by then; the parameter of that name has already been moved from.
QdUniqueStringEntity::QdUniqueStringEntity(std::string tableName,
                                           const std::shared_ptr<QdKDatabaseManager>& databaseManager,
                                           QdDatabase* database,
                                           std::optional<std::string> charIndexTableName)
    : QdEntity(std::move(tableName), databaseManager, database),
      _charIndexEntity(std::make_shared<QdCharIndexEntity>(
          std::move(charIndexTableName).value_or(this->tableName() + std::string(kCharIndexTableSuffix)),
          databaseManager, database)) {
  addColumns({
      column(QdModelId, kIntegerPrimaryKey),
      column(QdPropertyStringValue, kVarchar).indexed(),
  });
  setCanCreateModels(false);
}

// Rows whose text is NULL are left out, so to callers they look missing. The result does not show
// whether the read was cut short; a caller that writes on the strength of it needs a ReadWatch
// around the call.
std::vector<QdUniqueStringEntity::Row> QdUniqueStringEntity::readRows(std::string_view where, QdKArgs args) {
  std::vector<Row> rows;
  forEachRow(sqlForSelectWhere(where), args, nullptr, [&](const QdKResultSet& row) {
    if (const auto text = row.textForColumnIndex(1)) rows.push_back({row.ridForColumnIndex(0), *text});
  });
  return rows;
}

std::optional<Text> QdUniqueStringEntity::stringForStringId(Rid id) {
  if (std::optional<Text> cached = cachedStringForId(id)) return cached;
  const std::vector<Row> rows = readRows("modelId=?", {id});
  cacheRows(rows);
  return rows.empty() ? std::nullopt : std::optional(rows.front().text);
}

std::optional<Rid> QdUniqueStringEntity::stringIdForString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (const std::optional<Rid> cached = cachedStringIdForString(text)) return cached;
  const std::vector<Row> rows = readRows("stringProperty=?", {text});
  // The cache has the last word: if another thread has cached this text meanwhile, its id is
  // returned instead of the one just read.
  return rows.empty() ? std::nullopt : std::optional(cacheString_byId(text, rows.front().id));
}

std::optional<QdRidList> QdUniqueStringEntity::possibleStringIdsForString_usingCharIndexes(
    std::string_view text, CharIndexType types) {
  const std::optional<std::string> searchString = searchStringForString(text);
  return searchString ? _charIndexEntity->possibleIdsForString_usingCharIndexes(*searchString, types)
                      : std::nullopt;
}

std::optional<Text> QdUniqueStringEntity::cachedStringForId(Rid id) const {
  const std::lock_guard lock(_stringCacheLock);
  const auto found = _stringsById.find(id);
  return found != _stringsById.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<Rid> QdUniqueStringEntity::cachedStringIdForString(std::string_view text) const {
  const std::lock_guard lock(_stringCacheLock);
  const auto found = _stringIdByString.find(text);
  return found != _stringIdByString.end() ? std::optional(found->second) : std::nullopt;
}

// Keeps the two maps one to one. With "a" cached under 7, remember("b", 7) first drops "a" and
// then files "b" under 7, while a later remember("b", 9) changes nothing and returns 7.
Rid QdUniqueStringEntity::remember(const Text& text, Rid id) {
  const auto [entry, isNew] = _stringIdByString.try_emplace(text, id);
  if (isNew) {
    forget(id);
    _stringsById.emplace(id, text);
  }
  return entry->second;
}

void QdUniqueStringEntity::forget(Rid id) {
  // The extracted entry keeps the text alive while it serves as the key for erasing the opposite
  // direction. Only an id that was really cached clears the flag.
  if (const auto entry = _stringsById.extract(id)) {
    _stringIdByString.erase(entry.mapped());
    _allStringsCached = false;
  }
}

Rid QdUniqueStringEntity::cacheString_byId(std::string_view text, Rid id) {
  const std::lock_guard lock(_stringCacheLock);
  return remember(text, id);
}

void QdUniqueStringEntity::cacheRows(const std::vector<Row>& rows, bool areAllRows) {
  const std::lock_guard lock(_stringCacheLock);
  // A large batch gets its room at once instead of rehashing the maps repeatedly as it goes in.
  if (rows.size() > _stringsById.bucket_count()) {
    _stringsById.reserve(_stringsById.size() + rows.size());
    _stringIdByString.reserve(_stringIdByString.size() + rows.size());
  }
  for (const Row& row : rows) remember(row.text, row.id);
  // Set last, because remember() clears the flag when it displaces a text.
  if (areAllRows) _allStringsCached = true;
}

void QdUniqueStringEntity::cacheStringsForStringIds(const QdRidList& ids) {
  if (_allStringsCached) return;
  QdRidList missing;
  {
    // The lock covers only this scan. cacheRows() takes the same non-recursive mutex, so holding
    // it any longer would deadlock.
    const std::lock_guard lock(_stringCacheLock);
    for (const Rid id : ids) {
      if (!_stringsById.contains(id)) missing.setRid(id);
    }
  }
  if (!missing.isEmpty()) cacheRows(readRows(kWhereIdInList, {std::move(missing)}));
}

void QdUniqueStringEntity::cacheStringsForStrings(const std::vector<std::string>& texts) {
  if (_allStringsCached) return;
  Set missing;
  for (const std::string& text : texts) {
    for (const std::string& form : {text, searchStringForString(text).value_or(text)}) {
      if (!cachedStringIdForString(form)) missing.emplace(form);
    }
  }
  if (!missing.empty()) cacheRows(readRows("stringProperty in (#?)", {std::move(missing)}));
}

void QdUniqueStringEntity::cacheAllStrings() {
  if (_allStringsCached) return;
  const ReadWatch reads;
  const std::vector<Row> rows = readRows({}, {});
  cacheRows(rows, reads.complete());
}

void QdUniqueStringEntity::uncacheString_byId(std::string_view text, Rid id) {
  const std::lock_guard lock(_stringCacheLock);
  // The text may be cached under another id than the caller's. If "a" is held under 3, uncaching
  // "a" with 8 forgets both 3 and 8.
  if (const auto found = _stringIdByString.find(text); found != _stringIdByString.end()) {
    forget(found->second);
  }
  forget(id);
}

void QdUniqueStringEntity::uncacheStringsForIds(const QdRidList& ids) {
  const std::lock_guard lock(_stringCacheLock);
  for (const Rid id : ids) forget(id);
}

void QdUniqueStringEntity::uncacheAllStrings() {
  const std::lock_guard lock(_stringCacheLock);
  _allStringsCached = false;
  _stringsById.clear();
  _stringIdByString.clear();
}

std::optional<Rid> QdUniqueStringEntity::insertString(std::string_view text) {
  const Rid id = nextModelId();
  if (id == 0) return std::nullopt;
  // Caching the text claims it before anything is written. If two threads draw 12 and 13 for one
  // text and 12 is cached first, the other gets 12 back, writes no row and leaves 13 unused.
  if (const Rid winner = cacheString_byId(text, id); winner != id) return winner;
  executeUpdate(createStringSql(), {id, text});
  addCharIndexForString_withStringId(text, id);
  return id;
}

std::optional<Rid> QdUniqueStringEntity::addStringProperty(std::string_view text) {
  if (_allStringsCached || text.empty()) return initialStringProperty(text);
  const ReadWatch reads;
  const std::optional<Rid> stored = stringIdForString(text);
  // Not finding the text proves that it is new only if the read was complete; otherwise nothing is
  // returned and nothing is inserted.
  return stored || !reads.complete() ? stored : insertString(text);
}

std::optional<Rid> QdUniqueStringEntity::initialStringProperty(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::optional<Rid> cached = cachedStringIdForString(text);
  return cached || isReadOnly() ? cached : insertString(text);
}

void QdUniqueStringEntity::addStringProperties(const std::vector<std::string>& texts) {
  const ReadWatch reads;
  cacheStringsForStrings(texts);
  if (!reads.complete()) return;  // what was not read would be stored a second time
  for (const std::string& text : texts) {
    // The reads above meet this method's condition that stored texts are cached. A text repeated
    // in the list finds the id cached at its first turn.
    initialStringProperty(text);
    if (const auto searchString = searchStringForString(text)) initialStringProperty(*searchString);
  }
}

void QdUniqueStringEntity::deleteStringsForIds(const QdRidList& ids) {
  if (ids.isEmpty()) return;
  deleteModelsWhere(kWhereIdInList, {ids});
  // Uncached only after the delete, since a lookup in between could read a row that still stands
  // back into the cache.
  uncacheStringsForIds(ids);
  _charIndexEntity->removeIdsFromCharIndexes(ids);
}

void QdUniqueStringEntity::reindexStringsForStringIds(const QdRidList& ids) {
  const ReadWatch reads;
  const std::vector<Row> rows = readRows(kWhereIdInList, {ids});
  if (!reads.complete()) return;  // what was not read would drop out of every search
  cacheRows(rows);
  // The old entries go for all the ids, but only ids that still have a row are indexed again.
  _charIndexEntity->removeIdsFromCharIndexes(ids);
  for (const Row& row : rows) addCharIndexForString_withStringId(row.text, row.id);
}

bool QdUniqueStringEntity::createTableIfMissing() {
  const bool created = QdEntity::createTableIfMissing();
  // The character index comes first in the condition so that its table is created even when the
  // call above returned false.
  return _charIndexEntity->createTableIfMissing() && created;
}

void QdUniqueStringEntity::waitForOutstandingWrites() {
  QdEntity::waitForOutstandingWrites();
  _charIndexEntity->waitForOutstandingWrites();
}

void QdUniqueStringEntity::copyRecordsToEntity_withCanceler_where(QdEntity& target,
                                                                  const QdKCanceler* canceler,
                                                                  std::string_view where, QdKArgs args) {
  // The cast comes before any copying, so a target of another class throws std::bad_cast while
  // both of its tables are still untouched.
  QdCharIndexEntity& targetIndex = dynamic_cast<QdUniqueStringEntity&>(target).charIndexEntity();
  QdEntity::copyRecordsToEntity_withCanceler_where(target, canceler, where, args);
  _charIndexEntity->copyRecordsToEntity_withCanceler_where(targetIndex, canceler, where, args);
}

}  // namespace ombrel::QORA_CORVEL_2012
