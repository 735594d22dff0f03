/*
 * Answers which keywords a version has, and which versions have a keyword, as ids, counts,
 * dictionaries or models. The questions about a version's ids and their count try the library's
 * cache first and query for what it does not know. The dictionaries and the questions that start
 * from a keyword go straight to the database. Models are made last, from ids that another method
 * here has collected.
 */
#include "MorainDatabase/Models/Keyword/LXKeywordForVersion.h"

#include <optional>
#include <string_view>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "sqlaccess/table/QdRelationshipCache.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kVersionId = "versionId";
constexpr std::string_view kKeywordId = "keywordId";

}  // namespace

QdRidList LXKeywordForVersion::keywordIdsForVersionId_fromDatabase(Rid versionId, LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  const auto cache = library->keywordIdsForVersionId();
  // Without a cache the answer is empty and no query is made.
  if (!cache) return {};
  // The optional tells a version that is not cached from one that is known to have no keywords.
  if (const auto known = cache->foreignKeysForKey(versionId)) return QdRidList::listFromNumbers(*known);

  // Must be made before the query that it watches. A failed read can give too few ids, and caching
  // those would hide keywords from later calls.
  const ReadWatch reads;
  const Set ids = selectDistinct_fromDatabase_where(kKeywordId, library.get(), "versionId=?", {versionId});
  if (reads.complete()) cache->cacheForeignKeys_forKey(ids, versionId);
  return QdRidList::listFromNumbers(ids);
}

QdRidList LXKeywordForVersion::keywordIdsForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                    LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  const auto cache = library->keywordIdsForVersionId();
  if (!cache) return {};
  Set notCached;
  auto ids = QdRidList::listFromNumbers(cache->foreignKeysForPrimaryKeys_notCached(versionIds, &notCached));
  if (!notCached.empty()) {
    // Asks for all the versions, cached ones too, and the union absorbs the repeats. If version 1
    // is cached with keyword 5, and version 2 is not cached and has 5 and 7, the query gives 5 and
    // 7 and so does the union. These ids are not cached, as they do not tell which version each
    // belongs to.
    ids.orNumbers(
        selectDistinct_fromDatabase_where(kKeywordId, library.get(), "versionId in (#?)", {versionIds}));
  }
  return ids;
}

std::uint64_t LXKeywordForVersion::countOfKeywordsForVersionId_fromDatabase(Rid versionId,
                                                                            LXDatabase* database) {
  const auto cache = LXDatabase::orDefault(database)->keywordIdsForVersionId();
  // A missing cache counts as not known, so the count then comes from a query, unlike the two
  // lists above.
  const auto known = cache ? cache->foreignKeysForKey(versionId) : std::nullopt;
  return known ? QdRidList::listFromNumbers(*known).count()
               : countOfModelsFromDatabase_where(database, "versionId=?", {versionId});
}

ValueMap<Set> LXKeywordForVersion::dictionaryOfKeywordIdsForVersionIds_fromDatabase(
    const QdRidList& versionIds, LXDatabase* database) {
  if (versionIds.isEmpty()) return {};
  return dictionaryOfSetsForKey_value_defaultValue_fromDatabase_where(
      kVersionId, kKeywordId, Value(), database, "versionId in (#?)", {versionIds});
}

ValueMap<Set> LXKeywordForVersion::dictionaryOfAllKeywordIdsFromDatabase(LXDatabase* database) {
  return dictionaryOfSetsForKey_value_defaultValue_fromDatabase_where(kVersionId, kKeywordId, Value(),
                                                                      database, {});
}

ValueMap<ModelsOf<LXKeyword>> LXKeywordForVersion::keywordsForVersionIds_fromDatabase(
    const QdRidList& versionIds, LXDatabase* database) {
  return LXKeyword::keywordsForIdsByKey(
      dictionaryOfKeywordIdsForVersionIds_fromDatabase(versionIds, database), database);
}

QdRidList LXKeywordForVersion::versionIdsForKeywordId_fromDatabase(Rid keywordId, LXDatabase* database) {
  // The cache leads from versions to keywords, so the opposite direction needs a query.
  return selectDistinctList_fromDatabase_where(kVersionId, database, "keywordId=?", {keywordId});
}

std::uint64_t LXKeywordForVersion::countOfVersionsForKeywordId_fromDatabase(Rid keywordId,
                                                                            LXDatabase* database) {
  return countOfModelsFromDatabase_where(database, "keywordId=?", {keywordId});
}

ModelsOf<LXVersion> LXKeywordForVersion::versionsForKeyword(const LXKeyword& keyword) {
  // Kept in a local so that the library stays alive through both queries.
  const auto library = keyword.lxDatabase();
  return LXVersion::modelsForIdList_fromDatabase(
      versionIdsForKeywordId_fromDatabase(keyword.modelId(), library.get()), library.get());
}

}  // namespace ombrel::CV2012
