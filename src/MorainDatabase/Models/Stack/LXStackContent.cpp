/*
 * Holds the members of one stack in two views: a list ordered by order number and then row id, and
 * a map from version uuid to entry. loadStackContent() reads the rows and fills both; a lookup by
 * version goes through the map to the entry and from there to its place in the list. Indexing an
 * entry points it back at its content, and leaving the index or unloading clears that pointer. The
 * mutex is not recursive, so code that holds it must not call a method that locks. Stack picks are
 * worked out apart from this, straight from the table's rows.
 */
#include "MorainDatabase/Models/Stack/LXStackContent.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/LXStackEntryEntity.h"
#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/model/QdUuidCreator.h"

namespace ombrel::CV2012 {
namespace {

// An entry's order number and then its row id.
using Rank = std::pair<std::uint64_t, Rid>;

Rank rankOf(const LXStackContent::Entry& entry) { return {entry->orderNumber(), entry->modelId()}; }

}  // namespace

StackPicks LXStackContent::stackPicksForStackUuids_fromDatabase(const Value& stackUuids,
                                                                QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  LXStackEntryEntity* table = library->stackEntryEntity();
  if (!table) return {};

  // Follows the order of the columns in the select below; change both together.
  enum Position { kStack, kVersion, kOrderNumber, kId };
  const auto entries =
      table->sqlForSelect_where("stackUuid,versionUuid,orderNumber,modelId", "stackUuid in (#?)");
  StackPicks picks;
  // Keyed by the address of the pick in `picks`, which saves a second copy of the stack uuid. This
  // relies on StackPicks leaving its values in place as it grows.
  std::unordered_map<const std::string*, Rank> rankOfPick;
  table->forEachRow(entries, {stackUuids}, nullptr, [&](const QdKResultSet& row) {
    const auto stack = row.textForColumnIndex(kStack);
    const auto version = row.textForColumnIndex(kVersion);
    // Comes before the lookup in `picks`, which would otherwise add an empty pick for the stack.
    if (!stack || !version) return;
    // The cast makes a negative order number a huge one, so such a row ranks last.
    const Rank rank(static_cast<std::uint64_t>(row.longLongForColumnIndex(kOrderNumber)),
                    row.ridForColumnIndex(kId));
    std::string& pick = picks[std::string(*stack)];
    // Rows come in any order, so the lowest rank so far wins: (5, id 9), (2, id 7), (2, id 4) ends
    // with the version of row 4. A first row needs `isFirst`, as its rank was just stored and is
    // not less than itself.
    if (const auto [best, isFirst] = rankOfPick.try_emplace(&pick, rank); isFirst || rank < best->second) {
      best->second = rank;
      pick = *version;
    }
  });
  return picks;
}

std::shared_ptr<LXStackContent> LXStackContent::stackContentForStackUuid_forDatabase(
    std::string_view stackUuid, LXDatabase* database) {
  if (stackUuid.empty()) return nullptr;
  auto content = std::make_shared<LXStackContent>(std::string(stackUuid), database);
  content->incrementPinCount();
  content->loadStackContent();
  return content;
}

std::shared_ptr<LXStackContent> LXStackContent::newEmptyStack() {
  auto content = std::make_shared<LXStackContent>();
  content->incrementPinCount();
  return content;
}

LXStackContent::LXStackContent() : LXStackContent(QdUuidCreator::universallyUniqueString()) {}

LXStackContent::LXStackContent(std::string stackUuid, LXDatabase* database)
    : _stackUuid(std::move(stackUuid)), _database(LXDatabase::orDefault(database)) {}

// Entries are shared and can outlive the content, so their pointers back to it must be cleared.
LXStackContent::~LXStackContent() { unload(); }

std::shared_ptr<LXDatabase> LXStackContent::database() const {
  const std::scoped_lock lock(_mutex);
  return _database.lock();
}

void LXStackContent::setDatabase(LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  const std::scoped_lock lock(_mutex);
  _database = library;
}

std::string LXStackContent::description() const {
  std::string text = fmt::format("{}LXStackContent <{}> for stack {}:\n", _isTemporary ? "TEMPORARY " : "",
                                 fmt::ptr(this), _stackUuid);
  const std::scoped_lock lock(_mutex);
  if (_entries.empty()) text += _isLoaded ? "no stack entries\n" : "no stack entries loaded yet\n";
  for (const Entry& entry : _entries) text += fmt::format("  {}\n", entry->description());
  return text;
}

bool LXStackContent::loadStackContent() {
  if (_isTemporary) return false;
  // The lock ends with this statement, so the query below runs without it. A stack that was loaded
  // and found empty also answers true here.
  if (const std::scoped_lock lock(_mutex); _isLoaded) return true;

  const auto library = database();
  const ReadWatch reads;
  auto entries =
      library ? LXStackEntry::stackEntriesWithStackUuid(_stackUuid, library.get()) : std::vector<Entry>();
  // A failed read leaves the content unloaded, so a later call tries again instead of keeping an
  // empty stack.
  if (!reads.complete()) return false;
  // firstVersionUuid() takes the front as the pick, and positionOf() does a binary search; both
  // need this order.
  std::ranges::sort(entries, {}, rankOf);

  const std::scoped_lock lock(_mutex);
  // Two threads can get this far with a list each. The first to take the lock keeps its own, and
  // the other list is dropped.
  if (!std::exchange(_isLoaded, true)) {
    _entries = std::move(entries);
    for (const Entry& entry : _entries) index(entry);
  }
  return !_entries.empty();
}

// The lock is given up before loading, which takes it again, so other threads can see an empty
// stack in between. Observers are told even if the new read fails.
void LXStackContent::refreshStackContent() {
  {
    const std::scoped_lock lock(_mutex);
    unload();
  }
  loadStackContent();
  notifyOfChangeForKeyPath("stacking");
}

void LXStackContent::unload() {
  for (const Entry& entry : _entries) entry->leaveStackContent(this);
  // The two views can differ: addEntryToIndex() fills just the map, and of two entries with the
  // same version uuid the map holds one. Hence both loops.
  for (const auto& [uuid, entry] : _entriesByVersionUuid) entry->leaveStackContent(this);
  _entries.clear();
  _entriesByVersionUuid.clear();
  _isLoaded = false;
}

void LXStackContent::setIsTemporary() {
  const std::scoped_lock lock(_mutex);
  if (_entries.empty()) _isTemporary = true;
}

bool LXStackContent::hasStack() const {
  const std::scoped_lock lock(_mutex);
  return !_entries.empty();
}

std::vector<std::string> LXStackContent::versionUuids() const {
  std::vector<std::string> uuids;
  const std::scoped_lock lock(_mutex);
  // Entries without a version uuid are skipped, so a place in this list need not be the position
  // in the stack.
  for (const Entry& entry : _entries) {
    if (entry->versionUuid()) uuids.push_back(entry->versionUuid()->str());
  }
  return uuids;
}

MaybeText LXStackContent::firstVersionUuid() const {
  const std::scoped_lock lock(_mutex);
  return _entries.empty() ? std::nullopt : _entries.front()->versionUuid();
}

std::optional<std::uint64_t> LXStackContent::orderNumberForVersionUuid(std::string_view uuid) const {
  const std::scoped_lock lock(_mutex);
  const auto found = _entriesByVersionUuid.find(uuid);
  return found != _entriesByVersionUuid.end() ? std::optional(found->second->orderNumber()) : std::nullopt;
}

// With order numbers 1, 2, 2, 5 and row ids 10, 11, 14, 12, an entry (2, id 14) is found at 2. An
// entry (2, id 99) is no member and gives 1, the first with its number.
std::optional<std::size_t> LXStackContent::positionOf(const LXStackEntry& entry) const {
  const auto equals = std::ranges::equal_range(_entries, entry.orderNumber(), {}, &LXStackEntry::orderNumber);
  if (equals.empty()) return std::nullopt;
  const auto itself = std::ranges::find(equals, entry.modelId(), &LXStackEntry::modelId);
  return static_cast<std::size_t>((itself != equals.end() ? itself : equals.begin()) - _entries.begin());
}

std::optional<std::size_t> LXStackContent::indexOfEntry(const LXStackEntry& entry) const {
  const std::scoped_lock lock(_mutex);
  return positionOf(entry);
}

std::optional<std::size_t> LXStackContent::indexOfVersionUuid(std::string_view uuid) const {
  const std::scoped_lock lock(_mutex);
  const auto found = _entriesByVersionUuid.find(uuid);
  const auto position = found != _entriesByVersionUuid.end() ? positionOf(*found->second) : std::nullopt;
  // An entry that is in the map but not in the list can get the position of a neighbour with the
  // same order number. Comparing the uuid rules that out.
  return position && viewOf(_entries[*position]->versionUuid()) == uuid ? position : std::nullopt;
}

LXStackContent::Indexes LXStackContent::findIndexesForUuids(const std::vector<std::string>& uuids) const {
  Indexes indexes;
  for (const std::string& uuid : uuids) {
    if (const auto position = indexOfVersionUuid(uuid)) indexes.insert(*position);
  }
  return indexes;
}

ModelsOf<LXVersion> LXStackContent::sortVersionsByStackPosition(const ModelsOf<LXVersion>& versions) const {
  std::map<std::size_t, std::shared_ptr<LXVersion>> byPosition;
  for (const auto& version : versions) {
    // Versions that share a uuid share a position, and the first of them is kept.
    if (const auto position = indexOfVersionUuid(version->uuid())) byPosition.emplace(*position, version);
  }
  ModelsOf<LXVersion> sorted;
  for (auto& [position, version] : byPosition) sorted.push_back(std::move(version));
  return sorted;
}

void LXStackContent::index(const Entry& entry) {
  if (!entry || !entry->versionUuid()) return;
  entry->setStackContent(this);
  _entriesByVersionUuid[entry->versionUuid()->str()] = entry;
}

void LXStackContent::unindex(const Entry& entry) {
  if (!entry || !entry->versionUuid()) return;
  entry->leaveStackContent(this);
  _entriesByVersionUuid.erase(entry->versionUuid()->str());
}

void LXStackContent::addEntryToIndex(const Entry& entry) {
  const std::scoped_lock lock(_mutex);
  index(entry);
}

void LXStackContent::removeEntryFromIndex(const Entry& entry) {
  const std::scoped_lock lock(_mutex);
  unindex(entry);
}

LXStackContent::Entry LXStackContent::removeEntryAtIndex(std::size_t index) {
  return QdModel::anyModel(removeEntriesAtIndexes({index}));
}

std::vector<LXStackContent::Entry> LXStackContent::removeEntriesAtIndexes(const Indexes& indexes) {
  std::vector<Entry> removed;
  const std::scoped_lock lock(_mutex);
  for (const std::size_t position : indexes) {
    // The set is in ascending order, so every later position is outside too.
    if (position >= _entries.size()) break;
    // Moving leaves a null in the list, so the remaining positions still hold. Erasing at once
    // would shift them: for {1, 3} in a list of four, the last entry would already be at 2.
    unindex(removed.emplace_back(std::move(_entries[position])));
  }
  std::erase(_entries, nullptr);
  return removed;
}

void LXStackContent::insertNewEntriesForUuids_atIndexes(const std::vector<std::string>& uuids,
                                                        const Indexes& indexes) {
  if (uuids.empty() || indexes.empty() || _isTemporary) return;
  if (const auto library = database()) library->setNeedToNoteMetadataChange();
}

void LXStackContent::notifyOfChangeForKeyPath(std::string_view keyPath) {
  // An observer that causes another change from its callback ends here instead of recursing.
  if (_isNotifying.exchange(true)) return;
  // Also when an observer throws.
  const auto lower = [](std::atomic<bool>* flag) { *flag = false; };
  // Used as a scope guard: the deleter frees nothing and just lowers the flag.
  const std::unique_ptr<std::atomic<bool>, decltype(lower)> delivery(&_isNotifying, lower);
  _observers.notify(this, keyPath);
}

std::shared_ptr<QdRecentChange> LXStackContent::recentChange() const {
  const std::scoped_lock lock(_mutex);
  return _recentChange;
}

void LXStackContent::setRecentChange(std::shared_ptr<QdRecentChange> change) {
  const std::scoped_lock lock(_mutex);
  // The old change leaves with the parameter, so it is released after the lock.
  _recentChange.swap(change);
}

std::uint64_t LXStackContent::pinCount() const {
  const std::scoped_lock lock(_mutex);
  return _pinCount;
}

void LXStackContent::incrementPinCount() {
  const std::scoped_lock lock(_mutex);
  ++_pinCount;
}

std::uint64_t LXStackContent::decrementPinCount() {
  const std::scoped_lock lock(_mutex);
  // Without the test, a count of 0 would wrap round to the largest number.
  return _pinCount > 0 ? --_pinCount : 0;
}

}  // namespace ombrel::CV2012
