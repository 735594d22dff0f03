// Which tables a library has. To add one, give it a row in kTables and an accessor.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Tables/Albums/LXAlbumEntity.h"
#include "MorainDatabase/Tables/Albums/LXAlbumVersionEntity.h"
#include "MorainDatabase/Tables/Albums/LXCustomSortEntryEntity.h"
#include "MorainDatabase/Tables/Albums/LXFolderEntity.h"
#include "MorainDatabase/Tables/FaceTables.h"
#include "MorainDatabase/Tables/Keywords/LXKeywordEntity.h"
#include "MorainDatabase/Tables/Keywords/LXKeywordForVersionEntity.h"
#include "MorainDatabase/Tables/Masters/LXImportGroupEntity.h"
#include "MorainDatabase/Tables/Masters/LXMasterEntity.h"
#include "MorainDatabase/Tables/Masters/LXVaultEntity.h"
#include "MorainDatabase/Tables/Masters/LXVolumeEntity.h"
#include "MorainDatabase/Tables/Notes/LXAttachmentEntity.h"
#include "MorainDatabase/Tables/Notes/LXNoteEntity.h"
#include "MorainDatabase/Tables/PlaceTables.h"
#include "MorainDatabase/Tables/Search/LXPropertySetEntity.h"
#include "MorainDatabase/Tables/Search/LXSearchPropertyEntity.h"
#include "MorainDatabase/Tables/Search/LXUniqueStringEntity.h"
#include "MorainDatabase/Tables/Versions/LXImageAdjustmentEntity.h"
#include "MorainDatabase/Tables/Versions/LXImageMaskEntity.h"
#include "MorainDatabase/Tables/Versions/LXImageProxyStateEntity.h"
#include "MorainDatabase/Tables/Versions/LXStackEntryEntity.h"
#include "MorainDatabase/Tables/Versions/LXStackStateEntity.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "MorainDatabase/Tables/Versions/TVImageProxyStateEntity.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdAdminDataEntity.h"

