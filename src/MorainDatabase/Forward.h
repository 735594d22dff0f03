/*
 * Introduces class names in two namespaces without defining them. That is enough for a header to
 * hold pointers and references to these classes; creating an object, calling a method or deriving
 * from a class needs its own header. The using directive lets code in CV2012 write the names of
 * the other namespace unqualified.
 */
#pragma once

// Declares the library's classes, so that headers need not include one another.

namespace ombrel::QORA_CORVEL_2012 {

// These must be declared in the namespace that defines them. The same name declared in CV2012
// would be another type, and would hide this one there.
class QdDatabase;
class QdEntity;
class QdKCanceler;
class FileImage;
class QdKDatabaseManager;
class QdKPreparedSql;
class QdKResultSet;
class QdLockedRidList;
class QdModel;
class QdRelationshipCache;
class QdRidList;
class QdUuidMapper;

}  // namespace ombrel::QORA_CORVEL_2012

namespace ombrel::CV2012 {

using namespace QORA_CORVEL_2012;

// The database and what it owns.
class LXDatabase;
// A std::unique_ptr to one of these needs the full definition wherever it may destroy the object,
// often the owner's destructor.
class LXFolderIdClosure;
class LXKeywordIndex;
class LXLibraryLayout;
class LXManualAlbumIdClosure;
class LXRatingIndex;
class LXThumbnailGroup;
class LXVolumeCache;

// Models.
class LXAlbum;
// A declaration says nothing of base classes, so a pointer to a model converts to its base only
// where the model's header is included.
class LXAlbumVersion;
class LXAttachment;
class LXCustomSortEntry;
class LXDetectedFace;
class LXDetectedFaceExternal;
class LXFaceExternal;
class LXFaceName;
class LXFolder;
class LXImageAdjustment;
class LXImageProxyState;
class LXImportGroup;
class LXKeyword;
class LXKeywordForContainer;
class LXKeywordForVersion;
class LXMaster;
class LXModel;
class LXNote;
class LXOpenableModel;
class LXPlace;
class LXPlaceForVersion;
class LXPlaceName;
class LXSimilarFaces;
class LXStackEntry;
class LXStackState;
class LXVault;
class LXVersion;
class LXVersionFaceContent;
class LXVolume;
class TVImageProxyState;

// Tables.
class LXAlbumEntity;
// A class renamed at its definition needs its line here changed too, or users of the old name are
// left with an incomplete type.
class LXAlbumVersionEntity;
class LXAttachmentEntity;
class LXCustomSortEntryEntity;
class LXDetectedFaceBlobEntity;
class LXDetectedFaceEntity;
class LXDetectedFaceExternalEntity;
class LXEntity;
class LXExifNumberPropertyEntity;
class LXExifStringPropertyEntity;
class LXFaceExternalEntity;
class LXFaceFeatureEntity;
class LXFaceNameEntity;
class LXFacePropertyEntity;
class LXFolderEntity;
class LXImageAdjustmentEntity;
class LXImageMaskEntity;
class LXImageProxyStateEntity;
class LXImportGroupEntity;
class LXIptcPropertyEntity;
class LXKeywordEntity;
class LXKeywordForContainerEntity;
class LXKeywordForVersionEntity;
class LXMasterEntity;
class LXNoteEntity;
class LXOtherPropertyEntity;
class LXPlaceEntity;
class LXPlaceForVersionEntity;
class LXPlaceNameEntity;
class LXPropertySetEntity;
class LXSearchPropertyEntity;
class LXSimilarFacesEntity;
class LXStackEntryEntity;
class LXStackStateEntity;
class LXStatisticEntity;
class LXUniqueStringEntity;
class LXVaultEntity;
class LXVersionEntity;
class LXVersionFaceContentEntity;
class LXVolumeEntity;
class TVImageProxyStateEntity;

// Queries.
class LXMultiItemQuery;
class LXSelect;
class LXSingleItemQuery;

}  // namespace ombrel::CV2012
