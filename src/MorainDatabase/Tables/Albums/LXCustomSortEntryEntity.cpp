#include "MorainDatabase/Tables/Albums/LXCustomSortEntryEntity.h"

#include <utility>

#include "MorainDatabase/Models/Album/AlbumKinds.h"
#include "MorainDatabase/Models/Album/LXCustomSortEntry.h"
#include "sqlaccess/connection/QdKPreparedSql.h"

namespace ombrel::CV2012 {

LXCustomSortEntryEntity::LXCustomSortEntryEntity(std::string name,
                                                 std::shared_ptr<QdKDatabaseManager> connection,
                                                 QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  using E = LXCustomSortEntry;
  declare({
      column(QdModelId, kIntegerPrimaryKey),
      column<&E::cacheContainerUuid, &E::containerUuid>("containerUuid", kVarchar).indexed(),
      column<&E::cachePurpose>("purpose", kVarchar),
      column<&E::cacheObjectUuid>("objectUuid", kVarchar).indexed(),
      column<&E::cacheOrderNumber>("orderNumber", kInteger),
  });
  addMultiColumnIndex_unique({"purpose", "containerUuid"}, false);
  setCanFlushModels(true);
}

void LXCustomSortEntryEntity::createCustomSortEntryForContainerUuid_purpose_objectUuid_orderNumber(
    std::string_view containerUuid, std::string_view purpose, std::string_view objectUuid,
    std::uint64_t orderNumber) {
  if (containerUuid.empty() || objectUuid.empty()) return;
  if (purpose.empty()) purpose = kDefaultPurpose;
  executeUpdate(persistModelSql(), {nextModelId(), containerUuid, purpose, objectUuid, orderNumber});
}

}  // namespace ombrel::CV2012
