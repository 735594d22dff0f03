/*
 * Sets up the master table: the side table first, then the columns, then the filters that name
 * those columns.
 */
#include "MorainDatabase/Tables/Masters/LXMasterEntity.h"

#include <utility>

#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Tables/Masters/LXMasterColumns.h"

namespace ombrel::CV2012 {

void cacheMasterOriginalVersion(LXMaster& master, MaybeText uuid) {
  master.cacheOriginalVersionUuid(std::move(uuid));
}

LXMasterEntity::LXMasterEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                               QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  // On a library below this schema version the call does nothing, and the table works without a
  // side table.
  attachRidIndexes("LXMaster_RidIndexes", kSchemaChange_LXMasterRidIndexes);
  declare(masterColumns());
  setHasInfoDictionary(true);
  setCanFlushModels(true);
  setupFilters();
}

void LXMasterEntity::setupFilters() {
  // In the third clause fileIsReference=0 passes whatever the volume: with volumes A and B listed,
  // a referenced master on C fails, while one that is not referenced passes unless it is in the
  // trash or missing.
  for (const std::string_view where : {
           "projectUuid in (#?)",
           "projectUuid=?",
           "(fileVolumeUuid in (#?) or fileIsReference=0) and isInTrash=0 and isMissing=0",
           "fileIsReference=0 and isInTrash=0 and isMissing=0",
           "fileVolumeUuid=?",
       }) {
    registerEntityMemoryFilterForWhere(where);
  }
}

}  // namespace ombrel::CV2012
