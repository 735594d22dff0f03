// Where new things would go, and where a folder may be moved. Nothing here changes the library.

#include <algorithm>

#include <fmt/core.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXAlbumPath.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "platform/text/Strings.h"

namespace ombrel::CV2012 {
namespace {

using FolderPtr = LXFolder::Ptr;

constexpr std::int32_t kNoColorLabel = -1;

// Hangs the new folder under the library folder. The root may be null, and the folder then gets no
// parent and a path of its own id alone.
FolderPtr newBuiltin(std::string_view uuid, FolderType type, std::string_view name, LXDatabase* database) {
  const FolderPtr root = LXFolder::libraryFolderInDatabase(database);
  return LXFolder::initWithAddress_uuid_folderType_name_inFolder_inDatabase_isMagic(
      nullptr, uuid, type, name, root.get(), database, true);
}

// Trashed folders don't count, so one with the same name doesn't keep a new folder from being
// made. The parent's library is searched, which keeps the result in the same tree.
FolderPtr childNamed(std::string_view name, const LXFolder& parent) {
  return LXFolder::anyModelFromDatabase_where(
      parent.database().get(), "name=? and parentFolderUuid=? and isInTrash=0", {name, parent.uuid()});
}

FolderPtr topLevelFolder(AlbumType type, const LXContainer& ofSameLibrary) {
  return LXFolder::topLevelAlbumsFolderForAlbumType_database(type, ofSameLibrary.lxDatabase().get());
}

FolderPtr allProjectsFolder(const LXContainer& ofSameLibrary) {
  return LXFolder::allProjectsFolderForDatabase(ofSameLibrary.lxDatabase().get());
}

// Walks the tree with an explicit stack and stops at the first match. The visited ids let each
// folder in once, so a loop in the parent links can't keep the walk going. A trashed child is
// skipped with everything below it, but the top folder's own trash state isn't looked at.
template <class Predicate>
bool holdsAlbumWhoseType(const LXFolder& top, Predicate matches) {
  QdRidList visited{top.modelId()};
  for (LXFolder::Folders pending{top.asFolder()}; !pending.empty();) {
    const FolderPtr folder = std::move(pending.back());
    pending.pop_back();
    for (const auto& album : folder->albums()) {
      if (!album->isInTrash() && !album->isImplicitSmartAlbum() && matches(album->albumType())) return true;
    }
    for (const FolderPtr& child : folder->directChildFolders()) {
      if (!child->isInTrash() && visited.setRid(child->modelId())) pending.push_back(child);
    }
  }
  return false;
}

// Whether the part of the tree that the candidate lies in takes what the folder holds.
bool fitsPartOfTree(const LXFolder& folder, const LXFolder& candidate) {
  const auto liesUnder = [&](const FolderPtr& top) { return candidate.isDescendantOfFolder(top.get()); };
  const bool isAmongProjects = liesUnder(allProjectsFolder(folder));
  // Projects may lie only among the projects, so this settles the matter before the album parts
  // are tried.
  if (folder.containsAnyProject()) return isAmongProjects;
  // The general albums part takes a folder without projects whatever its albums are, hence no look
  // at their types.
  if (liesUnder(topLevelFolder(AlbumType::kAlbum, folder))) return true;
  if (!isAmongProjects) return false;

  using enum AlbumType;
  // Each set lists the album types that one part takes, and its lowest member finds that part's
  // top-level folder. A folder with only web journals fits the web part, but one that also holds a
  // book doesn't. A folder without albums fits them all, as it has nothing of another type.
  for (const std::set<AlbumType>& types :
       {std::set{kBook}, std::set{kLightTable}, std::set{kSlideshow}, std::set{kWebGallery, kWebJournal}}) {
    if (liesUnder(topLevelFolder(*types.begin(), folder))) return !folder.containsAlbumsOtherThanTypes(types);
  }
  return true;
}

}  // namespace

// ---- New folders

FolderPtr LXFolder::initWithAddress_uuid_folderType_name_inFolder_inDatabase_isMagic(
    const QdAddress* address, std::string_view uuid, FolderType type, std::optional<std::string_view> name,
    const LXFolder* parent, LXDatabase* database, bool isMagic) {
  // A missing name is refused, while an empty one passes. A project directly under a parent within
  // the built-in smart albums is refused too.
  if (!name || (type == FolderType::kProject && parent && parent->inBuiltinSmartAlbumFolder())) {
    return nullptr;
  }
  // The library is sought in a fixed order: the given database, then the one named by the address,
  // then the parent's. A later source is asked only if the earlier ones gave nothing.
  std::shared_ptr<QdDatabase> library = database ? database->shared_from_this() : nullptr;
  if (!library && address) library = QdDatabase::databaseForUuid(address->databaseUuid());
  if (!library && parent) library = parent->database();

  Ptr folder = address ? initWithAddress_uuid_inDatabase(*address, std::string(uuid), library.get())
                       : initWithUuid_inDatabase(std::string(uuid), library.get());
  if (!folder) return nullptr;
  folder->cacheFolderType(type);
  // Stored decomposed, the form that the text search gives its pattern, so that accented names
  // compare equal.
  folder->cacheName(strings::decomposed(*name));
  if (parent) folder->cacheParentFolderUuid(parent->uuid());
  // The path is the parent's path plus the folder's own id: under "1/5/" a folder with id 9 gets
  // "1/5/9/", and without a parent "9/". It needs the id, so it can't be built before the folder
  // is initialized.
  folder->cacheFolderPath(fmt::format("{}{}/", parent ? parent->folderPath() : "", folder->modelId()));
  folder->cacheIsExpanded(true);
  folder->cacheIsMagic(isMagic);
  folder->cacheColorLabelIndex(kNoColorLabel);
  folder->cacheSortAscending(true);
  folder->cacheSortKeyPath(kSourceListSortKind);
  folder->cacheCreateDate(Date::now());
  // Saved last, so that the row carries all the values set above.
  folder->persist();
  return folder;
}

FolderPtr LXFolder::createMagicFolderWithUuid_name_forDatabase(std::string_view uuid, std::string_view name,
                                                               LXDatabase* database) {
  return newBuiltin(uuid, FolderType::kFolder, name, database);
}

FolderPtr LXFolder::createMagicProjectWithUuid_name_forDatabase(std::string_view uuid, std::string_view name,
                                                                LXDatabase* database) {
  return newBuiltin(uuid, FolderType::kProject, name, database);
}

// Goes down one name at a time, reusing a child where there is one and creating it otherwise. No
// names give this folder itself. If a creation fails the result is null, but folders made for
// earlier names stay.
FolderPtr LXFolder::ensureSubfolderExistsForPathComponents(Names names) const {
  Ptr current = asFolder();
  for (const std::string& name : names) {
    Ptr child = childNamed(name, *current);
    current = child ? child
                    : initWithFolderType_name_inFolder_inDatabase_isMagic(current->subfolderType(), name,
                                                                          current.get(), nullptr, false);
    if (!current) break;
  }
  return current;
}

// The last name is the project and the ones before it are folders: for "2011", "Trips", "Rome" the
// first two are found or made, and Rome is sought in Trips. With a single name this folder is the
// holder.
FolderPtr LXFolder::ensureProjectExistsForPathComponents(Names names) const {
  const Ptr holder =
      names.empty() ? nullptr : ensureSubfolderExistsForPathComponents(names.first(names.size() - 1));
  if (!holder) return nullptr;
  // A child that has the name but isn't a project ends the search with null, so no second child of
  // that name is made beside it.
  if (const Ptr found = childNamed(names.back(), *holder)) return found->isProject() ? found : nullptr;
  if (holder->folderType() != FolderType::kFolder) return nullptr;
  return initWithFolderType_name_inFolder_inDatabase_isMagic(FolderType::kProject, names.back(), holder.get(),
                                                             nullptr, false);
}

// The last component names the album, and the ones before it name folders, which are made if
// missing. When there is an album its uuid is written back into the path, so the caller's object
// changes; otherwise the path is left alone.
LXAlbum::Ptr LXAlbum::ensureAlbumExistsForFolderRelativePath_inFolder(LXAlbumPath& path,
                                                                      const LXFolder* folder) {
  const LXFolder::Names names = path.pathComponents();
  if (!folder || names.empty()) return nullptr;
  const FolderPtr holder = folder->ensureSubfolderExistsForPathComponents(names.first(names.size() - 1));
  Ptr album = albumWithName_inFolder(names.back(), holder.get());
  if (album) path.setAlbumUuid(album->uuid());
  return album;
}

// ---- Imports

FolderPtr LXFolder::projectForImport() const {
  // A built-in subfolder of a project is no target for imports, even though it belongs to a
  // project.
  if (isInTrash() || (isProjectSubfolder() && isMagic())) return nullptr;
  const Ptr own = project();
  return own ? own->folderNotInTrash() : nullptr;
}

FolderPtr LXFolder::folderForImport() const {
  Ptr allProjects = allProjectsFolder(*this);
  QdRidList visited;
  // Climbs until it reaches a plain folder. From a subfolder it steps to the project, and from the
  // project to its parent, which is returned if it is an ordinary folder. Trash at any step, a
  // built-in project subfolder or a loop in the parents ends the climb with null.
  for (Ptr current = asFolder(); current && !current->isInTrash() && visited.setRid(current->modelId());) {
    // Anything outside the projects, such as a folder of albums, sends the import to the top of
    // the projects.
    if (!current->isDescendantOfFolder(allProjects.get())) return allProjects;
    if (current->isProject()) {
      current = current->parentFolder();
    } else if (current->isProjectSubfolder()) {
      current = current->isMagic() ? nullptr : current->project();
    } else {
      return current->inBuiltinSmartAlbumFolder() ? allProjects : current;
    }
  }
  return nullptr;
}

// Only a plain folder outside the trash gets a new project. For a project or its subfolder the
// result is the existing project, and the name is ignored.
FolderPtr LXFolder::newProjectForImportWithName(std::optional<std::string_view> name) const {
  if (folderType() != FolderType::kFolder || isInTrash()) return projectForImport();
  return newProjectWithName_inFolder(
      name ? std::string(*name) : LXStrings::localizedString("untitledProject"), this);
}

FolderPtr LXAlbum::projectForImport() const {
  const FolderPtr own = isInTrash() ? nullptr : folder();
  return own ? own->projectForImport() : nullptr;
}

FolderPtr LXAlbum::folderForImport() const {
  const FolderPtr own = isInTrash() ? nullptr : folder();
  return own ? own->folderForImport() : nullptr;
}

FolderPtr LXAlbum::newProjectForImportWithName(std::optional<std::string_view> name) const {
  if (isInTrash()) return nullptr;
  const auto liesUnderTopLevelOf = [this](AlbumType type) {
    return isDescendantOfFolder(topLevelFolder(type, *this).get());
  };
  // An album in the general albums part or in the part for its own type belongs to no project, so
  // the new one goes to the top of the projects. Otherwise the album's folder decides, and if that
  // is a project, it is itself the answer.
  const FolderPtr target = liesUnderTopLevelOf(AlbumType::kAlbum) || liesUnderTopLevelOf(albumType())
                               ? allProjectsFolder(*this)
                               : folder();
  return target ? target->newProjectForImportWithName(name) : nullptr;
}

// ---- Moving

bool LXFolder::containsAlbumsOfTypes(const std::set<AlbumType>& types) const {
  return holdsAlbumWhoseType(*this, [&](AlbumType type) { return types.contains(type); });
}

bool LXFolder::containsAlbumsOtherThanTypes(const std::set<AlbumType>& types) const {
  // Not the negation of the method above: a folder with a book and a slideshow gives true for both
  // when asked about books, and an empty folder gives false for both.
  return holdsAlbumWhoseType(*this, [&](AlbumType type) { return !types.contains(type); });
}

bool LXFolder::canSetAsParentFolder(const LXFolder* candidate) const {
  // A folder put into itself or into one of its descendants would form a loop cut off from the
  // rest of the tree.
  if (!candidate || candidate == this || candidate->isDescendantOfFolder(this)) return false;
  if (!fitsPartOfTree(*this, *candidate)) return false;
  // A candidate that isn't a plain folder, such as a project, takes only a folder without
  // projects. A project's subfolder skips this test.
  return isProjectSubfolder() || candidate->folderType() == FolderType::kFolder || !containsAnyProject();
}

}  // namespace ombrel::CV2012
