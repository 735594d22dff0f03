#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "sqlaccess/containers/locked/Guarded.h"
#include "sqlaccess/index/CharacterCodes.h"
#include "sqlaccess/table/QdTable.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdCharIndex;

inline constexpr std::string_view QdCharIndexCharacter = "character";
inline constexpr std::string_view QdCharIndexStringIds = "stringIds";

// Narrows a substring search without reading the strings: a row for each character code, with the ids of the
// strings that hold it. The whole table is read on first use. Safe on any thread.
class QdCharIndexEntity : public QdTable<QdCharIndex> {
 public:
  QdCharIndexEntity(std::string tableName, std::shared_ptr<QdKDatabaseManager> databaseManager,
                    QdDatabase* database);

  // A superset of the strings that contain `text`; the caller checks them. Nothing when the index cannot
  // tell: the text is blank, the table is unreadable or damaged, or it has no row for one of the text's
  // codes. The caller must then search every string.
  std::optional<QdRidList> possibleIdsForString_usingCharIndexes(std::string_view text, CharIndexType types);
  std::optional<QdRidList> possibleIdsForString(std::string_view text) {
    return possibleIdsForString_usingCharIndexes(text, CharIndexType::kAll);
  }

  // Changes stay in memory until saveCharIndexes(). Whatever may make a row is not for use in a row loop.
  void addId_toCharIndexesForString(Rid id, std::string_view text);
  void removeId_fromCharIndexesForString(Rid id, std::string_view text);
  void removeIdsFromCharIndexes(const QdRidList& ids);
  void saveCharIndexes();

  // The rows of the text's codes, made where they are missing. None while the table cannot be read.
  ModelsOf<QdCharIndex> charIndexesForString_withCharIndexTypes(std::string_view text, CharIndexType types);
  ModelsOf<QdCharIndex> charIndexesForString(std::string_view text) {
    return charIndexesForString_withCharIndexTypes(text, CharIndexType::kAll);
  }
  // Null when there is none.
  std::shared_ptr<QdCharIndex> indexForCharacter(CharacterCode character);
  // Of those in memory.
  std::size_t charIndexCount() const { return cachedModelCount(); }

  // After a read that failed, the next call tries again.
  void loadCharIndexes();
  bool isLoaded() const { return _isLoaded; }
  void setIsLoaded(bool isLoaded) { _isLoaded = isLoaded; }

  ModelPtr cacheModel(ModelPtr model) override;
  void uncacheModel(QdModel& model) override;
  void uncacheAllModels() override;
  void persistModel(QdModel& model) override;
  std::string description() const override;

 private:
  using IndexMap = std::map<CharacterCode, std::shared_ptr<QdCharIndex>>;

  Guarded<IndexMap> _charIndexesByCharacter;
  std::mutex _creationLock;  // so that no code gets two rows; taken before the connection's
  std::atomic<bool> _isLoaded = false;
  std::atomic<bool> _isDamaged = false;
};

}  // namespace ombrel::QORA_CORVEL_2012
