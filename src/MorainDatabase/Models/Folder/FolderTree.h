#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "MorainDatabase/Models/Folder/LXFolderRow.h"
#include "platform/threads/Lazy.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::CV2012 {

// The children of one kind that folders are known to have, by the folder's uuid. Lists ascend by model id.
template <class Model>
class ChildLists {
 public:
  using List = ModelsOf<Model>;
  using Lists = std::unordered_map<std::string, List>;

  std::optional<List> find(const std::string& folderUuid) const {
    return _lists.read([&](const Lists& lists) {
      const auto found = lists.find(folderUuid);
      return found != lists.end() ? std::optional(found->second) : std::nullopt;
    });
  }
  // For the folders that have no list yet.
  void offer(Lists offered) {
    _lists.write([&](Lists& lists) { lists.merge(offered); });
  }
  // Only to a list that exists, unless forced.
  void add(const std::string& folderUuid, std::shared_ptr<Model> child, bool forced) {
    _lists.write([&](Lists& lists) {
      if (!forced && !lists.contains(folderUuid)) return;
      List& list = lists[folderUuid];
      if (!child || std::ranges::find(list, child) != list.end()) return;
      list.push_back(std::move(child));
      list = sortedById(std::move(list));
    });
  }
  void remove(const std::string& folderUuid, const std::shared_ptr<Model>& child) {
    _lists.write([&](Lists& lists) {
      if (const auto found = lists.find(folderUuid); found != lists.end()) std::erase(found->second, child);
    });
  }
  void forget(const std::string& folderUuid) {
    _lists.write([&](Lists& lists) { lists.erase(folderUuid); });
  }
  void clear() { _lists.replace({}); }

 private:
  Guarded<Lists> _lists;
};

// What the folders of one library would each have to query for, read for all of them at once: whoever asks
// about one folder is about to walk the tree. If such a read fails, the folders fall back on queries of their
// own. Safe on any thread.
class FolderTree {
 public:
  // The database owns the tree, through its folder table.
  explicit FolderTree(QdDatabase& database) : _database(database) {}

  // Puts every folder and album into its table's cache and into the lists below. Only the first call reads.
  void load();
  ChildLists<LXFolder>& childFolders() { return _childFolders; }
  ChildLists<LXAlbum>& albums() { return _albums; }

  // None if the folders' entries could not be read.
  std::optional<ModelsOf<LXCustomSortEntry>> customSortEntries(const LXFolder& folder,
                                                               std::string_view purpose);
  // From its versions; none if no version has a date.
  std::optional<ProjectDateRange> imageDateRange(const LXFolder& folder);

  void clear();

 private:
  // None after a failed read.
  template <class T>
  using ByFolderUuid = Cached<std::optional<ValueMap<T>>>;

  QdDatabase& _database;
  std::atomic<bool> _isLoaded{false};
  ChildLists<LXFolder> _childFolders;
  ChildLists<LXAlbum> _albums;
  ByFolderUuid<ModelsOf<LXCustomSortEntry>> _customSortEntries;
  ByFolderUuid<ProjectDateRange> _imageDateRanges;
};

}  // namespace ombrel::CV2012
