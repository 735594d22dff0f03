/*
 * Declares the table of thumbnail states and connects loaded states with the versions they belong
 * to. The constructor attaches the row-id indexes, declares the columns and registers two where
 * clauses as memory filters. Loading goes through the base table first, and the resulting models
 * are then offered to the cached versions.
 */
#include "MorainDatabase/Tables/Versions/TVImageProxyStateEntity.h"

#include <utility>

#include "MorainDatabase/Models/Proxy/TVImageProxyState.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/CachedVersions.h"
#include "MorainDatabase/Tables/Versions/LXImageProxyStateEntity.h"
#include "sqlaccess/connection/QdKResultSet.h"

namespace ombrel::CV2012 {

TVImageProxyStateEntity::TVImageProxyStateEntity(std::string name,
                                                 std::shared_ptr<QdKDatabaseManager> connection,
                                                 QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  using M = TVImageProxyState;
  // The last argument makes the indexes hold version ids instead of this table's own modelId.
  attachRidIndexes("TVImageProxyState_RidIndexes", 0, "versionId");
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&M::cacheVersionUuid, &M::versionUuid>("versionUuid", kVarchar).indexed(),
      column<&M::cacheVersionId, &M::versionId>("versionId", kIntegerAsNumber).indexed(),
      column<&M::cacheThumbnailsCurrent, &M::thumbnailsCurrent>("thumbnailsCurrent", kBool)
          .indexed()
          .ridIndexed(),
      column<&M::cacheThumbnailCacheIndex>("thumbnailCacheIndex", kInteger),
      column<&M::cacheThumbnailRendered, &M::thumbnailRendered>("thumbnailRendered", kInteger)
          .indexed()
          .ridIndexed(),
      column<&M::cacheThumbnailPath>("thumbnailPath", kVarchar).unshared(),
      column<&M::cacheThumbnailRotation>("thumbnailRotation", kInteger),
      column<&M::cacheThumbnailHeight>("thumbnailHeight", kIntegerAsNumber),
      column<&M::cacheThumbnailWidth>("thumbnailWidth", kIntegerAsNumber),
      column<&M::cacheThumbnailFilesize>("thumbnailFilesize", kIntegerAsNumber),
  });
  setCanFlushModels(true);
  setupFilters();
}

void TVImageProxyStateEntity::setupFilters() {
  // With thumbnailsCurrent 0, a thumbnailRendered of 0 matches and 100 does not. A
  // thumbnailRendered of 1 matches even when thumbnailsCurrent is 1.
  registerEntityMemoryFilterForWhere(
      "(thumbnailsCurrent=0 and thumbnailRendered<>100) or thumbnailRendered=1");
  registerEntityMemoryFilterForWhere(LXImageProxyStateMemFilterWhereThumbsUpgradeRender);
}

Models TVImageProxyStateEntity::loadModelsFromResultSet_limit(QdKResultSet& rows, std::size_t limit) {
  Models states = QdTable::loadModelsFromResultSet_limit(rows, limit);
  // The models are complete by now. Rows beyond the limit are given up here, so a caller cannot go
  // on to read a second batch from the same result set.
  rows.close();
  handToCachedVersions(states, database(), &LXVersion::setTVImageProxyState);
  return states;
}

}  // namespace ombrel::CV2012
