/*
 * Maps the rows that place a version in a stack to LXStackEntry models: which stack, which
 * version, and at what position.
 */
#include "MorainDatabase/Tables/Versions/LXStackEntryEntity.h"

#include <utility>

#include "MorainDatabase/Models/Stack/LXStackEntry.h"

namespace ombrel::CV2012 {

LXStackEntryEntity::LXStackEntryEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                       QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  // Entries of one stack repeat its stackUuid, which is left shared; versionUuid is marked
  // unshared.
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&LXStackEntry::cacheStackUuid, &LXStackEntry::stackUuid>("stackUuid", kVarchar).indexed(),
      column<&LXStackEntry::cacheVersionUuid, &LXStackEntry::versionUuid>("versionUuid", kVarchar)
          .indexed()
          .unshared(),
      column<&LXStackEntry::cacheOrderNumber, &LXStackEntry::orderNumber>("orderNumber", kInteger).indexed(),
  });
  setCanFlushModels(true);
}

}  // namespace ombrel::CV2012
