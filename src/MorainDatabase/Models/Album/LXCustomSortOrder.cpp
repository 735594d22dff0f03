#include "MorainDatabase/Models/Album/LXCustomSortOrder.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXCustomSortEntry.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"

namespace ombrel::CV2012 {
namespace {

// Leaves room to insert between two entries without renumbering.
constexpr std::uint64_t kOrderNumberStep = 256;
// For more containers than this, one scan of the table beats its indexes.
constexpr std::size_t kMaxContainersByIndex = 25;

}  // namespace

LXCustomSortOrder::LXCustomSortOrder(std::string containerUuid, std::string purpose, LXDatabase* database)
    : _containerUuid(std::move(containerUuid)),
      _purpose(std::move(purpose)),
      _database(LXDatabase::orDefault(database)) {
  loadCustomOrder();
}

LXCustomSortOrder::LXCustomSortOrder(std::string containerUuid, std::string purpose, Entries entries,
                                     LXDatabase* database)
    : _containerUuid(std::move(containerUuid)),
      _purpose(std::move(purpose)),
      _database(LXDatabase::orDefault(database)) {
  _setCustomEntries(std::move(entries));
}

LXCustomSortOrder::~LXCustomSortOrder() {
  for (const Entry& entry : _entries) {
    if (entry->customSortOrder() == this) entry->setCustomSortOrder(nullptr);
  }
}

bool LXCustomSortOrder::loadCustomOrder() {
  std::unique_lock lock(_mutex);
  if (_isLoaded) return true;
  lock.unlock();

  const auto library = database();
  if (!library) return false;
  const ReadWatch reads;
  Entries entries = LXCustomSortEntry::arrayOfModelsFromDatabase_where(
      library.get(), "purpose=? and containerUuid=?", {_purpose, _containerUuid});

  lock.lock();
  if (!_isLoaded && reads.complete()) _setCustomEntries(std::move(entries));
  return !_entries.empty();
}

void LXCustomSortOrder::_setCustomEntries(Entries entries) {
  std::ranges::sort(entries, {},
                    [](const Entry& entry) { return std::pair(entry->orderNumber(), entry->modelId()); });
  _entriesByUuid.clear();
  _badEntries.clear();
  _entries = std::move(entries);
  _entriesByUuid.reserve(_entries.size());
  for (const Entry& entry : _entries) addEntryToIndex(*entry);
  _isLoaded = true;
}

void LXCustomSortOrder::addEntryToIndex(LXCustomSortEntry& entry) {
  if (entry.objectUuid().empty()) return;
  entry.setCustomSortOrder(this);
  // An earlier entry's key goes with it, since it views that entry's text.
  if (const auto [place, isNew] = _entriesByUuid.emplace(entry.objectUuid(), &entry); !isNew) {
    _entriesByUuid.erase(place);
    _entriesByUuid.emplace(entry.objectUuid(), &entry);
  }
}

void LXCustomSortOrder::removeEntryFromIndex(LXCustomSortEntry& entry) {
  _badEntries.erase(&entry);
  entry.setCustomSortOrder(nullptr);
  if (entryForUuid(entry.objectUuid()) != &entry) return;
  _entriesByUuid.erase(entry.objectUuid());
  for (const Entry& other : _entries) {
    if (other.get() != &entry && other->objectUuid() == entry.objectUuid()) addEntryToIndex(*other);
  }
}

const LXCustomSortEntry* LXCustomSortOrder::entryForUuid(std::string_view uuid) const {
  const auto found = _entriesByUuid.find(uuid);
  return found != _entriesByUuid.end() ? found->second : nullptr;
}

const LXCustomSortEntry& LXCustomSortOrder::entryAtStep(std::size_t step, bool ascending) const {
  return *_entries[ascending ? step : _entries.size() - 1 - step];
}

std::optional<std::size_t> LXCustomSortOrder::positionOf(const LXCustomSortEntry& entry) const {
  const auto [first, last] =
      std::ranges::equal_range(_entries, entry.orderNumber(), {}, &LXCustomSortEntry::orderNumber);
  if (first == last) return std::nullopt;
  const auto itself = std::ranges::find(first, last, &entry, [](const Entry& other) { return other.get(); });
  return static_cast<std::size_t>((itself != last ? itself : first) - _entries.begin());
}

ValueMap<LXCustomSortOrder::Entries>
LXCustomSortOrder::loadCustomEntriesForContainerUuids_purpose_fromDatabase(const Set& containerUuids,
                                                                           std::string_view purpose,
                                                                           LXDatabase* database) {
  const std::string_view where = containerUuids.size() > kMaxContainersByIndex
                                     ? "+purpose=? and +containerUuid in (#?)"
                                     : "purpose=? and containerUuid in (#?)";
  const Entries entries =
      LXCustomSortEntry::modelsFromDatabase_where(database, where, {purpose, containerUuids});
  return LXCustomSortEntry::dictionaryOfModelsForKey_fromModels_where("containerUuid", entries, {});
}

Set LXCustomSortOrder::purposesForContainerUuid_fromDatabase(std::string_view containerUuid,
                                                             LXDatabase* database) {
  return LXCustomSortEntry::selectDistinct_fromDatabase_where("purpose", database, "containerUuid=?",
                                                              {containerUuid});
}

Containers LXCustomSortOrder::containersWithCustomOrdersContainingAnyOfUuids_fromDatabase(
    const Set& objectUuids, LXDatabase* database) {
  const Set uuids =
      LXCustomSortEntry::containerUuidsForCustomSortsContainingUuidsIn_fromDatabase(objectUuids, database);
  const auto albums = sortedById(LXAlbum::modelsForUuids_fromDatabase(uuids, database));
  Containers containers(albums.begin(), albums.end());
  if (containers.size() < uuids.size()) {
    const auto folders = sortedById(LXFolder::modelsForUuids_fromDatabase(uuids, database));
    containers.insert(containers.end(), folders.begin(), folders.end());
  }
  return containers;
}

std::vector<std::size_t> LXCustomSortOrder::sortedPositions(std::span<const SortKey> keys,
                                                            bool ascending) const {
  const std::scoped_lock lock(_mutex);
  std::unordered_map<std::string_view, std::size_t> listed;
  listed.reserve(std::min(keys.size(), _entries.size()));
  std::vector<std::size_t> unlisted;
  for (std::size_t position = 0; position < keys.size(); ++position) {
    const auto& [uuid, stackUuid] = keys[position];
    const LXCustomSortEntry* own = entryForUuid(uuid);
    if (entryForUuid(stackUuid)) {
      if (own) _badEntries.insert(own);
      listed[stackUuid] = position;
    } else if (own) {
      listed[uuid] = position;
    } else {
      unlisted.push_back(position);
    }
  }

  std::vector<std::size_t> sorted;
  sorted.reserve(listed.size() + unlisted.size());
  for (std::size_t step = 0; step < _entries.size() && !listed.empty(); ++step) {
    if (const auto item = listed.extract(entryAtStep(step, ascending).objectUuid())) {
      sorted.push_back(item.mapped());
    }
  }
  sorted.insert(sorted.end(), unlisted.begin(), unlisted.end());
  return sorted;
}

LXCustomSortOrder::Entries LXCustomSortOrder::customOrderArray() const {
  const std::scoped_lock lock(_mutex);
  return _entries;
}

bool LXCustomSortOrder::hasCustomOrder() const {
  const std::scoped_lock lock(_mutex);
  return !_entries.empty();
}

LXCustomSortOrder::Uuids LXCustomSortOrder::customOrderedUuids() const {
  Uuids uuids;
  for (const Entry& entry : customOrderArray()) {
    if (!entry->objectUuid().empty()) uuids.push_back(entry->objectUuid());
  }
  return uuids;
}

bool LXCustomSortOrder::containsObjectUuid(std::string_view uuid) const {
  const std::scoped_lock lock(_mutex);
  return entryForUuid(uuid) != nullptr;
}

std::optional<std::size_t> LXCustomSortOrder::indexOfObjectUuid(std::string_view uuid) const {
  const std::scoped_lock lock(_mutex);
  const LXCustomSortEntry* entry = entryForUuid(uuid);
  return entry ? positionOf(*entry) : std::nullopt;
}

std::optional<std::size_t> LXCustomSortOrder::indexOfEntry(const LXCustomSortEntry& entry) const {
  const std::scoped_lock lock(_mutex);
  return positionOf(entry);
}

LXCustomSortOrder::Indexes LXCustomSortOrder::findIndexesForUuids(const Uuids& uuids) const {
  Indexes indexes;
  for (const std::string& uuid : uuids) {
    if (const auto index = indexOfObjectUuid(uuid)) indexes.insert(*index);
  }
  return indexes;
}

LXCustomSortOrder::Uuids LXCustomSortOrder::objectUuidsAtIndexes(const Indexes& indexes) const {
  const std::scoped_lock lock(_mutex);
  Uuids uuids;
  for (const std::size_t index : indexes) {
    if (index < _entries.size()) uuids.push_back(_entries[index]->objectUuid());
  }
  return uuids;
}

void LXCustomSortOrder::appendEntryForObjectUuid(std::string_view uuid) {
  const auto library = database();
  const Entry entry =
      library ? LXCustomSortEntry::initWithContainerUuid_purpose_objectUuid_orderNumber_inDatabase(
                    _containerUuid, _purpose, uuid, 0, library.get())
              : nullptr;
  if (!entry) return;
  const std::scoped_lock lock(_mutex);
  const std::uint64_t last = _entries.empty() ? 0 : _entries.back()->orderNumber();
  entry->cacheOrderNumber(std::max(last, last + kOrderNumberStep));  // A stored number can be about to wrap.
  _entries.push_back(entry);
  addEntryToIndex(*entry);
  _isLoaded = true;
}

LXCustomSortOrder::Entry LXCustomSortOrder::takeEntry(std::size_t index) {
  if (index >= _entries.size()) return nullptr;
  Entry entry = _entries[index];
  removeEntryFromIndex(*entry);
  _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(index));
  return entry;
}

