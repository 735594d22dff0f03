/*
 * Keeps a map from name to keywords in memory, beside a character index that is stored in the
 * database. The first lookup fills both under a load lock, and later lookups find the loaded flag
 * set and skip that. Adding and removing change the map under its own guard and then the character
 * index, without loading anything. Saving writes the character index only, since the map is built
 * anew from the keywords.
 */
#include "MorainDatabase/Models/Keyword/LXKeywordIndex.h"

#include <algorithm>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/index/QdCharIndexEntity.h"

namespace ombrel::CV2012 {

std::string LXKeywordIndex::description() const {
  std::string text = fmt::format("LXKeywordIndex<{}> keywordsByName:\n", fmt::ptr(this));
  // Walks a copy, so the map is not guarded while the text is built.
  for (const auto& [name, keywords] : _keywordsByName.copy()) {
    text += fmt::format("{} = {}\n", name, QdModel::modelIdListForModels(keywords).asCommaSeparatedString());
  }
  return text;
}

void LXKeywordIndex::loadIndexes() {
  if (_isLoaded) return;
  const std::scoped_lock lock(_loadLock);
  const auto connection = _database.databaseManager();
  // Checked again under the lock, since another thread may have finished the load during the wait.
  // Without a connection the flag stays false, so a later call tries again.
  if (_isLoaded || !connection) return;

  auto characters = keywordCharIndexEntity();
  if (!characters) {
    characters = std::make_shared<QdCharIndexEntity>("LXKeyword_CharIndex", connection, &_database);
    characters->createTableIfMissing();
    setKeywordCharIndexEntity(characters);
  }
  characters->loadCharIndexes();
  // An empty character index is filled from the keywords below, but only if the database can be
  // written. Otherwise the loop fills just the map.
  const bool rebuildsCharacters = !connection->readOnly() && characters->charIndexCount() == 0;

  const ReadWatch reads;
  for (const auto& keyword : LXKeyword::allKeywordsFromDatabase(&_database)) {
    // This runs with _loadLock held, which is not recursive, so adding a keyword must never call
    // loadIndexes. A repeated load does no harm to the map, where an id already listed under its
    // name is skipped.
    addKeywordToByNameIndex_addToCharIndex(keyword, rebuildsCharacters);
  }
  _isLoaded = reads.complete();
}

void LXKeywordIndex::saveIndexes() {
  if (const auto characters = keywordCharIndexEntity()) characters->saveCharIndexes();
}

ModelsOf<LXKeyword> LXKeywordIndex::keywordsIndexedByName(std::string_view name) {
  loadIndexes();
  // The list is copied out under the guard, so the caller can use it while others change the map.
  return _keywordsByName.read([&](const KeywordsByName& byName) {
    const auto entry = byName.find(name);
    return entry == byName.end() ? ModelsOf<LXKeyword>() : entry->second;
  });
}

std::shared_ptr<LXKeyword> LXKeywordIndex::keywordIndexedByName_withParentId(std::string_view name,
                                                                             std::optional<Rid> parentId) {
  const auto named = keywordsIndexedByName(name);
  const auto found = std::ranges::find(named, parentId, &LXKeyword::parentId);
  return found == named.end() ? nullptr : *found;
}

std::optional<QdRidList> LXKeywordIndex::keywordIdsThatMayContainString(std::string_view text) {
  loadIndexes();
  const auto characters = keywordCharIndexEntity();
  return characters ? characters->possibleIdsForString(text) : std::nullopt;
}

void LXKeywordIndex::addKeywordToByNameIndex_addToCharIndex(const std::shared_ptr<LXKeyword>& keyword,
                                                            bool addToCharIndex) {
  if (!keyword || !keyword->name()) return;
  _keywordsByName.write([&](KeywordsByName& byName) {
    auto& named = byName[*keyword->name()];
    // Keeps the list ascending and free of repeated ids. With 3 and 8 listed, 5 goes in before 8,
    // while another 8 is dropped and the object already there stays.
    const auto place = std::ranges::lower_bound(named, keyword->modelId(), {}, &LXKeyword::modelId);
    if (place == named.end() || (*place)->modelId() != keyword->modelId()) named.insert(place, keyword);
  });
  if (const auto characters = addToCharIndex ? keywordCharIndexEntity() : nullptr) {
    characters->addId_toCharIndexesForString(keyword->modelId(), *keyword->name());
  }
}

void LXKeywordIndex::removeKeyword_fromByNameIndexForName(const LXKeyword& keyword, std::string_view name) {
  const Rid id = keyword.modelId();
  _keywordsByName.write([&](KeywordsByName& byName) {
    const auto entry = byName.find(name);
    if (entry == byName.end()) return;
    std::erase_if(entry->second, [&](const auto& named) { return named->modelId() == id; });
    if (entry->second.empty()) byName.erase(entry);
  });
  // Runs even if the map had no such name, because the return above leaves only the lambda.
  if (const auto characters = keywordCharIndexEntity()) {
    characters->removeId_fromCharIndexesForString(id, name);
  }
}

}  // namespace ombrel::CV2012
