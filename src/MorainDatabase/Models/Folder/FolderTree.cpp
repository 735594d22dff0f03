/*
 * Reads a library's folders, albums, custom sort entries and image date ranges in bulk, then
 * answers questions about one folder from the results. load() fills both child lists, while
 * customSortEntries() and imageDateRange() each fill a map on first use. A ReadWatch around each
 * bulk read tells whether it was complete, and an incomplete result is not kept as if it were
 * whole.
 */
#include "MorainDatabase/Models/Folder/FolderTree.h"

#include <functional>
#include <iterator>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXCustomSortEntry.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"

namespace ombrel::CV2012 {
namespace {

// Every folder gets a list, be it empty.
template <class Model, class ParentUuidOf>
typename ChildLists<Model>::Lists listsByParent(const LXFolder::Folders& folders,
                                                const ModelsOf<Model>& children, ParentUuidOf parentUuidOf) {
  typename ChildLists<Model>::Lists lists;
  // A childless folder thus has an empty list, which ChildLists::find() tells apart from having no
  // list.
  for (const auto& folder : folders) lists.try_emplace(folder->uuid());
  for (const auto& child : children) {
    const std::string parentUuid(std::string_view(std::invoke(parentUuidOf, child)));
    // A child without a parent uuid is filed nowhere.
    if (!parentUuid.empty()) lists[parentUuid].push_back(child);
  }
  return lists;
}

template <class Read>
auto unlessIncomplete(Read read) {
  // Must exist before read() runs, as it is asked afterwards about the reads in between.
  const ReadWatch reads;
  auto result = read();
  return reads.complete() ? std::optional(std::move(result)) : std::nullopt;
}

}  // namespace

void FolderTree::load() {
  if (_isLoaded) return;
  const ReadWatch reads;
  // Sorting here keeps every child list ascending, since listsByParent() appends in the order
  // given.
  const auto folders = sortedById(LXFolder::modelsFromDatabase_where(&_database, {}));
  const auto albums = sortedById(LXAlbum::modelsFromDatabase_where(&_database, {}));
  if (reads.complete()) {
    // offer() merges, so a list that is already there wins over the one just read.
    _childFolders.offer(listsByParent(folders, folders, &LXFolder::parentFolderUuid));
    _albums.offer(listsByParent(folders, albums, &LXAlbum::folderUuid));
  }
  // Set after a failed read too, so the queries are not repeated until clear().
  _isLoaded = true;
}

std::optional<ModelsOf<LXCustomSortEntry>> FolderTree::customSortEntries(const LXFolder& folder,
                                                                         std::string_view purpose) {
  const auto all = _customSortEntries.get([this] {
    return unlessIncomplete([this] {
      const auto entries = LXCustomSortEntry::modelsFromDatabase_where(
          &_database, "containerUuid in (select uuid from LXFolder)");
      return LXCustomSortEntry::dictionaryOfModelsForKey_fromModels_where("containerUuid", entries, {});
    });
  });
  if (!*all) return std::nullopt;
  // Stays empty, rather than none, for a folder without entries of this purpose.
  ModelsOf<LXCustomSortEntry> entries;
  if (const auto found = (*all)->find(folder.uuid()); found != (*all)->end()) {
    std::ranges::copy_if(found->second, std::back_inserter(entries),
                         [purpose](const auto& entry) { return entry->purpose() == purpose; });
  }
  return entries;
}

std::optional<ProjectDateRange> FolderTree::imageDateRange(const LXFolder& folder) {
  const auto library = folder.lxDatabase();
  const auto all = _imageDateRanges.get([&] {
    return unlessIncomplete([&] {
      auto undated = LXFolder::allFoldersFromDatabase(library.get());
      // Folders that store a range are dropped, so the query covers only the rest.
      std::erase_if(undated, std::mem_fn(&LXFolder::hasImageDateRangeForProject));
      return LXFolder::minMaxImageDatesForProjectUuids_fromDatabase(LXFolder::uuidsForModels(undated),
                                                                    library.get());
    });
  });
  const auto rangeIn = [&folder](const ValueMap<ProjectDateRange>& ranges) {
    const auto found = ranges.find(folder.uuid());
    return found != ranges.end() ? std::optional(found->second) : std::nullopt;
  };
  // After a complete bulk read, a missing uuid means none and costs no second query.
  if (*all) return rangeIn(**all);
  return rangeIn(LXFolder::minMaxImageDatesForProjectUuids_fromDatabase({folder.uuid()}, library.get()));
}

void FolderTree::clear() {
  _childFolders.clear();
  _albums.clear();
  _customSortEntries.reset();
  _imageDateRanges.reset();
  // Reset last: a load() let in earlier could have its lists emptied by the lines above while the
  // flag stayed true.
  _isLoaded = false;
}

}  // namespace ombrel::CV2012
