/*
 * Moves through the folder hierarchy: up to parents and projects, down to child folders and
 * albums, and across whole subtrees. Direct children come from lists kept in the folder table's
 * tree, which are read from the database when absent. Subtree questions go to the folder id
 * closure instead, and the two expand functions query level by level without either. The arranged
 * children combine folders and albums, apply the visibility rules and then the user's own order.
 * Once the library has closed, the tree and the closure are null and most of these calls give
 * empty results.
 */
#include <algorithm>
#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXGlobals.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXCustomSortOrder.h"
#include "MorainDatabase/Models/Folder/FolderClosures.h"
#include "MorainDatabase/Models/Folder/FolderKeys.h"
#include "MorainDatabase/Models/Folder/FolderTree.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Tables/Albums/LXFolderEntity.h"

namespace ombrel::CV2012 {
namespace {

// Null once the library has closed.
FolderClosure::Ids subtreeIds(const LXFolder* folder) {
  if (!folder) return nullptr;
  // The local reference keeps the library alive while its closure, a plain pointer, is in use.
  const auto library = folder->lxDatabase();
  LXFolderIdClosure* closure = library->folderIdClosure();
  return closure ? closure->closureForFolder(folder) : nullptr;
}

// Returns the kept list of children, or reads it and offers it to be kept. A list from an
// incomplete read still goes to the caller but is not kept, since it would hide the missing
// children from later calls.
template <class Model, class Read>
ModelsOf<Model> keptOrRead(ChildLists<Model>& lists, const std::string& folderUuid, Read read) {
  if (auto kept = lists.find(folderUuid)) return std::move(*kept);
  const ReadWatch reads;
  ModelsOf<Model> children = read();
  if (reads.complete()) lists.offer({{folderUuid, children}});
  return children;
}

// No set of types means no filter, whereas an empty set removes every folder.
LXFolder::Folders ofTypes(LXFolder::Folders folders, const std::optional<LXFolder::FolderTypes>& types) {
  if (types) {
    std::erase_if(folders, [&](const auto& folder) { return !types->contains(folder->folderType()); });
  }
  return folders;
}

// Follows `neighbours` from the uuids until it leads to none that are new.
template <class Neighbours>
void expand(Set& uuids, Neighbours neighbours) {
  // Each round asks only about the uuids that the last one added. Starting from {A}, where A leads
  // to B and B back to A, the first round adds B, the second adds nothing and the loop ends. The
  // starting uuids stay in the set.
  for (Set frontier = uuids; !frontier.empty();) {
    frontier = neighbours(frontier);
    std::erase_if(frontier, [&](const Value& uuid) { return !uuids.insert(uuid).second; });
  }
}

}  // namespace

std::shared_ptr<FolderTree> LXFolder::tree() const {
  const auto table = std::static_pointer_cast<LXFolderEntity>(databaseEntity());
  if (!table) return nullptr;
  table->tree().load();
  // The pointer refers to the tree but shares ownership of the table that contains it, so the tree
  // cannot vanish while a caller holds it.
  return {table, &table->tree()};
}

void LXFolder::prefetchDirectChildFoldersForDatabase(LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  if (const LXFolderEntity* table = library->folderEntity()) table->tree().load();
}

// ---- Upwards

LXFolder::Ptr LXFolder::parentFolder() const {
  return modelForUuid_fromDatabase(parentFolderUuid(), database().get());
}

LXFolder::Folders LXFolder::allAncestorFolders() const {
  // Nearest ancestor first. The folder's own id counts as visited from the start, so in a cycle of
  // A and B the ancestors of A are just B.
  Folders ancestors;
  QdRidList visited{modelId()};
  for (Ptr next = parentFolder(); next && visited.setRid(next->modelId()); next = next->parentFolder()) {
    ancestors.push_back(next);
  }
  return ancestors;
}

LXFolder::Ptr LXFolder::project() const {
  if (!isProjectSubfolder()) return isProject() ? asFolder() : nullptr;
  for (const Ptr& ancestor : allAncestorFolders()) {
    // Decided by the first ancestor that is not a project subfolder: a project gives itself, any
    // other kind gives null. A subfolder within a subfolder of project P therefore yields P.
    if (!ancestor->isProjectSubfolder()) return ancestor->project();
  }
  return nullptr;
}

void LXFolder::expandSetToIncludeAllParentFolderUuids_fromDatabase(Set& uuids, LXDatabase* database) {
  expand(uuids, [database](const Set& children) {
    return selectDistinct_fromDatabase_where(LXFolderParentFolderUuid, database, "uuid in (#?)", {children});
  });
}

// ---- Children

LXFolder::Folders LXFolder::directChildFolders() const {
  const auto known = tree();
  if (!known) return {};
  // The list is kept under this folder's uuid, the same key that the cache functions below use, so
  // a change made through them shows up here.
  return keptOrRead(known->childFolders(), uuid(), [this] {
    return sortedById(modelsFromDatabase_where(database().get(), "parentFolderUuid=?", {uuid()}));
  });
}

ModelsOf<LXAlbum> LXFolder::albums() const {
  const auto known = tree();
  if (!known) return {};
  return keptOrRead(known->albums(), uuid(),
                    [this] { return LXAlbum::albumsForFolderUuid_fromDatabase(uuid(), lxDatabase().get()); });
}

LXFolder::Folders LXFolder::directSubfoldersOfFolderTypes(const std::optional<FolderTypes>& types) const {
  return ofTypes(directChildFolders(), types);
}

std::shared_ptr<LXAlbum> LXFolder::implicitAlbum() const {
  // With the tree loaded, the album is in its table's cache.
  auto album = tree() ? LXAlbum::modelForUuid_fromDatabase(implicitAlbumUuid(), database().get()) : nullptr;
  return album ? album : createImplicitAlbum();
}

std::shared_ptr<LXAlbum> LXFolder::albumWithName(std::string_view name) const {
  return LXAlbum::albumWithName_inFolder(name, this);
}

void LXFolder::addToDirectFolderCache(Ptr folder) {
  // Asking for the tree loads it first, so the change is made to a loaded tree. Without a folder
  // table there is nothing to update, and the call does nothing.
  if (const auto known = tree()) known->childFolders().add(uuid(), std::move(folder), false);
}

void LXFolder::forcedAddToDirectFolderCache(Ptr folder) {
  if (const auto known = tree()) known->childFolders().add(uuid(), std::move(folder), true);
}

void LXFolder::removeFromDirectFolderCache(const Ptr& folder) {
  if (const auto known = tree()) known->childFolders().remove(uuid(), folder);
}

void LXFolder::clearDirectChildFoldersCache() {
  if (const auto known = tree()) known->childFolders().forget(uuid());
}

void LXFolder::addToAlbumCache(std::shared_ptr<LXAlbum> album) {
  if (const auto known = tree()) known->albums().add(uuid(), std::move(album), false);
}

void LXFolder::forcedAddToAlbumCache(std::shared_ptr<LXAlbum> album) {
  if (const auto known = tree()) known->albums().add(uuid(), std::move(album), true);
}

void LXFolder::removeFromAlbumCache(const std::shared_ptr<LXAlbum>& album) {
  if (const auto known = tree()) known->albums().remove(uuid(), album);
}

void LXFolder::clearAlbumsCache() {
  if (const auto known = tree()) known->albums().forget(uuid());
}

// ---- Children as the user sees them

// By its subclass, or by its uuid where the subclass is none that is known: either way the folder shows its
// pictures itself, and they would show twice. A smart or manual album is another's, whatever uuid the folder
// names: the library folder that names All Photos keeps it among its children.
bool LXFolder::isOwnAlbum(const LXAlbum& album) { return album.isImplicitSmartAlbum(); }

Containers LXFolder::arrangedChildrenIgnoringHiddenFlag_includeTrash(bool ignoreHidden,
                                                                     bool includeTrash) const {
  const auto isShown = [&](const LXContainer& child, bool evenIfHidden) {
    // A child normally has to share this folder's trash state, so a trashed folder shows its
    // trashed children and an untrashed one shows the others.
    return (includeTrash || child.isInTrash() == isInTrash()) && (evenIfHidden || !child.isHidden());
  };
  Containers children;
  for (const Ptr& folder : directChildFolders()) {
    if (isShown(*folder, ignoreHidden)) children.push_back(folder);
  }
  for (const auto& album : albums()) {
    // Magic albums are left out only directly under a top-level albums folder; elsewhere they are
    // shown like any other.
    if (isOwnAlbum(*album) || (album->isMagic() && isTopLevelAlbumsFolder())) continue;
    if (album->albumType() == AlbumType::kKeepsake && LXGlobals::isCorvelApp()) continue;
    // The filter bar album appears even when it is flagged hidden, but the trash rule still
    // applies to it.
    if (isShown(*album, ignoreHidden || album->uuid() == LXEventFilterBarAlbumName)) {
      children.push_back(album);
    }
  }
  // Folders and albums were collected separately, so they are merged by id before the custom order
  // is applied. Ids of the two tables can be equal, and the stable sort then leaves the folder
  // first.
  std::ranges::stable_sort(children, {}, &QdModel::modelId);
  return arrangeChildrenWithCustomOrder(children);
}

Containers LXFolder::arrangedChildrenLimitedToUuids(const Set& uuids) const {
  Containers children = arrangedChildren();
  std::erase_if(children, [&](const auto& child) { return !uuids.contains(child->uuid()); });
  return children;
}

bool LXFolder::arrangedChildrenIsEmpty() const {
  const auto isShown = [this](const auto& child) {
    return child->isInTrash() == isInTrash() && !child->isHidden();
  };
  // Answers without building or sorting a list, and stops at the first child that is shown.
  return std::ranges::none_of(directChildFolders(), isShown) &&
         std::ranges::none_of(albums(),
                              [&](const auto& album) { return isShown(album) && !isOwnAlbum(*album); });
}

Containers LXFolder::arrangeChildrenWithCustomOrder(const Containers& children) const {
  // One child or none needs no order, which saves loading the custom sort order for it.
  return children.size() < 2 ? children : customSortOrder()->sortItems_ascending(children, sortAscending());
}

std::shared_ptr<LXCustomSortOrder> LXFolder::customSortOrder() const {
  if (auto kept = keptCustomSortOrder()) {
    // A kept order is asked to load again before it is handed out, while a new one is built below.
    kept->loadCustomOrder();
    return kept;
  }
  const auto library = lxDatabase();
  const auto known = tree();
  const std::string purpose = purposeFromSortKeyPath();
  // The tree may already hold the entries for this folder and purpose, and they are then moved
  // into the new order. Otherwise it is created with only the library to go by.
  auto entries = known ? known->customSortEntries(*this, purpose) : std::nullopt;
  return keepCustomSortOrder(
      entries ? std::make_shared<LXCustomSortOrder>(uuid(), purpose, std::move(*entries), library.get())
              : std::make_shared<LXCustomSortOrder>(uuid(), purpose, library.get()));
}

// ---- Subtrees

LXFolder::Folders LXFolder::foldersForFolder_folderTypes(const LXFolder* folder,
                                                         const std::optional<FolderTypes>& types) {
  const auto ids = subtreeIds(folder);
  if (!ids) return {};
  // The closure contains the folder's own id, so the folder itself is in the result if its type
  // passes the filter.
  return sortedById(ofTypes(modelsForIdList_fromDatabase(*ids, folder->database().get()), types));
}

LXFolder::Folders LXFolder::projectsForFolder(const LXFolder* folder) {
  return foldersForFolder_folderTypes(folder, FolderTypes{FolderType::kProject});
}

Set LXFolder::folderUuidsForFolder(const LXFolder* folder) {
  const auto ids = subtreeIds(folder);
  return ids ? uuidsForModelIds_fromDatabase(*ids, folder->database().get()) : Set();
}

bool LXFolder::isDescendantOfFolder(const LXFolder* other) const {
  const auto ids = subtreeIds(other);
  // A folder counts as its own descendant, because its closure includes it. A null folder has no
  // closure and gives false.
  return ids && ids->isSet(modelId());
}

bool LXFolder::inBuiltinSmartAlbumFolder() const {
  return isDescendantOfFolder(
      builtinSmartAlbumsFolderForDatabase_createIfMissing(lxDatabase().get(), false).get());
}

Set LXFolder::folderUuidsForParentUuids_fromDatabase(const Set& parentUuids, LXDatabase* database) {
  // No parents means no children, so an empty list is never put into the query.
  return parentUuids.empty()
             ? Set()
             : modelUuidsFromDatabase_where(database, "parentFolderUuid in (#?)", {parentUuids});
}

void LXFolder::expandSetToIncludeAllChildrenFolderUuids_fromDatabase(Set& uuids, LXDatabase* database) {
  // Goes down one level for each query, and the uuids passed in remain in the set along with
  // everything found below them.
  expand(uuids, [database](const Set& parents) {
    return folderUuidsForParentUuids_fromDatabase(parents, database);
  });
}

}  // namespace ombrel::CV2012
