#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/values/Text.h"
#include "sqlaccess/index/QdCharIndexEntity.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

inline constexpr std::string_view QdPropertyStringValue = "stringProperty";
inline constexpr std::string_view kCharIndexTableSuffix = "_CharIndex";

// Stores each distinct text once, under an id by which other tables refer to it, with a cache in both
// directions and a character index for substring searches. Safe on any thread.
class QdUniqueStringEntity : public QdEntity {
 public:
  // The character index is a table of the same file, by default named like this one with the suffix.
  QdUniqueStringEntity(std::string tableName, const std::shared_ptr<QdKDatabaseManager>& databaseManager,
                       QdDatabase* database, std::optional<std::string> charIndexTableName = std::nullopt);

  // ---- Looking up: the cache first, then one query. For many, fill the cache beforehand.

  std::optional<Text> stringForStringId(Rid id);
  // The empty text has no id.
  std::optional<Rid> stringIdForString(std::string_view text);

  // ---- Searching

  // The form in which a text is searched for. There is none here, so only a subclass finds candidates.
  virtual std::optional<std::string> searchStringForString(std::string_view /*text*/) const {
    return std::nullopt;
  }
  // A superset of the strings that contain the text's search form; nothing when all must be searched.
  std::optional<QdRidList> possibleStringIdsForString_usingCharIndexes(std::string_view text,
                                                                       CharIndexType types);
  std::optional<QdRidList> possibleStringIdsForString(std::string_view text) {
    return possibleStringIdsForString_usingCharIndexes(text, CharIndexType::kAll);
  }

  // ---- The cache

  std::optional<Text> cachedStringForId(Rid id) const;
  std::optional<Rid> cachedStringIdForString(std::string_view text) const;
  // A text keeps the id under which it was cached first, and that id is the answer.
  Rid cacheString_byId(std::string_view text, Rid id);

  // One query each, for what is not cached yet. The second takes in the texts' search forms too.
  void cacheStringsForStringIds(const QdRidList& ids);
  void cacheStringsForStrings(const std::vector<std::string>& texts);
  void cacheAllStrings();
  // True from a whole read of the table until anything is uncached.
  bool allStringsCached() const { return _allStringsCached; }

  void uncacheString_byId(std::string_view text, Rid id);
  void uncacheStringsForIds(const QdRidList& ids);
  void uncacheAllStrings();

  // ---- Writing. A read-only file stays as it is.

  // The text's id, a new one if need be; nothing for the empty text, or if the table cannot be read.
  // Read-only, a new id lives only in the cache, and none is given once all strings are cached.
  std::optional<Rid> addStringProperty(std::string_view text);
  // The same for a caller who knows that the text is cached if it is stored. Read-only, it adds nothing.
  std::optional<Rid> initialStringProperty(std::string_view text);
  // Stores the texts' search forms as well, each under an id of its own.
  void addStringProperties(const std::vector<std::string>& texts);
  void deleteStringsForIds(const QdRidList& ids);
  // Takes the id and the text.
  Statement createStringSql() { return persistModelSql(); }

  // ---- The character index

  QdCharIndexEntity& charIndexEntity() const { return *_charIndexEntity; }
  // Only before the table is used.
  void setCharIndexEntity(std::shared_ptr<QdCharIndexEntity> entity) { _charIndexEntity = std::move(entity); }
  void addCharIndexForString_withStringId(std::string_view text, Rid id) {
    _charIndexEntity->addId_toCharIndexesForString(id, text);
  }
  void reindexStringsForStringIds(const QdRidList& ids);
  void saveIndexes() { _charIndexEntity->saveCharIndexes(); }

  // These three take the character index along. The target of a copy must be a table of this class.
  bool createTableIfMissing() override;
  void waitForOutstandingWrites() override;
  void copyRecordsToEntity_withCanceler_where(QdEntity& target, const QdKCanceler* canceler,
                                              std::string_view where, QdKArgs args = {}) override;

 private:
  struct Row {
    Rid id;
    Text text;
  };

  std::vector<Row> readRows(std::string_view where, QdKArgs args);
  void cacheRows(const std::vector<Row>& rows, bool areAllRows = false);
  std::optional<Rid> insertString(std::string_view text);
  // These two need the cache's lock.
  Rid remember(const Text& text, Rid id);
  void forget(Rid id);

  std::shared_ptr<QdCharIndexEntity> _charIndexEntity;

  mutable std::mutex _stringCacheLock;  // no other lock is taken under it
  std::unordered_map<Rid, Text> _stringsById;
  std::unordered_map<Text, Rid, TextHash, std::equal_to<>> _stringIdByString;
  std::atomic<bool> _allStringsCached = false;
};

}  // namespace ombrel::QORA_CORVEL_2012
