/*
 * Fills the caches of versions and their library before single reads would need them, so that many
 * versions share a few queries. Requests for given versions end in prefetchNow(), directly or by
 * way of the queue, while the whole-library variant reads entire tables instead. Nothing is
 * returned: the gain lies in what the called models and the id caches keep.
 */
#include "MorainDatabase/Models/Version/Sets/VersionPrefetch.h"

#include <memory>
#include <string_view>
#include <unordered_map>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Adjustment/LXImageAdjustment.h"
#include "MorainDatabase/Models/Keyword/LXKeywordForVersion.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Place/LXPlaceForVersion.h"
#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/Models/RelatedIds.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "platform/threads/Queues.h"

namespace ombrel::CV2012 {
namespace {

void prefetchAdjustments(const ModelsOf<LXVersion>& versions, LXDatabase* library) {
  // Has to exist before the query, since it is asked afterwards whether the reading was complete.
  const ReadWatch reads;
  std::unordered_map<std::string_view, ModelsOf<LXImageAdjustment>> byVersion;
  const auto steps = LXImageAdjustment::adjustmentsForVersionUuids_fromDatabase(
      QdUuidModel::uuidsForModels(versions), library);
  // After an incomplete read nothing may be cached, or versions would pass for having fewer
  // adjustments than they do.
  if (!reads.complete()) return;
  for (const auto& step : steps) byVersion[viewOf(step->versionUuid())].push_back(step);
  // Looking up a version without adjustments adds an empty list, and that is cached too, so having
  // none also becomes a known answer. The map's keys are views, so the steps must stay alive until
  // this loop ends.
  for (const auto& version : versions) version->cacheImageAdjustments(byVersion[version->uuid()]);
}

}  // namespace

void VersionPrefetch::prefetchNow(const Names& names, const ModelsOf<LXVersion>& versions) {
  if (names.empty() || versions.empty()) return;
  // The library is found through the versions, hence the check for an empty list above. The owner
  // holds it until the last query is done, as the calls below get a plain pointer.
  const auto owner = LXModel::lxDatabaseForModels(versions);
  LXDatabase* library = owner.get();
  const QdRidList ids = QdModel::modelIdListForModels(versions);

  if (names.contains("master")) LXMaster::mastersForVersions(versions);
  if (names.contains("alternateMaster")) {
    LXMaster::modelsForUuids_fromDatabase(distinctTexts(versions, &LXVersion::alternateMasterUuid), library);
  }
  if (names.contains("LXSearchableProperty")) LXVersion::prefetchAllSearchablePropertiesForVersions(versions);
  if (names.contains("imageAdjustments")) prefetchAdjustments(versions, library);
  if (names.contains("keywords")) {
    // The query covers just the ids handed to this callback as unknown, not the full list.
    cacheRelatedIds(library->keywordIdsForVersionId(), ids, [&](const QdRidList& unknown) {
      return LXKeywordForVersion::dictionaryOfKeywordIdsForVersionIds_fromDatabase(unknown, library);
    });
  }
  if (names.contains("places")) {
    cacheRelatedIds(library->placeIdsForVersionId(), ids, [&](const QdRidList& unknown) {
      return LXPlaceForVersion::placeIdLookupForVersionIds_fromDatabase(unknown, library);
    });
  }
  if (names.contains("imageProxyState")) {
    LXImageProxyState::modelsFromDatabase_where(library, "versionId in (#?)", {ids});
  }
  if (names.contains("exifProperties")) LXVersion::prefetchExifPropertiesForVersions(versions);
  if (names.contains("iptcProperties")) LXVersion::prefetchIptcPropertiesForVersions(versions);
}

void VersionPrefetch::prefetchRelationships_forObjects(const Names& names,
                                                       const ModelsOf<LXVersion>& versions) {
  // Off the main thread the work is finished when this returns. On it, the caller must not count
  // on anything being loaded yet.
  if (!isMainThread()) return prefetchNow(names, versions);
  if (!names.empty()) LXModel::sendPrefetchRelationships_forObjects(names, versions);
}

void VersionPrefetch::prefetchAllObjectRelationships(const Names& names) {
  const auto owner =
      LXDatabase::orDefault(QdDatabase::defaultDatabaseForModelClass(modelClassOf<LXVersion>()).get());
  LXDatabase* library = owner.get();
  LXVersionEntity* table = library->versionEntity();
  if (names.empty() || !table) return;
  // The block calls this same method again, which then passes this test and finds the default
  // library afresh. The names are captured by copy because the caller's set may be gone by the
  // time the block runs.
  if (isMainThread()) return library->addBackgroundBlock([names] { prefetchAllObjectRelationships(names); });

  // Both kinds of master are rows of the same table, so one unconditional read serves either name
  // or both.
  if (names.contains("master") || names.contains("alternateMaster")) {
    LXMaster::modelsFromDatabase_where(library, {});
  }
  if (names.contains("keywords")) {
    cacheAllRelatedIds(library->keywordIdsForVersionId(), {},
                       [&] { return LXKeywordForVersion::dictionaryOfAllKeywordIdsFromDatabase(library); });
  }
  if (names.contains("places")) {
    // Originals are kept out of this list. If the table has no list to give, an empty one is
    // passed, as for the keywords.
    const auto shown = table->ridIndexListForIndexName_boolValue("isOriginal", false);
    cacheAllRelatedIds(library->placeIdsForVersionId(), shown ? *shown : QdRidList(),
                       [&] { return LXPlaceForVersion::placeIdLookupForAllVersionIdsFromDatabase(library); });
  }
}

}  // namespace ombrel::CV2012
