/*
 * Finds albums in the library by fixed uuid, name, type, subclass, folder or contained versions;
 * lists of models come sorted by id. Most lookups hand a where text and its arguments to one
 * helper, and those that cover a folder with all beneath it first widen the folder to the uuids of
 * its subtree. The manual albums of a folder take another way: their ids come from a closure held
 * by the library, the trashed ones are subtracted, and only then are models loaded. Some lookups
 * leave trashed albums out and others keep them, so the choice of method decides that.
 */
#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXAlbumVersion.h"
#include "MorainDatabase/Models/Folder/FolderClosures.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Tables/Albums/LXAlbumEntity.h"

namespace ombrel::CV2012 {
namespace {

LXAlbum::Albums albumsWhere(QdDatabase* database, std::string_view where, QdKArgs args = {}) {
  return sortedById(LXAlbum::modelsFromDatabase_where(database, where, args));
}

// The where text takes the uuids of the folder's subtree, and then the subclass if one is given.
LXAlbum::Albums albumsOfSubtree(const LXFolder* folder, std::string_view where,
                                AlbumSubclass subclass = AlbumSubclass::kNone) {
  Set folderUuids = LXFolder::folderUuidsForFolder(folder);
  // No uuids means no albums, and the query is skipped. The folder is dereferenced only below this
  // line.
  if (folderUuids.empty()) return {};
  Array args;
  args.emplace_back(std::move(folderUuids));
  if (subclass != AlbumSubclass::kNone) args.emplace_back(subclass);
  return albumsWhere(folder->database().get(), where, args);
}

// Accepts the values from kImplicit to kManual inclusive. A subclass declared outside that span
// would get an empty list from both albumsOfSubclass lookups.
bool isKnown(AlbumSubclass subclass) {
  return subclass >= AlbumSubclass::kImplicit && subclass <= AlbumSubclass::kManual;
}

}  // namespace

Set LXAlbum::builtinAlbumUuids() {
  return {LXAllPhotosAlbumName, LXAllPlacedPhotosAlbumName, LXFlaggedAlbumName, LXTrashAlbumName};
}

Set LXAlbum::builtinSmartAlbumUuids() {
  return {LXAllPhotosAlbumName,     LXAllPlacedPhotosAlbumName, LXFiveStarAlbumName,
          LXOneStarAlbumName,       LXRejectedAlbumName,        LXVideosOnlyAlbumName,
          LXInTheLastWeekAlbumName, LXInTheLastMonthAlbumName,  LXFlaggedAlbumName,
          LXMyTopRatedAlbumName,    LXMostRecentAlbumName,      LXLastNMonthsAlbumName,
          LXLastImportAlbumName};
}

LXAlbum::Ptr LXAlbum::allPhotosAlbumFromDatabase(LXDatabase* database) {
  return modelForUuid_fromDatabase(LXAllPhotosAlbumName, database);
}

LXAlbum::Ptr LXAlbum::allPlacedPhotosAlbumFromDatabase(LXDatabase* database) {
  return modelForUuid_fromDatabase(LXAllPlacedPhotosAlbumName, database);
}

LXAlbum::Ptr LXAlbum::flaggedAlbumFromDatabase(LXDatabase* database) {
  return modelForUuid_fromDatabase(LXFlaggedAlbumName, database);
}

LXAlbum::Ptr LXAlbum::trashAlbumFromDatabase(LXDatabase* database) {
  return modelForUuid_fromDatabase(LXTrashAlbumName, database);
}

LXAlbum::Ptr LXAlbum::lastImportAlbumFromDatabase(LXDatabase* database) {
  return modelForUuid_fromDatabase(LXLastImportAlbumName, database);
}

LXAlbum::Albums LXAlbum::streamAlbumsFromDatabase(LXDatabase* database) {
  const auto stream =
      LXFolder::anyModelFromDatabase_where(database, "uuid=? and isMagic=1", {LXFolderStreamFolderFixedUuid});
  // Without a folder that has both the uuid and isMagic=1, stream is null, which
  // manualAlbumsForFolder answers with an empty list.
  return manualAlbumsForFolder(stream.get());
}

LXAlbum::Albums LXAlbum::allAlbumsFromDatabase(LXDatabase* database) { return albumsWhere(database, {}); }

LXAlbum::Ptr LXAlbum::albumWithName_inFolder(std::optional<std::string_view> name, const LXFolder* folder) {
  if (!folder) return nullptr;
  const auto library = folder->database();
  // In SQL, name=? does not match a null column, so a missing name needs the "is null" form. An
  // empty name counts as present and is compared as text.
  return name ? anyModelFromDatabase_where(library.get(), "name=? and folderUuid=?", {*name, folder->uuid()})
              : anyModelFromDatabase_where(library.get(), "name is null and folderUuid=?", {folder->uuid()});
}

LXAlbum::Albums LXAlbum::albumsWithType_inFolder(AlbumType type, const LXFolder* folder) {
  if (!folder) return {};
  return albumsWhere(folder->database().get(), "folderUuid=? and albumType=?", {folder->uuid(), type});
}

LXAlbum::Albums LXAlbum::albumsForFolderUuid_fromDatabase(std::string_view folderUuid, LXDatabase* database) {
  return albumsWhere(database, "folderUuid=?", {folderUuid});
}

LXAlbum::Albums LXAlbum::albumsForFolder(const LXFolder* folder) {
  return albumsOfSubtree(folder, "folderUuid in (#?) and isInTrash=0");
}

QdRidList LXAlbum::manualAlbumIdsForFolder(const LXFolder* folder) {
  if (!folder) return {};
  const auto library = folder->lxDatabase();
  LXManualAlbumIdClosure* closure = library->manualAlbumIdClosure();
  LXAlbumEntity* table = library->albumEntity();
  if (!closure || !table) return {};

  // A copy, because the subtraction below edits the list in place and must not reach the one the
  // closure hands out.
  QdRidList ids = *closure->closureForFolder(folder);
  // Trashed ids come from the index on the trash flag if the table has one, and from a where text
  // if not. Either way, closure ids 3, 5 and 8 with 5 in the trash leave 3 and 8.
  if (table->ridIndexForIndexName(QdIsInTrash)) {
    ids.diffRids(table->ridIndexListForIndexName_boolValue(QdIsInTrash, true).get());
  } else {
    ids.diffRids(table->modelIdListWhere("isInTrash=1"));
  }
  return ids;
}

LXAlbum::Albums LXAlbum::manualAlbumsForFolder(const LXFolder* folder) {
  if (!folder) return {};
  return sortedById(modelsForIdList_fromDatabase(manualAlbumIdsForFolder(folder), folder->database().get()));
}

LXAlbum::Albums LXAlbum::smartAlbumsForFolder(const LXFolder* folder) {
  // Matches on queryFolderUuid, whereas smartAlbumsInFolder matches on folderUuid and so needs the
  // subclass to tell smart albums from the rest.
  return albumsOfSubtree(folder, "queryFolderUuid in (#?)  and isInTrash=0");
}

LXAlbum::Albums LXAlbum::smartAlbumsInFolder(const LXFolder* folder) {
  return albumsOfSubtree(folder, "folderUuid in (#?) and albumSubclass=? and isInTrash=0",
                         AlbumSubclass::kSmart);
}

LXAlbum::Albums LXAlbum::albumsOfSubclass(AlbumSubclass subclass) {
  // kNone asks for albums of any subclass, trashed ones included. An unknown value gets an empty
  // list without a query.
  if (subclass == AlbumSubclass::kNone) return allAlbumsFromDatabase(nullptr);
  return isKnown(subclass) ? albumsWhere(nullptr, "albumSubclass=?", {subclass}) : Albums();
}

LXAlbum::Albums LXAlbum::albumsOfSubclass_inFolder(AlbumSubclass subclass, const LXFolder* folder) {
  // With no subclass passed on, the helper adds no second argument, which fits the single
  // placeholder of this where text.
  if (subclass == AlbumSubclass::kNone) return albumsOfSubtree(folder, "folderUuid in (#?)");
  return isKnown(subclass) ? albumsOfSubtree(folder, "folderUuid in (#?) and albumSubclass=?", subclass)
                           : Albums();
}

LXAlbum::Albums LXAlbum::albumsOfType_serviceName(AlbumType type,
                                                  std::optional<std::string_view> serviceName) {
  // A missing service name drops the condition altogether, unlike the missing name in
  // albumWithName_inFolder, which looks for null.
  return serviceName ? albumsWhere(nullptr, " serviceName=? and albumType=?", {*serviceName, type})
                     : albumsWhere(nullptr, "albumType=?", {type});
}

QdRidList LXAlbum::manualAlbumIdsContainingAnyOfVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                        LXDatabase* database) {
  return LXAlbumVersion::albumIdsForVersionIds_fromDatabase(versionIds, database);
}

}  // namespace ombrel::CV2012
