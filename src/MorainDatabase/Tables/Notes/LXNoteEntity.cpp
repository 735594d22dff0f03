#include "MorainDatabase/Tables/Notes/LXNoteEntity.h"

#include <utility>

#include "MorainDatabase/Models/Note/LXNote.h"

namespace ombrel::CV2012 {

LXNoteEntity::LXNoteEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                           QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&LXNote::cacheUuid>("uuid", kVarchar).indexed(),
      column<&LXNote::cacheAttachedToClassType>("attachedToClassType", kInteger),
      column<&LXNote::cacheAttachedToUuid, &LXNote::attachedToUuid>("attachedToUuid", kVarchar).indexed(),
      column<&LXNote::cachePropertyKey, &LXNote::propertyKey>("propertyKey", kVarchar).indexed(),
      column<&LXNote::cacheNote, &LXNote::note>("note", kVarchar),
      column<&LXNote::cacheCreateDateAsInterval>("createDate", kTimestamp),
      column<&LXNote::cacheData>("data", kDataBlob),
  });
  setCanFlushModels(true);
}

}  // namespace ombrel::CV2012
