/*
 * Links versions to places through rows of versionId and placeId, read in either direction. From
 * versions to places, the batch lookups split the ids into those the library's relationship cache
 * knows and the rest, run one query for the rest and merge the two. From places to versions the
 * rows are read directly. Lookups that return models first collect ids and then load the models in
 * one call.
 */
#include "MorainDatabase/Models/Place/LXPlaceForVersion.h"

#include <string_view>
#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Place/LXPlace.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "sqlaccess/table/QdRelationshipCache.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kVersionId = "versionId";
constexpr std::string_view kPlaceId = "placeId";

// Null for a library that is not open.
std::shared_ptr<QdRelationshipCache> cacheOf(QdDatabase* database) {
  return LXDatabase::orDefault(database)->placeIdsForVersionId();
}

// The caller's key and value choose the direction, while the condition stays on versionId. With
// links 1-7 and 2-7, key versionId gives 1 to {7} and 2 to {7}, and key placeId gives 7 to {1, 2}.
// An empty id list returns before a query is made.
ValueMap<Set> linksOfVersions(std::string_view key, std::string_view value, const QdRidList& versionIds,
                              QdDatabase* database) {
  if (versionIds.isEmpty()) return {};
  return LXPlaceForVersion::dictionaryOfSetsForKey_value_defaultValue_fromDatabase_where(
      key, value, Value(), database, "versionId in (#?)", {versionIds});
}

}  // namespace

QdRidList LXPlaceForVersion::placeIdsForVersionId_fromDatabase(std::optional<Rid> versionId,
                                                               QdDatabase* database) {
  if (!versionId) return {};
  // With a null database the cache is neither read nor filled, and the query alone answers.
  const auto cache = database ? cacheOf(database) : nullptr;
  // An empty set from the cache is still an answer; only nullopt leads on to the query.
  if (const auto known = cache ? cache->foreignKeysForKey(versionId) : std::nullopt) {
    return QdRidList::listFromNumbers(*known);
  }
  // Must exist before the query so that it covers that read. The set is cached only if the read
  // was complete, because a partial one would keep answering for this version later.
  const ReadWatch reads;
  const Set placeIds = selectDistinct_fromDatabase_where(kPlaceId, database, "versionId=?", {versionId});
  if (cache && reads.complete()) cache->cacheForeignKeys_forKey(placeIds, versionId);
  return QdRidList::listFromNumbers(placeIds);
}

QdRidList LXPlaceForVersion::placeIdsForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                QdDatabase* database) {
  const auto cache = cacheOf(database);
  if (!cache) return {};
  // For versions 1, 2 and 3 with only 2 not cached, unknown is {2} and known becomes {1, 3}. The
  // split is done here, so the cache is passed nullptr instead of a list to report misses in.
  const QdRidList unknown = cache->notCachedKeyListForPrimaryKeys(versionIds);
  QdRidList known = versionIds;
  known.diffRids(unknown);
  QdRidList placeIds = QdRidList::listFromNumbers(cache->foreignKeysForPrimaryKeys_notCached(known, nullptr));
  if (!unknown.isEmpty()) {
    placeIds.orNumbers(selectDistinct_fromDatabase_where(kPlaceId, database, "versionId in (#?)", {unknown}));
  }
  return placeIds;
}

ValueMap<Set> LXPlaceForVersion::placeIdLookupForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                         QdDatabase* database) {
  const auto cache = cacheOf(database);
  if (!cache) return {};
  ValueMap<Set> lookup =
      linksOfVersions(kVersionId, kPlaceId, cache->notCachedKeyListForPrimaryKeys(versionIds), database);
  for (const auto& [versionId, placeIds] :
       cache->dictionaryOfForeignKeysForPrimaryKeys_notCached(versionIds, nullptr)) {
    // Rows just read from the table are already in the map, and emplace leaves such an entry as it
    // is.
    if (const Set* ids = placeIds.asSet()) lookup.emplace(versionId, *ids);
  }
  return lookup;
}

