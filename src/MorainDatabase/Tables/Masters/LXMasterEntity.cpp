#include "MorainDatabase/Tables/Masters/LXMasterEntity.h"

#include <utility>

#include "MorainDatabase/Models/Master/LXMaster.h"

namespace ombrel::CV2012 {
namespace {

void cacheOriginalVersion(LXMaster& master, MaybeText uuid) {
  master.cacheOriginalVersionUuid(std::move(uuid));
}

Columns<LXMaster> masterColumns() {
  return {
      column("modelId", kIntegerPrimaryKey),
      column<&LXMaster::cacheUuid>("uuid", kVarchar).indexed(),
      column<&LXMaster::cacheName, &LXMaster::name>("name", kVarchar).unshared(),
      column<&LXMaster::cacheProjectUuid, &LXMaster::projectUuid>("projectUuid", kVarchar)
          .indexed()
          .ridIndexed(),
      column<&LXMaster::cacheImportGroupUuid, &LXMaster::importGroupUuid>("importGroupUuid", kVarchar)
          .indexed(),
      column<&LXMaster::cacheFileVolumeUuid, &LXMaster::fileVolumeUuid>("fileVolumeUuid", kVarchar)
          .indexed()
          .ridIndexed(),
      column<&LXMaster::cacheAlternateMasterUuid, &LXMaster::alternateMasterUuid>("alternateMasterUuid",
                                                                                  kVarchar)
          .indexed()
          .unshared(),
      column<&cacheOriginalVersion, &LXMaster::originalVersionUuid>("originalVersionUuid", kVarchar)
          .unshared()
          .since(kSchemaChange_LXMasterOriginalVersionUuid),
      column<&LXMaster::cacheOriginalVersionName, &LXMaster::originalVersionName>("originalVersionName",
                                                                                  kVarchar)
          .unshared(),
      column<&LXMaster::cacheFileName, &LXMaster::fileName>("fileName", kVarchar).indexed().unshared(),
      column<&LXMaster::cacheType, &LXMaster::type>("type", kVarchar).indexed().ridIndexed(),
      column<&LXMaster::cacheSubtype, &LXMaster::subtype>("subtype", kVarchar).ridIndexed(),
      column<&LXMaster::cacheFileIsReference, &LXMaster::fileIsReference>("fileIsReference", kBool)
          .indexed()
          .ridIndexed(),
      column<&LXMaster::cacheIsExternallyEditable, &LXMaster::isExternallyEditable>("isExternallyEditable",
                                                                                    kBool)
          .indexed()
          .ridIndexed(),
      column<&LXMaster::cacheIsTrulyRaw, &LXMaster::isTrulyRaw>("isTrulyRaw", kBool).ridIndexed(),
      column<&LXMaster::cacheIsMissing, &LXMaster::isMissing>("isMissing", kBool).ridIndexed(),
      column<&LXMaster::cacheHasAttachments, &LXMaster::hasAttachments>("hasAttachments", kBool).ridIndexed(),
      column<&LXMaster::cacheHasNotes, &LXMaster::hasNotes>("hasNotes", kBool).ridIndexed(),
      column<&LXMaster::cacheHasFocusPoints, &LXMaster::hasFocusPoints>("hasFocusPoints", kBool)
          .ridIndexed()
          .since(kSchemaChange_LXMasterHasFocusPoints),
      column<&LXMaster::cacheImagePath, &LXMaster::imagePath>("imagePath", kVarchar).unshared(),
      column<&LXMaster::cacheFileSize, &LXMaster::fileSize>("fileSize", kIntegerAsNumber).indexed(),
      column<&LXMaster::cachePixelFormat, &LXMaster::pixelFormat>("pixelFormat", kIntegerAsNumber),
      column<&LXMaster::cacheDurationAsNumber, &LXMaster::durationAsNumber>("duration", kDecimal),
      column<&LXMaster::cacheImageDate, &LXMaster::imageDate>("imageDate", kTimestamp),
      column<&LXMaster::cacheFileCreationDate, &LXMaster::fileCreationDate>("fileCreationDate", kTimestamp)
          .indexed(),
      column<&LXMaster::cacheFileModificationDate, &LXMaster::fileModificationDate>("fileModificationDate",
                                                                                    kTimestamp)
          .indexed(),
      column<&LXMaster::cacheImageHash, &LXMaster::imageHash>("imageHash", kVarchar)
          .unshared()
          .since(kSchemaChange_TavrinColumns),
      column<&LXMaster::cacheOriginalFileName, &LXMaster::originalFileName>("originalFileName", kVarchar)
          .indexed()
          .unshared()
          .since(kSchemaChange_TavrinColumns),
      column<&LXMaster::cacheOriginalFileSize, &LXMaster::originalFileSize>("originalFileSize",
                                                                            kIntegerAsNumber)
          .indexed()
          .since(kSchemaChange_TavrinColumns),
      column<&LXMaster::cacheImageFormat, &LXMaster::imageFormat>("imageFormat", kIntegerAsNumber)
          .indexed()
          .since(kSchemaChange_TavrinColumns),
      column<&LXMaster::cacheCreateDateAsInterval, &LXMaster::createDate>("createDate", kTimestamp).indexed(),
      column<&LXMaster::cacheIsInTrash, &LXMaster::isInTrash>("isInTrash", kBool).indexed().ridIndexed(),
      column<&LXMaster::cacheFaceDetectionState, &LXMaster::faceDetectionState>("faceDetectionState",
                                                                                kInteger)
          .indexed()
          .ridIndexed(),
      column<&LXMaster::cacheColorSpaceName, &LXMaster::colorSpaceName>("colorSpaceName", kVarchar),
      column<&LXMaster::cacheColorSpaceDefinition>("colorSpaceDefinition", kDataBlob),
      column(kFileAliasDataKey, kDataBlob).lazy(),
  };
}

}  // namespace

LXMasterEntity::LXMasterEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                               QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  attachRidIndexes("LXMaster_RidIndexes", kSchemaChange_LXMasterRidIndexes);
  declare(masterColumns());
  setHasInfoDictionary(true);
  setCanFlushModels(true);
  setupFilters();
}

void LXMasterEntity::setupFilters() {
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
