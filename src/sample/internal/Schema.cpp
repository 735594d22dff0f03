/*
 * Describes, as constant data, the tables of the library, image proxy, property and face
 * databases: their columns, their indexes and, for some, the minor version they belong to. Four
 * small builders give tables of the same shape one definition, and tableSchemas() hands out the
 * whole list. No database is touched here, yet the names are bound to other code. The row writers
 * insert by table and column name, and reindex() passes over a side table or an indexed column
 * that it can't find, so a name changed only here can make an index disappear without an error.
 */
#include "sample/internal/Schema.h"

namespace ombrel::sample {
namespace {

// Builds a table that keeps the encoded id set for each value of each named index. The pair of
// indexName and value has to stay unique, because storeSet() relies on "insert or replace": SQLite
// replaces a row only when it conflicts with a unique index, so without one every reindexing would
// add a second mainRating row beside the old one. reindex() takes a missing ridIndex column as the
// sign that a library has no such table, so that name must match there. The last argument is the
// minor version that brings the table.
constexpr TableSchema sideTable(std::string_view file, std::string_view name, int since) {
  return {file, name, "indexName varchar, value varchar, ridIndex blob", "!indexName,value", since};
}

// Has the columns that CharacterIndex::write() fills by name. The code 97, for the letter a, gives
// a row with the uuid character-97, 97 in character and the ids of the texts in stringIds. The
// character column holds codes rather than just byte values: the run "zio" gives 350814. Unlike
// sideTable() this takes no version, so neither of its two tables is tied to one here.
constexpr TableSchema characterIndex(std::string_view file, std::string_view name) {
  return {file, name, "uuid varchar, character integer, stringIds blob", "uuid character"};
}

// Serves properties of a version whose values are numbers. PropertyWriter::write() fills
// versionId, propertyKey and numberProperty, and leaves modDate out. writeProperties() chooses
// between LXExifNumberProperty and LXExifStringProperty for each value and passes the same owner
// column to both, so this shape and that of textProperties() must go on sharing versionId and
// propertyKey. The index over these two leads with the key and allows a version one value for each
// key.
constexpr TableSchema numberProperties(std::string_view name) {
  return {kPropertiesFile, name,
          "versionId integer, propertyKey varchar, numberProperty decimal, modDate timestamp",
          "versionId numberProperty modDate !propertyKey,versionId"};
}

// Rows of this shape hold no text, only ids of LXUniqueString rows: stringId for the text as
// written and searchStringId for its lower-case form. searchStringId is marked 176, and the side
// tables over these texts start at 180. That order matters: reindex() checks that the side table
// and propertyKey exist, but not the id column that it selects, so in a library with the side
// table and without searchStringId its query would fail. As there is no numberProperty column, the
// values written to LXIptcProperty have to be texts.
constexpr TableSchema textProperties(std::string_view name) {
  return {kPropertiesFile, name,
          "versionId integer, propertyKey varchar, stringId integer, searchStringId integer @176, "
          "modDate timestamp",
          "versionId stringId searchStringId modDate !propertyKey,versionId"};
}

// Commas separate columns and spaces separate indexes: "uuid name,folderUuid" would be two
// indexes, the second over two columns. A leading ! marks a unique index, and @ with a number the
// minor version that brought a column. No entry lists modelId, although writers insert it and
// reindex() selects it, so creating a table has to add it. The versions of the side tables matter
// together: a library of minor version 91 has LXVersion_RidIndexes, from 90, but not
// LXAlbumVersion_RidIndexes, from 92, so indexVersionSets() puts its sets into LXAdminData.
constexpr TableSchema kTables[] = {
    {kLibraryFile, "LXAdminData",
     "propertyArea varchar, propertyName varchar, propertyValue varchar, blobPropertyValue blob",
     "propertyArea !propertyName,propertyArea"},
    {kLibraryFile, "LXAlbum", R"(
       uuid varchar, albumType integer, albumSubclass integer, serviceName varchar, serviceAccountName varchar,
       serviceFullName varchar, name varchar, folderUuid varchar, queryFolderUuid varchar,
       posterVersionUuid varchar, selectedTrackPathUuid varchar, sortKeyPath varchar, sortAscending integer,
       customSortAvailable integer, versionCount integer, createDate timestamp, isFavorite integer,
       isInTrash integer, isHidden integer, isMagic integer, publishSyncNeeded integer, colorLabelIndex integer,
       faceSortKeyPath varchar @107, recentUserChangeDate timestamp @109, filterData blob, queryData blob,
       viewData blob, selectedVersionIds blob)",
     "uuid albumSubclass serviceName folderUuid queryFolderUuid createDate isInTrash recentUserChangeDate "
     "name,folderUuid"},
    sideTable(kLibraryFile, "LXAlbum_RidIndexes", 180),
    {kLibraryFile, "LXAlbumVersion", "versionId integer, albumId integer", "versionId albumId,versionId"},
    sideTable(kLibraryFile, "LXAlbumVersion_RidIndexes", 92),
    {kLibraryFile, "LXAttachment", R"(
       uuid varchar, attachedToClassType integer, attachedToUuid varchar, fileVolumeUuid varchar,
       propertyKey varchar, filename varchar, fileIsReference integer, isMissing integer, isInTrash integer,
       duration decimal, fileModificationDate timestamp, filePath varchar, fileAliasData blob,
       propertiesData blob)",
     "uuid attachedToUuid fileVolumeUuid propertyKey filename fileIsReference isInTrash"},
    {kLibraryFile, "LXCustomSortOrder",
     "containerUuid varchar, purpose varchar, objectUuid varchar, orderNumber integer",
     "containerUuid objectUuid purpose,containerUuid"},
    {kLibraryFile, "LXFolder", R"(
       uuid varchar, folderType integer, name varchar, parentFolderUuid varchar, implicitAlbumUuid varchar,
       posterVersionUuid varchar, automaticallyGenerateFullSizePreviews integer, versionCount integer,
       minImageTimeZoneName varchar @182, maxImageTimeZoneName varchar @182, minImageDate timestamp @105,
       maxImageDate timestamp @105, folderPath varchar, createDate timestamp, isExpanded integer,
       isHidden integer, isHiddenWhenEmpty integer @170, isFavorite integer, isInTrash integer, isMagic integer,
       colorLabelIndex integer, sortAscending integer, sortKeyPath varchar)",
     "uuid folderType parentFolderUuid folderPath createDate isInTrash isMagic name,parentFolderUuid"},
    sideTable(kLibraryFile, "LXFolder_RidIndexes", 180),
    {kLibraryFile, "LXImageAdjustment",
     "uuid varchar, name varchar, versionUuid varchar, maskUuid varchar, adjIndex integer, "
     "isEnabled integer, data blob",
     "uuid name versionUuid maskUuid isEnabled"},
    {kLibraryFile, "LXImageMask", "uuid varchar, createDate timestamp", "uuid createDate"},
    {kLibraryFile, "LXImportGroup",
     "uuid varchar, importYear varchar, importMonth varchar, importDay varchar, importTime varchar, "
     "name varchar",
     "uuid name"},
    {kLibraryFile, "LXKeyword",
     "uuid varchar, name varchar, searchName varchar @178, parentId integer, hasChildren integer, "
     "shortcut varchar @90",
     "uuid name searchName parentId"},
    characterIndex(kLibraryFile, "LXKeyword_CharIndex"),
    {kLibraryFile, "LXKeywordForVersion", "versionId integer, keywordId integer",
     "versionId keywordId,versionId"},
    {kLibraryFile, "LXMaster", R"(
       uuid varchar, name varchar, projectUuid varchar, importGroupUuid varchar, fileVolumeUuid varchar,
       alternateMasterUuid varchar, originalVersionUuid varchar @90, originalVersionName varchar,
       fileName varchar, type varchar, subtype varchar, fileIsReference integer, isExternallyEditable integer,
       isTrulyRaw integer, isMissing integer, hasAttachments integer, hasNotes integer,
       hasFocusPoints integer @99, imagePath varchar, fileSize integer, pixelFormat integer, duration decimal,
       imageDate timestamp, fileCreationDate timestamp, fileModificationDate timestamp, imageHash varchar @106,
       originalFileName varchar @106, originalFileSize integer @106, imageFormat integer @106,
       createDate timestamp, isInTrash integer, faceDetectionState integer, colorSpaceName varchar,
       colorSpaceDefinition blob, fileAliasData blob)",
     "uuid projectUuid importGroupUuid fileVolumeUuid alternateMasterUuid fileName type fileIsReference "
     "isExternallyEditable fileSize fileCreationDate fileModificationDate originalFileName originalFileSize "
     "imageFormat createDate isInTrash faceDetectionState"},
    sideTable(kLibraryFile, "LXMaster_RidIndexes", 90),
    {kLibraryFile, "LXNote", R"(
       uuid varchar, attachedToClassType integer, attachedToUuid varchar, propertyKey varchar, note varchar,
       createDate timestamp, data blob)",
     "uuid attachedToUuid propertyKey"},
    {kLibraryFile, "LXPlaceForVersion", "versionId integer, placeId integer",
     "versionId placeId placeId,versionId"},
    {kLibraryFile, "LXPropertySet", "propertyArea varchar, propertyName varchar, propertyValue varchar",
     "propertyArea propertyValue !propertyName,propertyArea,propertyValue"},
    {kLibraryFile, "LXStackContent", "stackUuid varchar, versionUuid varchar, orderNumber integer",
     "stackUuid versionUuid orderNumber"},
    {kLibraryFile, "LXStackState",
     "stackUuid varchar, albumUuid varchar, albumPick varchar, isExpanded integer", "stackUuid albumUuid"},
    {kLibraryFile, "LXVault", R"(
       uuid varchar, name varchar, vaultVersion integer, vaultStatus varchar, volumePath varchar,
       volumeRelativePath varchar, savePreviews integer, saveReferencedFiles integer, createDate timestamp,
       lastUpdate timestamp, vaultSize integer, capacity integer, availableSpace integer, isExpanded integer)",
     "uuid"},
    {kLibraryFile, "LXVersion", R"(
       uuid varchar, name varchar, fileName varchar, versionNumber integer, stackUuid varchar,
       masterUuid varchar, masterId integer @90, rawMasterUuid varchar, nonRawMasterUuid varchar,
       projectUuid varchar, imageTimeZoneName varchar, imageDate timestamp, mainRating integer,
       isHidden integer, isFlagged integer, isOriginal integer, isEditable integer, colorLabelIndex integer,
       masterHeight integer, masterWidth integer, processedHeight integer, processedWidth integer,
       rotation integer, hasAdjustments integer, hasEnabledAdjustments integer, hasNotes integer,
       createDate timestamp, exportImageChangeDate timestamp, exportMetadataChangeDate timestamp,
       isInTrash integer, thumbnailGroup varchar, overridePlaceId integer, exifLatitude decimal,
       exifLongitude decimal, renderVersion integer, adjSeqNum integer, supportedStatus integer,
       videoInPoint varchar, videoOutPoint varchar, videoPosterFramePoint varchar, showInLibrary integer @106,
       editState integer @106, contentVersion integer @106, propertiesVersion integer @106,
       rawVersion varchar @106, faceDetectionIsFromPreview integer @106,
       faceDetectionRotationFromMaster integer @106, editListData blob @106)",
     "uuid stackUuid masterUuid masterId rawMasterUuid nonRawMasterUuid isHidden colorLabelIndex "
     "hasEnabledAdjustments createDate isInTrash projectUuid,imageDate"},
    sideTable(kLibraryFile, "LXVersion_RidIndexes", 90),
    {kLibraryFile, "LXVersionFaceContent", R"(
       versionId integer, masterId integer, isNamed integer, faceKey integer, faceIndex integer,
       faceRectLeft decimal @221, faceRectTop decimal @221, faceRectWidth decimal @221,
       faceRectHeight decimal @221)",
     "versionId isNamed faceKey"},
    {kLibraryFile, "LXVolume", R"(
       uuid varchar, name varchar, diskUuid varchar, label varchar, isOffline integer, createDate timestamp,
       modDate timestamp)",
     "uuid name diskUuid createDate modDate"},

    {kImageProxiesFile, "LXImageProxyState", R"(
       versionUuid varchar, versionId integer, thumbnailsCurrent integer, miniThumbnailsCurrent integer @164,
       tinyThumbnailsCurrent integer @164, fullSizePreviewUpToDate integer, thumbnailCacheIndex integer,
       thumbnailRendered integer, previewRendered integer, previewJpegHeight integer, previewJpegWidth integer,
       previewJpegRotation integer, previewToMasterRotation integer @106, fullSizePreviewPath varchar,
       fullSizePreviewChangeDate timestamp, thumbnailPath varchar @90, thumbnailRotation integer @90,
       thumbnailHeight integer @90, thumbnailWidth integer @90, thumbnailFilesize integer @165,
       previewFilesize integer @97, miniThumbnailRotation integer @113, miniThumbnailHeight integer @113,
       miniThumbnailWidth integer @113, tinyThumbnailRotation integer @113, tinyThumbnailHeight integer @113,
       tinyThumbnailWidth integer @113, microThumbnailRotation integer @113, miniThumbnailPath varchar @163,
       miniThumbnailFilesize integer @163, faceTilePath varchar @181)",
     "versionUuid versionId thumbnailsCurrent miniThumbnailsCurrent tinyThumbnailsCurrent "
     "fullSizePreviewUpToDate thumbnailRendered"},
    sideTable(kImageProxiesFile, "LXImageProxyState_RidIndexes", 92),
    {kImageProxiesFile, "TVImageProxyState", R"(
       versionUuid varchar, versionId integer, thumbnailsCurrent integer, thumbnailCacheIndex integer,
       thumbnailRendered integer, thumbnailPath varchar, thumbnailRotation integer, thumbnailHeight integer,
       thumbnailWidth integer, thumbnailFilesize integer)",
     "versionUuid versionId thumbnailsCurrent thumbnailRendered", 97, 163},
    sideTable(kImageProxiesFile, "TVImageProxyState_RidIndexes", 97),

    numberProperties("LXExifNumberProperty"),
    numberProperties("LXStatistic"),
    textProperties("LXExifStringProperty"),
    sideTable(kPropertiesFile, "LXExif_RidIndexes", 180),
    textProperties("LXIptcProperty"),
    sideTable(kPropertiesFile, "LXIptc_RidIndexes", 180),
    {kPropertiesFile, "LXOtherProperty", R"(
       versionId integer, propertyKey varchar, propertyType integer, stringId integer,
       searchStringId integer @176, numberProperty decimal, modDate timestamp)",
     "versionId propertyType stringId searchStringId numberProperty modDate "
     "!propertyKey,versionId,propertyType"},
    sideTable(kPropertiesFile, "LXOther_RidIndexes", 180),
    {kPropertiesFile, "LXFaceProperty",
     "faceNameId integer, propertyKey varchar, stringId integer, searchStringId integer, modDate timestamp",
     "faceNameId stringId searchStringId modDate !propertyKey,faceNameId"},
    {kPropertiesFile, "LXUniqueString", "stringProperty varchar", "stringProperty"},
    characterIndex(kPropertiesFile, "LXCharacterIndex"),
    {kPropertiesFile, "LXPlace", R"(
       uuid varchar, defaultName varchar, recordLocator integer, type integer, isLowest integer,
       userDefined integer, geoVersion decimal, minLongitude decimal, maxLongitude decimal, minLatitude decimal,
       maxLatitude decimal, centroid varchar, createDate timestamp, modDate timestamp, boundaryData blob)",
     "uuid recordLocator type isLowest userDefined createDate modDate"},
    {kPropertiesFile, "LXPlaceName", "placeId integer, language varchar, description varchar",
     "placeId language description"},

    {kFacesFile, "LXDetectedFace", R"(
       uuid varchar, masterUuid varchar, altMasterUuid varchar, faceKey integer, correlatedFaceKey integer,
       ownerServiceKey varchar, faceIndex integer, width decimal, height decimal, topLeftX decimal,
       topLeftY decimal, topRightX decimal, topRightY decimal, bottomLeftX decimal, bottomLeftY decimal,
       bottomRightX decimal, bottomRightY decimal, confidence decimal, sharpness decimal, exposureValue decimal,
       rejected integer, faceCount integer, ignore integer, faceFlags integer, hasFaceTile integer,
       tileFacePosition integer, faceAngle decimal, faceDirectionAngle decimal, faceSkinScore decimal,
       skippedInUnnamedFaces integer)",
     "uuid masterUuid altMasterUuid faceKey correlatedFaceKey ownerServiceKey ignore hasFaceTile "
     "masterUuid,faceIndex"},
    {kFacesFile, "LXDetectedFaceBlob", "detectedFaceId integer, recogBuffer blob, histogram64Buffer blob",
     "detectedFaceId"},
    {kFacesFile, "LXDetectedFaceExternal", R"(
       serviceKey varchar, detectedFaceId integer, albumUuid varchar, versionUuid varchar,
       publicationUID varchar, serviceData blob)",
     "detectedFaceId albumUuid versionUuid"},
    {kFacesFile, "LXFaceExternal", "faceKey integer, serviceKey varchar, reference varchar",
     "serviceKey,reference serviceKey,faceKey"},
    {kFacesFile, "LXFaceFeature",
     "detectedFaceId integer, featureIndex integer, x decimal, y decimal, confidence decimal",
     "detectedFaceId"},
    {kFacesFile, "LXFaceName", R"(
       uuid varchar, faceKey integer, keyVersionUuid varchar, name varchar, fullName varchar, email varchar,
       similarFacesCached integer, similarFacesOpen integer, manualOrder integer, attrs blob)",
     "uuid faceKey keyVersionUuid"},
    {kFacesFile, "LXSimilarFaces",
     "seedFaceKey integer, faceKey integer, detectedFaceId integer, score decimal, ignored integer",
     "seedFaceKey faceKey detectedFaceId"},
};

}  // namespace

// The span refers to the array itself and copies nothing. The array and its string literals last
// as long as the program, so a caller may keep the span. Entries are grouped by database file, but
// each one names its file, so the tables of one file can be picked by that field without relying
// on the order.
std::span<const TableSchema> tableSchemas() { return kTables; }

}  // namespace ombrel::sample