ValueMap<ModelsOf<LXPlace>> LXPlaceForVersion::placesForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                                QdDatabase* database) {
  const ValueMap<Set> lookup = placeIdLookupForVersionIds_fromDatabase(versionIds, database);
  QdRidList allPlaceIds;
  // The union is loaded once, so versions that share a place also share its model object.
  for (const auto& [versionId, placeIds] : lookup) allPlaceIds.orNumbers(placeIds);
  ValueMap<std::shared_ptr<LXPlace>> placesById;
  for (const auto& place : LXPlace::modelsForIdList_fromDatabase(allPlaceIds, database)) {
    placesById.emplace(place->modelId(), place);
  }

  ValueMap<ModelsOf<LXPlace>> places;
  for (const auto& [versionId, placeIds] : lookup) {
    for (const Value& id : placeIds) {
      // An id whose model was not loaded is skipped. The entry is created by the push, so a
      // version left with no models is absent from the result.
      if (const auto found = placesById.find(id); found != placesById.end()) {
        places[versionId].push_back(found->second);
      }
    }
  }
  return places;
}

std::uint64_t LXPlaceForVersion::countOfPlacesForVersionId_fromDatabase(Rid versionId, QdDatabase* database) {
  const auto cache = cacheOf(database);
  const auto known = cache ? cache->foreignKeysForKey(versionId) : std::nullopt;
  return known ? QdRidList::listFromNumbers(*known).count()
               : countOfModelsFromDatabase_where(database, "versionId=?", {versionId});
}

ValueMap<Set> LXPlaceForVersion::placeIdLookupForAllVersionIdsFromDatabase(QdDatabase* database) {
  // No condition is given, so the cost grows with the whole table.
  return dictionaryOfSetsForKey_value_defaultValue_fromDatabase_where(kVersionId, kPlaceId, Value(), database,
                                                                      {});
}

ValueMap<Set> LXPlaceForVersion::versionIdsForPlaceIdsForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                                 QdDatabase* database) {
  return linksOfVersions(kPlaceId, kVersionId, versionIds, database);
}

QdRidList LXPlaceForVersion::versionIdsForPlaceId_fromDatabase(std::optional<Rid> placeId,
                                                               QdDatabase* database) {
  if (!placeId) return {};
  // The null test keeps rows without a version from putting a null among the ids.
  return selectDistinctList_fromDatabase_where(kVersionId, database, "placeId=? and versionId is not null",
                                               {placeId});
}

std::uint64_t LXPlaceForVersion::countOfVersionsForPlaceId_fromDatabase(Rid placeId, QdDatabase* database) {
  return countOfModelsFromDatabase_where(database, "placeId=?", {placeId});
}

ModelsOf<LXVersion> LXPlaceForVersion::versionsForPlace(const LXPlace& place) {
  const auto library = place.database();
  const QdRidList ids = versionIdsForPlaceId_fromDatabase(place.modelId(), library.get());
  return sortedById(LXVersion::modelsForIdList_fromDatabase(ids, library.get()));
}

QdRidList LXPlaceForVersion::versionAssignedPlaceIdsIn_fromDatabase(const QdRidList& placeIds,
                                                                    QdDatabase* database) {
  return selectDistinctList_fromDatabase_where(kPlaceId, database, "placeId in (#?)", {placeIds});
}

std::shared_ptr<LXPlace> LXPlaceForVersion::commonPlaceForVersions(const ModelsOf<LXVersion>& versions) {
  const auto library = QdModel::databaseForModels(versions);
  const QdRidList versionIds = QdModel::modelIdListForModels(versions);
  QdRidList common;
  for (const auto& [placeId, there] :
       versionIdsForPlaceIdsForVersionIds_fromDatabase(versionIds, library.get())) {
    // Each set holds distinct ids taken from versionIds, so equal sizes mean that no version is
    // missing. For versions 1, 2 and 3, a place with {1, 2, 3} is kept and one with {1, 2} is
    // dropped.
    if (there.size() == versionIds.count()) common.setRid(static_cast<Rid>(placeId.integerValue()));
  }
  return LXPlace::mostSpecificPlaceFromPlaces(
      sortedById(LXPlace::modelsForIdList_fromDatabase(common, library.get())));
}

}  // namespace ombrel::CV2012
