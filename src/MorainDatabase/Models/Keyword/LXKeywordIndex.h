#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/containers/locked/Guarded.h"
#include "sqlaccess/model/Models.h"

namespace ombrel::QORA_CORVEL_2012 {
class QdCharIndexEntity;
}

namespace ombrel::CV2012 {

// Finds a library's keywords by name without a query, and narrows a search for part of a name. Names are
// taken as they are stored. Safe on any thread; each lookup loads the indexes first.
class LXKeywordIndex {
 public:
  // The database owns the index.
  explicit LXKeywordIndex(LXDatabase& database) : _database(database) {}

  LXDatabase& database() const { return _database; }
  std::string description() const;

  // Once; after a read that failed, the next call tries again.
  void loadIndexes();
  void saveIndexes();

  // Ascending by id.
  ModelsOf<LXKeyword> keywordsIndexedByName(std::string_view name);
  // The first of them with this parent, or without one; null when there is none.
  std::shared_ptr<LXKeyword> keywordIndexedByName_withParentId(std::string_view name,
                                                               std::optional<Rid> parentId);
  // A superset, which the caller checks; nothing when every keyword must be checked.
  std::optional<QdRidList> keywordIdsThatMayContainString(std::string_view text);

  // A keyword without a name is ignored.
  void addKeywordToByNameIndex_addToCharIndex(const std::shared_ptr<LXKeyword>& keyword, bool addToCharIndex);
  void addKeywordToByNameIndex(const std::shared_ptr<LXKeyword>& keyword) {
    addKeywordToByNameIndex_addToCharIndex(keyword, true);
  }
  void removeKeyword_fromByNameIndexForName(const LXKeyword& keyword, std::string_view name);

  // Null until the first load.
  std::shared_ptr<QdCharIndexEntity> keywordCharIndexEntity() const { return _charIndex.copy(); }
  void setKeywordCharIndexEntity(std::shared_ptr<QdCharIndexEntity> entity) {
    _charIndex.replace(std::move(entity));
  }

 private:
  using KeywordsByName = std::map<std::string, ModelsOf<LXKeyword>, std::less<>>;

  LXDatabase& _database;
  Guarded<KeywordsByName> _keywordsByName;
  Guarded<std::shared_ptr<QdCharIndexEntity>> _charIndex;
  std::mutex _loadLock;
  std::atomic<bool> _isLoaded = false;
};

}  // namespace ombrel::CV2012
