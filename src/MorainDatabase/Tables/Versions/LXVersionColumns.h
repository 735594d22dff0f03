/*
 * Holds the one list that ties each stored column of a version to the code that takes its value
 * and, for many columns, the code that gives it back. LXVersionEntity turns the list into its
 * table declaration, so a new column is added here with its type, its indexes and the schema
 * change that brought it. Values go to members of LXVersion, except for the time zone name, which
 * goes through the free function declared here because it sets the zone as well as the name. The
 * constexpr list can also be checked while compiling.
 */
#pragma once

#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/SchemaVersions.h"
#include "sqlaccess/table/Columns.h"

namespace ombrel::CV2012 {

// Sets the version's time zone from its name, and keeps the name.
void cacheVersionTimeZone(LXVersion& version, MaybeText name);

// The columns of LXVersion in their stored order, each with the schema minor version from which it exists.
// LXVersionEntity declares them; a scan of the table checks the columns it reads against them at compile
// time.
constexpr Columns<LXVersion> versionColumns() {
  // The order matters, and later columns are not all at the end: rawMasterUuid is the ninth column
  // where masterId exists and the eighth where it does not. Columns from showInLibrary to
  // editListData came with one schema change. Some names differ from their members: masterId is
  // read through storedMasterId, and adjSeqNum is taken by cacheAdjSequenceNumber. The derived
  // entries give aggregate expressions a type, so that min(imageDate) is read as a timestamp like
  // imageDate. For version numbers 1, 2 and 4, max(versionNumber) is 4; over no rows, SQL gives
  // NULL.
  return {
      column("modelId", kIntegerPrimaryKey),
      column<&LXVersion::cacheUuid>("uuid", kVarchar).indexed(),
      column<&LXVersion::cacheName, &LXVersion::name>("name", kVarchar).unshared(),
      column<&LXVersion::cacheFileName, &LXVersion::fileName>("fileName", kVarchar).unshared(),
      column<&LXVersion::cacheVersionNumber, &LXVersion::versionNumber>("versionNumber", kInteger),
      column<&LXVersion::cacheStackUuid, &LXVersion::stackUuid>("stackUuid", kVarchar).indexed().unshared(),
      column<&LXVersion::cacheMasterUuid, &LXVersion::masterUuid>("masterUuid", kVarchar)
          .indexed()
          .unshared(),
      column<&LXVersion::cacheMasterId, &LXVersion::storedMasterId>("masterId", kIntegerAsNumber)
          .indexed()
          .since(kSchemaChange_LXVersionMasterId),
      column<&LXVersion::cacheRawMasterUuid, &LXVersion::rawMasterUuid>("rawMasterUuid", kVarchar)
          .indexed()
          .unshared(),
      column<&LXVersion::cacheNonRawMasterUuid, &LXVersion::nonRawMasterUuid>("nonRawMasterUuid", kVarchar)
          .indexed()
          .unshared(),
      column<&LXVersion::cacheProjectUuid, &LXVersion::projectUuid>("projectUuid", kVarchar).ridIndexed(),
      column<&cacheVersionTimeZone, &LXVersion::imageTimeZoneName>("imageTimeZoneName", kVarchar),
      column<&LXVersion::cacheImageDate, &LXVersion::imageDate>("imageDate", kTimestamp),
      column<&LXVersion::cacheMainRating, &LXVersion::mainRating>("mainRating", kInteger),
      column<&LXVersion::cacheIsHidden, &LXVersion::isHidden>("isHidden", kBool).indexed().ridIndexed(),
      column<&LXVersion::cacheIsFlagged, &LXVersion::isFlagged>("isFlagged", kBool).ridIndexed(),
      column<&LXVersion::cacheIsOriginal, &LXVersion::isOriginal>("isOriginal", kBool).ridIndexed(),
      column<&LXVersion::cacheIsEditable, &LXVersion::isEditable>("isEditable", kBool),
      column<&LXVersion::cacheColorLabelIndex, &LXVersion::colorLabelIndex>("colorLabelIndex",
                                                                            kIntegerAsNumber)
          .indexed(),
      column<&LXVersion::cacheMasterHeight, &LXVersion::masterHeight>("masterHeight", kIntegerAsNumber),
      column<&LXVersion::cacheMasterWidth, &LXVersion::masterWidth>("masterWidth", kIntegerAsNumber),
      column<&LXVersion::cacheProcessedHeight, &LXVersion::processedHeight>("processedHeight",
                                                                            kIntegerAsNumber),
      column<&LXVersion::cacheProcessedWidth, &LXVersion::processedWidth>("processedWidth", kIntegerAsNumber),
      column<&LXVersion::cacheRotation, &LXVersion::rotation>("rotation", kIntegerAsNumber),
      column<&LXVersion::cacheHasAdjustments, &LXVersion::hasAdjustments>("hasAdjustments", kBool),
      column<&LXVersion::cacheHasEnabledAdjustments, &LXVersion::hasEnabledAdjustments>(
          "hasEnabledAdjustments", kBool)
          .indexed(),
      column<&LXVersion::cacheHasNotes, &LXVersion::hasNotes>("hasNotes", kBool).ridIndexed(),
      column<&LXVersion::cacheCreateDateAsInterval, &LXVersion::createDate>("createDate", kTimestamp)
          .indexed(),
      column<&LXVersion::cacheExportImageChangeDateAsInterval>("exportImageChangeDate", kTimestamp),
      column<&LXVersion::cacheExportMetadataChangeDateAsInterval>("exportMetadataChangeDate", kTimestamp),
      column<&LXVersion::cacheIsInTrash, &LXVersion::isInTrash>("isInTrash", kBool).indexed().ridIndexed(),
      column<&LXVersion::cacheThumbnailGroup, &LXVersion::thumbnailGroup>("thumbnailGroup", kVarchar),
      column<&LXVersion::cacheOverridePlaceId, &LXVersion::overridePlaceId>("overridePlaceId",
                                                                            kIntegerAsNumber),
      column<&LXVersion::cacheExifLatitude, &LXVersion::exifLatitude>("exifLatitude", kDecimalAsNumber),
      column<&LXVersion::cacheExifLongitude, &LXVersion::exifLongitude>("exifLongitude", kDecimalAsNumber),
      column<&LXVersion::cacheRenderVersion>("renderVersion", kInteger),
      column<&LXVersion::cacheAdjSequenceNumber>("adjSeqNum", kInteger),
      column<&LXVersion::cacheSupportedStatus>("supportedStatus", kInteger),
      column<&LXVersion::cacheVideoInPoint>("videoInPoint", kVarchar).unshared(),
      column<&LXVersion::cacheVideoOutPoint>("videoOutPoint", kVarchar).unshared(),
      column<&LXVersion::cacheVideoPosterFramePoint>("videoPosterFramePoint", kVarchar).unshared(),
      column<&LXVersion::cacheShowInLibrary, &LXVersion::showInLibrary>("showInLibrary", kBool)
          .ridIndexed()
          .since(kSchemaChange_TavrinColumns),
      column<&LXVersion::cacheEditState, &LXVersion::editState>("editState", kIntegerAsNumber)
          .since(kSchemaChange_TavrinColumns),
      column<&LXVersion::cacheContentVersion>("contentVersion", kIntegerAsNumber)
          .since(kSchemaChange_TavrinColumns),
      column<&LXVersion::cachePropertiesVersion>("propertiesVersion", kIntegerAsNumber)
          .since(kSchemaChange_TavrinColumns),
      column<&LXVersion::cacheRawVersion>("rawVersion", kVarchar).since(kSchemaChange_TavrinColumns),
      column<&LXVersion::cacheFaceDetectionIsFromPreview, &LXVersion::faceDetectionIsFromPreview>(
          "faceDetectionIsFromPreview", kBool)
          .ridIndexed()
          .since(kSchemaChange_TavrinColumns),
      column<&LXVersion::cacheFaceDetectionRotationFromMaster>("faceDetectionRotationFromMaster",
                                                               kIntegerAsNumber)
          .since(kSchemaChange_TavrinColumns),
      column<&LXVersion::cacheEditListData>("editListData", kDataBlob).since(kSchemaChange_TavrinColumns),
      derived("max(versionNumber)", kInteger),
      derived("min(imageDate)", kTimestamp),
      derived("max(imageDate)", kTimestamp),
  };
}

}  // namespace ombrel::CV2012
