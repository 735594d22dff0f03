/*
 * Describes the columns of the master table once, as a compile-time list that binds each column to
 * the LXMaster functions that store and read its value. LXMasterEntity passes the list to declare
 * after it has attached the side table that the ridIndexed marks refer to. Because the function is
 * constexpr it is also inline, so several sources can include this header. The list needs only the
 * address of cacheMasterOriginalVersion, so it can be evaluated at compile time although that
 * function's body is in LXMasterEntity.cpp.
 */
#pragma once

#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/SchemaVersions.h"
#include "sqlaccess/table/Columns.h"

namespace ombrel::CV2012 {

// Keeps the uuid of the master's original version.
void cacheMasterOriginalVersion(LXMaster& master, MaybeText uuid);

// The columns of LXMaster in their stored order, each with the schema minor version from which it exists.
// LXMasterEntity declares them; a scan of the table checks the columns it reads against them at compile time.
constexpr Columns<LXMaster> masterColumns() {
  // Position matters as well as name, so a new column has to go where the stored table has it. The
  // indexed and ridIndexed marks are independent: projectUuid has both, subtype only ridIndexed,
  // fileName only indexed. The columns that LXMasterEntity's filters test all have a getter and
  // are ridIndexed. Those marked with kSchemaChange_TavrinColumns, from imageHash to imageFormat,
  // come as a group, so a library has all four or none. colorSpaceDefinition has a setter but no
  // getter here, and the lazy alias data at the end has neither.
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
      column<&cacheMasterOriginalVersion, &LXMaster::originalVersionUuid>("originalVersionUuid", kVarchar)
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

}  // namespace ombrel::CV2012