void LXCustomSortOrder::removeEntry(const Entry& entry) {
  std::unique_lock lock(_mutex);
  const auto index = entry ? positionOf(*entry) : std::nullopt;
  if (!index) return;
  takeEntry(*index);
  lock.unlock();
  if (!entry->isDeleted()) entry->deleteCustomSortEntry();
}

LXCustomSortOrder::Entry LXCustomSortOrder::removeEntryAtIndex(std::size_t index) {
  const std::scoped_lock lock(_mutex);
  return takeEntry(index);
}

LXCustomSortOrder::Entries LXCustomSortOrder::removeEntriesAtIndexes(const Indexes& indexes) {
  const std::scoped_lock lock(_mutex);
  Entries removed;
  for (const std::size_t index : indexes) {
    if (Entry entry = takeEntry(index - removed.size())) removed.push_back(std::move(entry));
  }
  return removed;
}

std::shared_ptr<QdRecentChange> LXCustomSortOrder::recentChange() const {
  const std::scoped_lock lock(_mutex);
  return _recentChange;
}

void LXCustomSortOrder::setRecentChange(std::shared_ptr<QdRecentChange> change) {
  const std::scoped_lock lock(_mutex);
  _recentChange.swap(change);
}

std::string LXCustomSortOrder::description() const {
  const std::scoped_lock lock(_mutex);
  std::string text = fmt::format("LXCustomSortOrder <{}> for container {} for purpose {}:\n", fmt::ptr(this),
                                 _containerUuid, _purpose);
  if (_entries.empty()) {
    text += _isLoaded ? "no custom sort entries\n" : "no custom sort entries loaded yet\n";
  }
  std::vector<std::string> bad;
  for (const Entry& entry : _entries) {
    text += fmt::format("  {}\n", entry->description());
    if (_badEntries.contains(entry.get())) bad.push_back(entry->description());
  }
  if (!bad.empty()) text += fmt::format("bad custom sort entries: {}\n", fmt::join(bad, ", "));
  return text;
}

}  // namespace ombrel::CV2012
