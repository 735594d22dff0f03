/*
 * Keeps, for each folder, a set of row ids gathered over its subtree, and updates the known sets
 * as the tree changes. A request loads the stored sets first, then takes a known set, and only
 * otherwise walks the tree and keeps the result. Sets live both in the row-id index table and in
 * an in-memory map, under the same key and index name. Subclasses decide what a single folder
 * contributes; the walk, the locking and the storage are common to them.
 */
#include "MorainDatabase/Models/Folder/FolderClosures.h"

#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Tables/Albums/LXFolderEntity.h"
#include "platform/Log.h"
#include "sqlaccess/index/QdRidIndexEntity.h"

namespace ombrel::CV2012 {

// The decimal text of the model id, so folder 42 has the key "42" in the map and in the index
// table alike.
std::string FolderClosure::indexKeyForFolder(const LXFolder& folder) {
  return std::to_string(folder.modelId());
}

std::shared_ptr<QdRidIndexEntity> FolderClosure::indexEntity() const {
  const LXFolderEntity* folders = _database.folderEntity();
  return folders ? folders->ridIndexEntity() : nullptr;
}

void FolderClosure::loadIndexes() {
  std::unique_lock lock(_mutex);
  if (_closureByFolderId) return;
  // The read below runs SQL, so the lock is given up for it. Two threads may therefore both read,
  // and the second check of the map lets the first result stand.
  lock.unlock();

  Closures stored;
  if (const auto table = indexEntity()) {
    // The folder tree answers in place of sets that do not load, and its own reads count as ever.
    const ReadWatch::Excused excused;
    const ReadWatch reads;
    auto sets = table->ridIndexesByValueForIndexName(_indexName);
    if (!sets || !reads.complete()) {
      if (!reads.wasStopped()) {
        logMessage(fmt::format("{}: the row-id index {} cannot be read, so the folder tree stands in for it",
                               table->tableName(), _indexName));
      }
      // A partial result is dropped whole, because an id missing from a set would pass for one
      // outside the subtree.
      sets.reset();
    }
    for (auto& [key, ids] : sets.value_or(QdRidIndexEntity::StoredSets())) {
      stored.emplace(key, std::make_shared<const QdRidList>(std::move(ids)));
    }
  }
  lock.lock();
  // An empty map means loaded with nothing stored, while an empty optional means not loaded yet.
  if (!_closureByFolderId) _closureByFolderId = std::move(stored);
}

FolderClosure::Ids FolderClosure::knownClosure(const LXFolder& folder) {
  loadIndexes();
  const std::scoped_lock lock(_mutex);
  // clearIndex on another thread can empty the map between the load and this lock.
  if (!_closureByFolderId) return nullptr;
  const auto found = _closureByFolderId->find(indexKeyForFolder(folder));
  return found != _closureByFolderId->end() ? found->second : nullptr;
}

void FolderClosure::keep(const LXFolder& folder, Ids ids) {
  const std::string key = indexKeyForFolder(folder);
  if (const auto table = indexEntity()) table->updateRidIndex_indexName_value(*ids, _indexName, key);
  const std::scoped_lock lock(_mutex);
  if (_closureByFolderId) _closureByFolderId->insert_or_assign(key, std::move(ids));
}

FolderClosure::Ids FolderClosure::closureForFolder(const LXFolder* folder) {
  if (!folder) return nullptr;
  if (Ids known = knownClosure(*folder)) return known;
  // The watch has to start before the walk. If a read fails on the way, the caller still gets the
  // set, but it is not kept, so the next request computes it again.
  const ReadWatch reads;
  Ids computed = computeClosureForFolder(folder);
  if (reads.complete()) keep(*folder, computed);
  return computed;
}

// The folders on the way keep no set of their own: within a cycle it would be partial, and down a long chain
// the sets would take quadratic room.
FolderClosure::Ids FolderClosure::computeClosureForFolder(const LXFolder* folder) {
  if (!folder) return nullptr;
  QdRidList ids;
  QdRidList visited{folder->modelId()};
  // Walks with an explicit stack, so depth costs no call stack. For folder 1 with children 2 and
  // 3, where 2 has the known id set {2, 5}, the result is {1, 3} joined with {2, 5}, and folder 5
  // is not visited.
  for (LXFolder::Folders pending{folder->asFolder()}; !pending.empty();) {
    const LXFolder::Ptr current = std::move(pending.back());
    pending.pop_back();
    addOwnIds(*current, ids);
    for (LXFolder::Ptr& child : current->directChildFolders()) {
      // Each id is followed once, which ends the walk when folders form a cycle.
      if (!visited.setRid(child->modelId())) continue;
      if (const Ids known = knownClosure(*child)) {
        ids.orRids(*known);
      } else {
        pending.push_back(std::move(child));
      }
    }
  }
  return std::make_shared<const QdRidList>(std::move(ids));
}

void FolderClosure::clearIndex() {
  // The rows go before the map; in the other order a concurrent load could bring the old rows back
  // into memory.
  if (const auto table = indexEntity()) table->deleteForIndexName(_indexName);
  const std::scoped_lock lock(_mutex);
  _closureByFolderId.reset();
}

void FolderClosure::addIds(const QdRidList& ids, const LXFolder* folder) {
  changeKnownClosures(folder, [&](QdRidList& closure) { closure.orRids(ids); });
}

void FolderClosure::dropIds(const QdRidList& ids, const LXFolder* folder) {
  changeKnownClosures(folder, [&](QdRidList& closure) { closure.diffRids(ids); });
}

void FolderClosure::changeKnownClosures(const LXFolder* folder,
                                        const std::function<void(QdRidList&)>& change) {
  if (!folder) return;
  LXFolder::Folders affected = folder->allAncestorFolders();
  affected.push_back(folder->asFolder());

  // Reading a set, changing it and keeping it take _mutex separately. Without this outer lock two
  // changes could start from the same set and one would be lost.
  const std::scoped_lock lock(_changeMutex);
  for (const LXFolder::Ptr& each : affected) {
    const Ids known = knownClosure(*each);
    // An unknown set needs no change, since it is computed from the tree when it is asked for.
    if (!known) continue;
    // Callers may still hold the old set, so the change is made on a copy that then replaces it.
    QdRidList changed = *known;
    change(changed);
    if (changed != *known) keep(*each, std::make_shared<const QdRidList>(changed));
  }
}

void LXFolderIdClosure::addOwnIds(const LXFolder& folder, QdRidList& ids) const {
  // The folder counts as part of its own subtree, and descendant tests built on this set inherit
  // that.
  ids.setRid(folder.modelId());
}

void LXManualAlbumIdClosure::addOwnIds(const LXFolder& folder, QdRidList& ids) const {
  for (const auto& album : folder.albums()) {
    if (album->isManualAlbum()) ids.setRid(album->modelId());
  }
}

}  // namespace ombrel::CV2012
