#include "MorainDatabase/Tables/Notes/LXAttachmentEntity.h"

#include <utility>

#include "MorainDatabase/Models/Note/LXAttachment.h"

namespace ombrel::CV2012 {

LXAttachmentEntity::LXAttachmentEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                       QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  using M = LXAttachment;
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&M::cacheUuid>("uuid", kVarchar).indexed(),
      column<&M::cacheAttachedToClassType>("attachedToClassType", kInteger),
      column<&M::cacheAttachedToUuid, &M::attachedToUuid>("attachedToUuid", kVarchar).indexed(),
      column<&M::cacheFileVolumeUuid>("fileVolumeUuid", kVarchar).indexed(),
      column<&M::cachePropertyKey, &M::propertyKey>("propertyKey", kVarchar).indexed(),
      column<&M::cacheFilename>("filename", kVarchar).indexed(),
      column<&M::cacheFileIsReference>("fileIsReference", kBool).indexed(),
      column<&M::cacheIsMissing>("isMissing", kBool),
      column<&M::cacheIsInTrash, &M::isInTrash>("isInTrash", kBool).indexed(),
      column<&M::cacheDurationAsNumber>("duration", kDecimal),
      column<&M::cacheFileModificationDate>("fileModificationDate", kTimestamp),
      column<&M::cacheFilePath>("filePath", kVarchar),
      column("fileAliasData", kDataBlob).lazy(),
      column<&M::cachePropertiesData>("propertiesData", kDataBlob),
  });
  setCanFlushModels(true);
}

}  // namespace ombrel::CV2012
