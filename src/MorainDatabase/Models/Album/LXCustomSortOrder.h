#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MorainDatabase/ChangeObserver.h"
#include "MorainDatabase/Forward.h"
#include "sqlaccess/model/Models.h"

namespace ombrel::QORA_CORVEL_2012 {
class QdRecentChange;
}

namespace ombrel::CV2012 {

class LXContainer;

// The order into which a user has put the contents of one album, or the children of one folder. Entries
// ascend by order number, and then by model id. Each operation is one locked step, so any thread may use it.
//
// Every sort puts the listed items first, each once, and the others after them as they came. Descending
// reverses only the listed part.
class LXCustomSortOrder {
 public:
  using Entry = std::shared_ptr<LXCustomSortEntry>;
  using Entries = std::vector<Entry>;
  using Uuids = std::vector<std::string>;
  using Indexes = std::set<std::size_t>;

  // The first reads its entries; the second takes those given, in any order.
  LXCustomSortOrder(std::string containerUuid, std::string purpose, LXDatabase* database);
  LXCustomSortOrder(std::string containerUuid, std::string purpose, Entries entries, LXDatabase* database);
  LXCustomSortOrder(const LXCustomSortOrder&) = delete;
  LXCustomSortOrder& operator=(const LXCustomSortOrder&) = delete;
  ~LXCustomSortOrder();

  const std::string& containerUuid() const { return _containerUuid; }
  const std::string& purpose() const { return _purpose; }
  // Null once the database is gone.
  std::shared_ptr<LXDatabase> database() const { return _database.lock(); }
  std::string description() const;

  // True at once when the entries have been read, and else whether the read finds any. One that fails leaves
  // the order empty, and the next call tries again.
  bool loadCustomOrder();
  // The entries of each of the containers that has any, from one query.
  static ValueMap<Entries> loadCustomEntriesForContainerUuids_purpose_fromDatabase(const Set& containerUuids,
                                                                                   std::string_view purpose,
                                                                                   LXDatabase* database);
  static Set purposesForContainerUuid_fromDatabase(std::string_view containerUuid, LXDatabase* database);
  static std::vector<std::shared_ptr<LXContainer>>
  containersWithCustomOrdersContainingAnyOfUuids_fromDatabase(const Set& objectUuids, LXDatabase* database);

  // ---- Sorting

  // `uuidOf` answers a text that lives as long as its item. Of listed items with one uuid, the last is kept.
  template <class Item, class UuidOf>
  std::vector<Item> sortItems_ascending_uuidSelector(const std::vector<Item>& items, bool ascending,
                                                     UuidOf uuidOf) const {
    std::vector<SortKey> keys;
    keys.reserve(items.size());
    for (const Item& item : items) keys.push_back({std::invoke(uuidOf, item), {}});
    return itemsAt(items, sortedPositions(keys, ascending));
  }
  template <class Model>
  ModelsOf<Model> sortItems_ascending(const ModelsOf<Model>& models, bool ascending) const {
    return sortItems_ascending_uuidSelector(models, ascending, &Model::uuid);
  }

  // A stack that is listed comes once, at its own place, as the last of its versions.
  ModelsOf<LXVersion> sortVersions_ascending(const ModelsOf<LXVersion>& versions, bool ascending) const;
  // In the album's direction, with the unlisted versions by ascending id. A stack's members stand together in
  // their stack order, or only its pick does if the album shows picks only. Uuids of no version are dropped.
  // It makes no version models.
  Uuids sortVersionUuids_forAlbum(const Uuids& uuids, const LXAlbum& album) const;

  // ---- Entries by position

  Entries customOrderArray() const;
  bool hasCustomOrder() const;
  Uuids customOrderedUuids() const;
  bool containsObjectUuid(std::string_view uuid) const;
  // Of an object that is listed twice, the later place.
  std::optional<std::size_t> indexOfObjectUuid(std::string_view uuid) const;
  // Of the entry itself, or else of another with the same order number.
  std::optional<std::size_t> indexOfEntry(const LXCustomSortEntry& entry) const;
  Indexes findIndexesForUuids(const Uuids& uuids) const;
  // Indexes past the end are ignored, here and below.
  Uuids objectUuidsAtIndexes(const Indexes& indexes) const;
  // Where the version belongs in a list that is in this order; at the end if it is not listed.
  std::size_t findIndexForVersion_inSortedVersions_ascending(const LXVersion& version,
                                                             const ModelsOf<LXVersion>& sorted,
                                                             bool ascending) const;
  // What the versions would be listed under: each stack once, and no originals.
  static Uuids convertVersionsToUuids(const ModelsOf<LXVersion>& versions);

  // ---- Editing, in memory only

  void appendEntryForObjectUuid(std::string_view uuid);
  void removeEntry(const Entry& entry);
  Entry removeEntryAtIndex(std::size_t index);
  Entries removeEntriesAtIndexes(const Indexes& indexes);

  // Inert in a read-only library.
  void insertNewEntriesForUuids_atIndexes(const Uuids&, const Indexes&) {}
  void insertEntryForObjectUuid_atIndex_insertCount(std::string_view, std::size_t, std::size_t) {}

  void addChangeObserver(ChangeObserver* observer) { _observers.add(observer); }
  void removeChangeObserver(ChangeObserver* observer) { _observers.remove(observer); }
  void notifyOfChangeForKeyPath(std::string_view keyPath) const { _observers.notify(this, keyPath); }

  std::shared_ptr<QdRecentChange> recentChange() const;
  void setRecentChange(std::shared_ptr<QdRecentChange> change);

 private:
  // An item is sorted by its stack, if that is listed, and else by its own uuid.
  struct SortKey {
    std::string_view uuid;
    std::string_view stackUuid;
  };

  // The positions of the keys, in the order of the sort.
  std::vector<std::size_t> sortedPositions(std::span<const SortKey> keys, bool ascending) const;
  template <class Item>
  static std::vector<Item> itemsAt(const std::vector<Item>& items,
                                   const std::vector<std::size_t>& positions) {
    std::vector<Item> picked;
    picked.reserve(positions.size());
    for (const std::size_t position : positions) picked.push_back(items[position]);
    return picked;
  }

  // These need the lock.
  void _setCustomEntries(Entries entries);
  void addEntryToIndex(LXCustomSortEntry& entry);
  void removeEntryFromIndex(LXCustomSortEntry& entry);
  const LXCustomSortEntry* entryForUuid(std::string_view uuid) const;
  const LXCustomSortEntry& entryAtStep(std::size_t step, bool ascending) const;
  std::optional<std::size_t> positionOf(const LXCustomSortEntry& entry) const;
  Entry takeEntry(std::size_t index);

  const std::string _containerUuid;
  const std::string _purpose;
  const std::weak_ptr<LXDatabase> _database;
  ChangeObservers _observers;

  mutable std::mutex _mutex;  // guards the rest, and is never held around SQL
  bool _isLoaded = false;
  Entries _entries;
  // Keyed by the entry's own text.
  std::unordered_map<std::string_view, const LXCustomSortEntry*> _entriesByUuid;
  // The entries of versions whose stack is listed too, as far as sorting has met them.
  mutable std::unordered_set<const LXCustomSortEntry*> _badEntries;
  std::shared_ptr<QdRecentChange> _recentChange;
};

}  // namespace ombrel::CV2012
