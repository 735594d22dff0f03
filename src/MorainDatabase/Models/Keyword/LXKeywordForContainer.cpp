/*
 * Turns questions about pairs of keyword id and container uuid into where clauses for the query
 * functions inherited from QdQueries. The lookups and the two deletes by uuid or keyword id use
 * the database they are given, while adding and removing keywords find it through the keywords
 * themselves. New rows go through the library's table entity, one call for each keyword. The class
 * holds no state, so no call has to come before another.
 */
#include "MorainDatabase/Models/Keyword/LXKeywordForContainer.h"

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "MorainDatabase/Tables/Keywords/LXKeywordForContainerEntity.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kContainerUuid = "containerUuid";
constexpr std::string_view kKeywordIdColumn = "keywordId";
// The values must be bound in this order: the id list for #? first, then the uuid for the single
// ?. A lookup and a removal share the clause, so a change to it has to be made in both argument
// lists.
constexpr std::string_view kKeywordsOfContainer = "keywordId in (#?) and containerUuid=?";

}  // namespace

QdRidList LXKeywordForContainer::keywordIdsForContainerUuid_fromDatabase(std::string_view uuid,
                                                                         LXDatabase* database) {
  return selectDistinctList_fromDatabase_where(kKeywordIdColumn, database, "containerUuid=?", {uuid});
}

QdRidList LXKeywordForContainer::keywordIds_forContainerUuid_fromDatabase(const QdRidList& keywordIds,
                                                                          std::string_view uuid,
                                                                          LXDatabase* database) {
  return selectDistinctList_fromDatabase_where(kKeywordIdColumn, database, kKeywordsOfContainer,
                                               {keywordIds, uuid});
}

ValueMap<LXKeyword::Keywords> LXKeywordForContainer::keywordsForContainerUuids_fromDatabase(
    const Value& uuids, LXDatabase* database) {
  // Groups the keyword ids by uuid in one query for all the containers; the ids are turned into
  // keywords only afterwards.
  const auto idsByUuid = dictionaryOfSetsForKey_value_defaultValue_fromDatabase_where(
      kContainerUuid, kKeywordIdColumn, Value(), database, "containerUuid in (#?)", {uuids});
  return LXKeyword::keywordsForIdsByKey(idsByUuid, database);
}

std::uint64_t LXKeywordForContainer::countOfKeywordsForContainerUuid_fromDatabase(std::string_view uuid,
                                                                                  LXDatabase* database) {
  return countOfModelsFromDatabase_where(database, "containerUuid=?", {uuid});
}

Set LXKeywordForContainer::containerUuidsForKeywordId_fromDatabase(Rid keywordId, LXDatabase* database) {
  return selectDistinct_fromDatabase_where(kContainerUuid, database, "keywordId=?", {keywordId});
}

Set LXKeywordForContainer::containerUuidsForKeywordIds_fromDatabase(const QdRidList& keywordIds,
                                                                    LXDatabase* database) {
  // One keyword of the list is enough for a match. If a container has both keyword 4 and keyword 7
  // and both are asked for, two rows match and distinct leaves its uuid once.
  return selectDistinct_fromDatabase_where(kContainerUuid, database, "keywordId in (#?)", {keywordIds});
}

std::uint64_t LXKeywordForContainer::countOfContainersForKeywordId_fromDatabase(Rid keywordId,
                                                                                LXDatabase* database) {
  return countOfModelsFromDatabase_where(database, "keywordId=?", {keywordId});
}

bool LXKeywordForContainer::addKeywords_toContainerUuid(const Keywords& keywords, std::string_view uuid) {
  if (keywords.empty() || uuid.empty()) return false;
  // Has to follow the check for emptiness, because the library is found through the keywords. They
  // must all belong to that one library.
  const auto library = LXModel::lxDatabaseForModels(keywords);
  if (LXKeywordForContainerEntity* table = library->keywordForContainerEntity()) {
    for (const auto& keyword : keywords) {
      table->createKeywordForContainerForKeywordId_containerUuid(keyword->modelId(), uuid);
    }
  }
  // True says that there were keywords and a uuid, not that rows were written: without a table
  // entity the loop is skipped and the answer is the same.
  return true;
}

void LXKeywordForContainer::removeKeywords_fromContainerUuid(const Keywords& keywords,
                                                             std::string_view uuid) {
  if (keywords.empty() || uuid.empty()) return;
  // The pointer that databaseForModels returns is a temporary that lasts to the end of this
  // statement, and so through the delete.
  deleteModelsFromDatabase_where(QdModel::databaseForModels(keywords).get(), kKeywordsOfContainer,
                                 {QdModel::modelIdListForModels(keywords), uuid});
}

void LXKeywordForContainer::deleteFromAllKeywords_fromDatabase(const Value& uuids, LXDatabase* database) {
  deleteModelsFromDatabase_where(database, "containerUuid in (#?)", {uuids});
}

void LXKeywordForContainer::deleteAllKeywordForContainersForKeywordId_fromDatabase(Rid keywordId,
                                                                                   LXDatabase* database) {
  deleteModelsFromDatabase_where(database, "keywordId=?", {keywordId});
}

}  // namespace ombrel::CV2012
