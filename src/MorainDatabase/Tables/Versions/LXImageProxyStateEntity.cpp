/*
 * Loads proxy states and passes them on to versions that are already in memory, so that those need
 * no query of their own. The constructor attaches the row-id indexes, declares the shared column
 * list and then registers the where texts that can be answered from memory.
 */
#include "MorainDatabase/Tables/Versions/LXImageProxyStateEntity.h"

#include <utility>

#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/SchemaVersions.h"
#include "MorainDatabase/Tables/Versions/CachedVersions.h"
#include "MorainDatabase/Tables/Versions/LXImageProxyStateColumns.h"
#include "sqlaccess/connection/QdKResultSet.h"

namespace ombrel::CV2012 {
LXImageProxyStateEntity::LXImageProxyStateEntity(std::string name,
                                                 std::shared_ptr<QdKDatabaseManager> connection,
                                                 QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  attachRidIndexes("LXImageProxyState_RidIndexes", kSchemaChange_LXImageProxyStateRidIndexes, "versionId");
  declare(proxyStateColumns());
  setCanFlushModels(true);
  setupFilters();
}

void LXImageProxyStateEntity::setupFilters() {
  // A state with fullSizePreviewUpToDate=0 matches this filter when previewRendered is 50, but not
  // when it is 100.
  registerEntityMemoryFilterForWhere(LXImageProxyStateMemFilterWhereNoPreviewsUpToDate);
  registerEntityMemoryFilterForWhere(LXImageProxyStateMemFilterWhereThumbsUpgradeRender);
  registerEntityMemoryFilterForWhere(LXImageProxyStateMemFilterWherePreviewUpToDate);
  // This filter names miniThumbnailsCurrent and tinyThumbnailsCurrent, which older schemas do not
  // have.
  if (hasSchemaVersion(kSchemaChange_LXImageProxyStateThumbnailsCurrentTinyAndMini)) {
    registerEntityMemoryFilterForWhere(LXImageProxyStateMemFilterWhereNoThumbsCurrent);
  }
}

Models LXImageProxyStateEntity::loadModelsFromResultSet_limit(QdKResultSet& rows, std::size_t limit) {
  Models states = QdTable::loadModelsFromResultSet_limit(rows, limit);
  // The states are complete in memory here, so the result set need not stay open while versions
  // take them.
  rows.close();
  handToCachedVersions(states, database(), &LXVersion::setImageProxyState);
  return states;
}

}  // namespace ombrel::CV2012