namespace ombrel::CV2012 {
namespace {

using Connection = std::shared_ptr<QdKDatabaseManager>;

// Ties a table's name to the file that stores it and to the function that registers its class.
// registerTables() walks the rows, and the typed accessors find their table's name through them.
struct TableRow {
  std::string_view name;
  std::string_view file;
  // Also the row's key: registered() compares this pointer to find the row of a class.
  void (*add)(QdDatabase& database, std::string_view name, const Connection& connection);
  // The schema minor versions that have the table.
  std::int64_t since = std::numeric_limits<std::int64_t>::min();
  // Both ends are inclusive. The defaults span the whole range of the type, so a row that names
  // neither limit is there for any schema version.
  std::int64_t through = std::numeric_limits<std::int64_t>::max();
};

// Each table class makes its own function with its own address, which is what lets a row stand for
// a class. If two rows shared a class, its accessor would only find the first.
template <class Table>
void add(QdDatabase& database, std::string_view name, const Connection& connection) {
  database.addTable<Table>(name, connection);
}

// In the order of registration.
constexpr TableRow kTables[] = {
    {"LXAdminData", kLibraryFileName, add<QdAdminDataEntity>},
    {"LXAlbum", kLibraryFileName, add<LXAlbumEntity>},
    {"LXAlbumVersion", kLibraryFileName, add<LXAlbumVersionEntity>},
    {"LXAttachment", kLibraryFileName, add<LXAttachmentEntity>},
    {"LXCustomSortOrder", kLibraryFileName, add<LXCustomSortEntryEntity>},
    {"LXFolder", kLibraryFileName, add<LXFolderEntity>},
    {"LXImageAdjustment", kLibraryFileName, add<LXImageAdjustmentEntity>},
    {"LXImageMask", kLibraryFileName, add<LXImageMaskEntity>},
    {"LXImportGroup", kLibraryFileName, add<LXImportGroupEntity>},
    {"LXKeyword", kLibraryFileName, add<LXKeywordEntity>},
    {"LXKeywordForVersion", kLibraryFileName, add<LXKeywordForVersionEntity>},
    {"LXMaster", kLibraryFileName, add<LXMasterEntity>},
    {"LXNote", kLibraryFileName, add<LXNoteEntity>},
    {"LXPropertySet", kLibraryFileName, add<LXPropertySetEntity>},
    {"LXStackContent", kLibraryFileName, add<LXStackEntryEntity>},
    {"LXStackState", kLibraryFileName, add<LXStackStateEntity>},
    {"LXVault", kLibraryFileName, add<LXVaultEntity>},
    {"LXVersion", kLibraryFileName, add<LXVersionEntity>},
    {"LXVolume", kLibraryFileName, add<LXVolumeEntity>},
    {"LXVersionFaceContent", kLibraryFileName, add<LXVersionFaceContentEntity>},

    {"LXImageProxyState", kImageProxiesFileName, add<LXImageProxyStateEntity>},
    {"TVImageProxyState", kImageProxiesFileName, add<TVImageProxyStateEntity>,
     kSchemaChange_TVImageProxyStateTable, kSchemaChange_LXImageProxyStateMiniPathAndFilesize - 1},

    {"LXExifNumberProperty", kPropertiesFileName, add<LXExifNumberPropertyEntity>},
    {"LXExifStringProperty", kPropertiesFileName, add<LXExifStringPropertyEntity>},
    {"LXIptcProperty", kPropertiesFileName, add<LXIptcPropertyEntity>},
    {"LXOtherProperty", kPropertiesFileName, add<LXOtherPropertyEntity>},
    {"LXFaceProperty", kPropertiesFileName, add<LXFacePropertyEntity>},
    {"LXStatistic", kPropertiesFileName, add<LXStatisticEntity>},
    {"LXUniqueString", kPropertiesFileName, add<LXUniqueStringEntity>},
    {"LXPlace", kPropertiesFileName, add<LXPlaceEntity>},
    {"LXPlaceName", kPropertiesFileName, add<LXPlaceNameEntity>},
    {"LXPlaceForVersion", kLibraryFileName, add<LXPlaceForVersionEntity>},

    {"LXDetectedFaceBlob", kFacesFileName, add<LXDetectedFaceBlobEntity>},
    {"LXDetectedFace", kFacesFileName, add<LXDetectedFaceEntity>},
    {"LXDetectedFaceExternal", kFacesFileName, add<LXDetectedFaceExternalEntity>},
    {"LXFaceExternal", kFacesFileName, add<LXFaceExternalEntity>},
    {"LXFaceFeature", kFacesFileName, add<LXFaceFeatureEntity>},
    {"LXFaceName", kFacesFileName, add<LXFaceNameEntity>},
    {"LXSimilarFaces", kFacesFileName, add<LXSimilarFacesEntity>},
};

// From a key to many values.
struct Relationship {
  // The table that holds both columns. Each of its rows pairs one key with one value, and a key
  // that occurs in several rows has several values.
  std::string_view table;
  std::string_view keyColumn;
  std::string_view valueColumn;
};

// If versions 11, 12 and 13 have masterId 5, key 5 leads to 11, 12 and 13.
constexpr Relationship kVersionsOfMaster = {"LXVersion", "masterId", "modelId"};
// The rows of this table are links, so one version can have many keywords and one keyword can
// belong to many versions. Only the way from version to keywords is covered here.
constexpr Relationship kKeywordsOfVersion = {"LXKeywordForVersion", "versionId", "keywordId"};
constexpr Relationship kPlacesOfVersion = {"LXPlaceForVersion", "versionId", "placeId"};

// Looks up a cache that registerTables() made. Both take the names from the same constants, so
// that what is made and what is looked up cannot drift apart. Null when the table is not
// registered.
std::shared_ptr<QdRelationshipCache> cacheOf(const QdDatabase& database, const Relationship& relationship) {
  const QdEntity* owner = database.entityForTable(relationship.table);
  return owner ? owner->relationshipCacheForFieldName_forKeyField(relationship.valueColumn,
                                                                  relationship.keyColumn)
               : nullptr;
}

// Finds the table by its class, so that an accessor can neither misspell a name nor cast to the wrong class.
// A class without a row does not compile.
template <class Table>
Table* registered(const QdDatabase& database) {
  // The search runs at compile time and costs nothing in a call. For a class without a row it
  // would end past the last row, and reading a name there is not allowed in a constant expression,
  // hence the compile error.
  constexpr std::string_view kName = std::ranges::find(kTables, &add<Table>, &TableRow::add)->name;
  // The cast is right because the row's function registered this very class under the name. A
  // table that was left out gives null, which the cast passes on, so callers of the accessors must
  // test for it.
  return static_cast<Table*>(database.entityForTable(kName));
}

}  // namespace

// Needs the schema version and the connections to the files, so both must be in place before it
// runs. Tables come first and relationship caches second, because a cache is made on its table.
void LXDatabase::registerTables() {
  const std::int64_t schema = schemaMinorVersion();
  for (const TableRow& row : kTables) {
    // TVImageProxyState shows both limits: it is registered from the version that brought it up to
    // the last one before kSchemaChange_LXImageProxyStateMiniPathAndFilesize. At that version
    // itself it is left out.
    if (schema < row.since || schema > row.through) continue;
    // Without their file the face tables are absent, whereas the image proxies' tables are there but empty.
    const auto connection = databaseManagerForName(row.file);
    // A table of another file that has no connection is skipped, and its accessor then gives null.
    // An image proxy table is made even with a null connection, so its class must cope with that.
    if (connection || row.file == kImageProxiesFileName) row.add(*this, row.name, connection);
  }
  for (const Relationship& relationship : {kVersionsOfMaster, kKeywordsOfVersion, kPlacesOfVersion}) {
    // A table that was skipped above gets no cache, and cacheOf() gives null for it.
    if (QdEntity* owner = entityForTable(relationship.table)) {
      // The value column goes first and the key column second, as in cacheOf(). The false says
      // that a key may have more than one value.
      owner->createRelationshipCacheForFieldName_forKeyField_isOneToOne(relationship.valueColumn,
                                                                        relationship.keyColumn, false);
    }
  }
}

// From a master's id to the ids of its versions.
std::shared_ptr<QdRelationshipCache> LXDatabase::versionIdsForMasterId() const {
  return cacheOf(*this, kVersionsOfMaster);
}
// The values are keyword ids, not names; a name takes a further step through the keyword table.
std::shared_ptr<QdRelationshipCache> LXDatabase::keywordIdsForVersionId() const {
  return cacheOf(*this, kKeywordsOfVersion);
}
// The links are in the library file but the places they lead to are in the properties file, so an
// id found here does not prove that the place can be read.
std::shared_ptr<QdRelationshipCache> LXDatabase::placeIdsForVersionId() const {
  return cacheOf(*this, kPlacesOfVersion);
}

// ---- Albums and folders

LXAlbumEntity* LXDatabase::albumEntity() const { return registered<LXAlbumEntity>(*this); }
LXAlbumVersionEntity* LXDatabase::albumVersionEntity() const {
  return registered<LXAlbumVersionEntity>(*this);
}
// The class and the table have different names: the table is LXCustomSortOrder. SQL and
// entityForTable() need that one.
LXCustomSortEntryEntity* LXDatabase::customSortEntryEntity() const {
  return registered<LXCustomSortEntryEntity>(*this);
}
LXFolderEntity* LXDatabase::folderEntity() const { return registered<LXFolderEntity>(*this); }

// ---- Versions and masters

LXVersionEntity* LXDatabase::versionEntity() const { return registered<LXVersionEntity>(*this); }
LXMasterEntity* LXDatabase::masterEntity() const { return registered<LXMasterEntity>(*this); }
LXImportGroupEntity* LXDatabase::importGroupEntity() const { return registered<LXImportGroupEntity>(*this); }
LXVolumeEntity* LXDatabase::volumeEntity() const { return registered<LXVolumeEntity>(*this); }
LXVaultEntity* LXDatabase::vaultEntity() const { return registered<LXVaultEntity>(*this); }
// Its table is called LXStackContent, not after the class.
LXStackEntryEntity* LXDatabase::stackEntryEntity() const { return registered<LXStackEntryEntity>(*this); }
LXStackStateEntity* LXDatabase::stackStateEntity() const { return registered<LXStackStateEntity>(*this); }
LXImageAdjustmentEntity* LXDatabase::imageAdjustmentEntity() const {
  return registered<LXImageAdjustmentEntity>(*this);
}
LXImageMaskEntity* LXDatabase::imageMaskEntity() const { return registered<LXImageMaskEntity>(*this); }
// Not null even when the image proxies' file is missing, so a non-null result does not show that
// there are rows to read.
LXImageProxyStateEntity* LXDatabase::imageProxyStateEntity() const {
  return registered<LXImageProxyStateEntity>(*this);
}
// Null for a library whose schema is outside the range in this table's row, whether or not the
// file is there.
TVImageProxyStateEntity* LXDatabase::tvImageProxyStateEntity() const {
  return registered<TVImageProxyStateEntity>(*this);
}

// ---- Keywords

LXKeywordEntity* LXDatabase::keywordEntity() const { return registered<LXKeywordEntity>(*this); }
LXKeywordForVersionEntity* LXDatabase::keywordForVersionEntity() const {
  return registered<LXKeywordForVersionEntity>(*this);
}

// ---- Places and faces

LXPlaceEntity* LXDatabase::placeEntity() const { return registered<LXPlaceEntity>(*this); }
LXPlaceNameEntity* LXDatabase::placeNameEntity() const { return registered<LXPlaceNameEntity>(*this); }
// Stored in the library file, unlike the two place tables above, so it can be present when they
// are not.
LXPlaceForVersionEntity* LXDatabase::placeForVersionEntity() const {
  return registered<LXPlaceForVersionEntity>(*this);
}
// Stored in the library file as well, so it does not depend on the faces file as the tables below
// do.
LXVersionFaceContentEntity* LXDatabase::versionFaceContentEntity() const {
  return registered<LXVersionFaceContentEntity>(*this);
}
// From here to similarFacesEntity() the tables share the faces file, so they are present or absent
// together.
LXDetectedFaceBlobEntity* LXDatabase::detectedFaceBlobEntity() const {
  return registered<LXDetectedFaceBlobEntity>(*this);
}
LXDetectedFaceEntity* LXDatabase::detectedFaceEntity() const {
  return registered<LXDetectedFaceEntity>(*this);
}
LXDetectedFaceExternalEntity* LXDatabase::detectedFaceExternalEntity() const {
  return registered<LXDetectedFaceExternalEntity>(*this);
}
LXFaceExternalEntity* LXDatabase::faceExternalEntity() const {
  return registered<LXFaceExternalEntity>(*this);
}
LXFaceFeatureEntity* LXDatabase::faceFeatureEntity() const { return registered<LXFaceFeatureEntity>(*this); }
// namedFaceKeysCache() reads this table by name and gives an empty list when it is absent.
LXFaceNameEntity* LXDatabase::faceNameEntity() const { return registered<LXFaceNameEntity>(*this); }
LXSimilarFacesEntity* LXDatabase::similarFacesEntity() const {
  return registered<LXSimilarFacesEntity>(*this);
}

// ---- Notes and properties

LXAttachmentEntity* LXDatabase::attachmentEntity() const { return registered<LXAttachmentEntity>(*this); }
LXNoteEntity* LXDatabase::noteEntity() const { return registered<LXNoteEntity>(*this); }
LXPropertySetEntity* LXDatabase::propertySetEntity() const { return registered<LXPropertySetEntity>(*this); }
// This table and those that follow are in the properties file and are null together when it has no
// connection.
LXExifNumberPropertyEntity* LXDatabase::exifNumberPropertyEntity() const {
  return registered<LXExifNumberPropertyEntity>(*this);
}
LXExifStringPropertyEntity* LXDatabase::exifStringPropertyEntity() const {
  return registered<LXExifStringPropertyEntity>(*this);
}
LXIptcPropertyEntity* LXDatabase::iptcPropertyEntity() const {
  return registered<LXIptcPropertyEntity>(*this);
}
LXOtherPropertyEntity* LXDatabase::otherPropertyEntity() const {
  return registered<LXOtherPropertyEntity>(*this);
}
// Despite its subject it is not in the faces file, so it stays available in a library that lacks
// that file.
LXFacePropertyEntity* LXDatabase::facePropertyEntity() const {
  return registered<LXFacePropertyEntity>(*this);
}
LXStatisticEntity* LXDatabase::statisticEntity() const { return registered<LXStatisticEntity>(*this); }
LXUniqueStringEntity* LXDatabase::uniqueStringEntity() const {
  return registered<LXUniqueStringEntity>(*this);
}

}  // namespace ombrel::CV2012
