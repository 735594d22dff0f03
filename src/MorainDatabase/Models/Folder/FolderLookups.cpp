/*
 * Finds folders by fixed uuid, by name, by type or by a condition, and returns them as models.
 * Single builtin folders are looked up by their uuids, while lists are read with a where clause
 * and sorted by id, so their order does not depend on how the rows come back. The project queries
 * share allProjectsWhere, which adds the standing conditions and then removes empty projects that
 * ask to be hidden.
 */
#include <fmt/core.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Note/LXNote.h"
#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {

Set LXFolder::builtinFolderUuids() {
  return {LXFolderLibraryFolderFixedUuid,     LXFolderBuiltinSmartAlbumFolderFixedUuid,
          LXFolderTrashFolderFixedUuid,       LXFolderVaultsFolderFixedUuid,
          LXFolderAllProjectsItemFixedUuid,   LXFolderPublishedProjectsFolderFixedUuid,
          kTopLevelAlbumsFolderFixedUuid,     kTopLevelBooksFolderFixedUuid,
          kTopLevelKeepsakesFolderFixedUuid,  kTopLevelLightTablesFolderFixedUuid,
          kTopLevelSlideshowsFolderFixedUuid, kTopLevelWebProjectsFolderFixedUuid};
}

LXFolder::Ptr LXFolder::libraryFolderInDatabase(LXDatabase* database) {
  return LXDatabase::orDefault(database)->libraryFolder();
}

LXFolder::Ptr LXFolder::allProjectsFolderForDatabase(LXDatabase* database) {
  return modelForUuid_fromDatabase(LXFolderAllProjectsItemFixedUuid, database);
}

LXFolder::Ptr LXFolder::trashFolderForDatabase(LXDatabase* database) {
  return modelForUuid_fromDatabase(LXFolderTrashFolderFixedUuid, database);
}

LXFolder::Ptr LXFolder::publishedProjectsFolderForDatabase(LXDatabase* database) {
  return modelForUuid_fromDatabase(LXFolderPublishedProjectsFolderFixedUuid, database);
}

LXFolder::Ptr LXFolder::builtinSmartAlbumsFolderForDatabase_createIfMissing(LXDatabase* database,
                                                                            bool /*create*/) {
  return modelForUuid_fromDatabase(LXFolderBuiltinSmartAlbumFolderFixedUuid, database);
}

// Maps an album type to the folder that holds such albums. Web galleries and web journals share
// one folder, and service albums belong under the all-projects item. A type with no case here
// gives nullopt, which the lookup below turns into null without a query.
std::optional<std::string_view> LXFolder::topLevelAlbumsFolderUuidForAlbumType(AlbumType type) {
  switch (type) {
    case AlbumType::kAlbum: return kTopLevelAlbumsFolderFixedUuid;
    case AlbumType::kBook: return kTopLevelBooksFolderFixedUuid;
    case AlbumType::kWebGallery:
    case AlbumType::kWebJournal: return kTopLevelWebProjectsFolderFixedUuid;
    case AlbumType::kLightTable: return kTopLevelLightTablesFolderFixedUuid;
    case AlbumType::kService: return LXFolderAllProjectsItemFixedUuid;
    case AlbumType::kSlideshow: return kTopLevelSlideshowsFolderFixedUuid;
    case AlbumType::kKeepsake: return kTopLevelKeepsakesFolderFixedUuid;
    default: return std::nullopt;
  }
}

LXFolder::Ptr LXFolder::topLevelAlbumsFolderForAlbumType_database(AlbumType type, LXDatabase* database) {
  const auto folderUuid = topLevelAlbumsFolderUuidForAlbumType(type);
  return folderUuid ? modelForUuid_fromDatabase(*folderUuid, database) : nullptr;
}

LXFolder::Ptr LXFolder::magicFolderWithName_forDatabase(std::string_view name, LXDatabase* database) {
  return anyModelFromDatabase_where(database, "name=? and isMagic=1", {name});
}

LXFolder::Ptr LXFolder::folderWithName_inFolder(std::string_view name, const LXFolder* parent) {
  // The search covers direct children only, in the parent's own database, so without a parent
  // there is nothing to search.
  if (!parent) return nullptr;
  return anyModelFromDatabase_where(parent->database().get(), "name=? and parentFolderUuid=?",
                                    {name, parent->uuid()});
}

LXFolder::Folders LXFolder::allFoldersFromDatabase(LXDatabase* database) {
  return sortedById(modelsFromDatabase_where(database, {}));
}

LXFolder::Folders LXFolder::foldersFromDatabase_withFolderType(LXDatabase* database, FolderType type) {
  return sortedById(modelsFromDatabase_where(database, "folderType=?", {type}));
}

LXFolder::Folders LXFolder::allProjectsWhere(std::string_view where, QdKArgs args) {
  // The 2 is FolderType::kProject. Magic, trashed and published projects are left out before the
  // caller's condition applies.
  std::string clause = "folderType=2 and isMagic=0 and isInTrash=0 and parentFolderUuid<>'PublishedProjects'";
  // The parentheses keep an "or" in the caller's condition from undoing the conditions before it:
  // "a or b" becomes "... and (a or b)".
  if (!where.empty()) clause += fmt::format(" and ({})", where);
  Folders projects = sortedById(modelsWhere(clause, args));
  _filterHiddenIfEmptyFrom(projects);
  return projects;
}

void LXFolder::_filterHiddenIfEmptyFrom(Folders& projects) {
  // The stored count only nominates projects. One with versionCount 0 or null is hidden only if
  // the version table also shows no visible, untrashed version that is not an original, so a
  // project with a null count and one such version stays in the list.
  const Set candidates =
      modelUuidsWhere("folderType=2 and isHiddenWhenEmpty=1 and (versionCount=0 or versionCount is null)");
  // The usual case of no candidates saves the second query.
  if (candidates.empty()) return;
  const Set notEmpty = LXVersion::selectDistinct_where(
      "projectUuid", "projectUuid in (#?) and showInLibrary=1 and isOriginal=0 and isInTrash=0",
      {candidates});
  std::erase_if(projects, [&](const Ptr& project) {
    return candidates.contains(project->uuid()) && !notEmpty.contains(project->uuid());
  });
}

LXFolder::Folders LXFolder::allProjectsWithNotesWhere(std::string_view where, QdKArgs args) {
  // The condition and its arguments apply to the notes, not to the projects. The uuids that the
  // matching notes are attached to then select the projects, so the standing project conditions
  // still hold.
  return allProjectsWhere("uuid in (#?)", {LXNote::selectDistinct_where("attachedToUuid", where, args)});
}

}  // namespace ombrel::CV2012
