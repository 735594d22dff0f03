#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorainDatabase/ChangeObserver.h"
#include "MorainDatabase/Models/Stack/LXStackEntry.h"
#include "MorainDatabase/Models/Stack/StackPicks.h"

namespace ombrel::CV2012 {

// The members of one stack in their order; the first is the stack's pick. Of entries with the same order
// number the older row comes first. It does not keep its database alive, and changes never reach the file.
// Safe on any thread.
class LXStackContent {
 public:
  using Entry = std::shared_ptr<LXStackEntry>;
  using Indexes = std::set<std::size_t>;

  // One query, and no models. `stackUuids` is an Array or a Set; a stack without entries is left out.
  static StackPicks stackPicksForStackUuids_fromDatabase(const Value& stackUuids, QdDatabase* database);

  // A new, loaded object at every call, with one pin. Null for an empty uuid.
  static std::shared_ptr<LXStackContent> stackContentForStackUuid_forDatabase(std::string_view stackUuid,
                                                                              LXDatabase* database);
  static std::shared_ptr<LXStackContent> stackContentForStackUuid(std::string_view stackUuid) {
    return stackContentForStackUuid_forDatabase(stackUuid, nullptr);
  }
  // With one pin.
  static std::shared_ptr<LXStackContent> newEmptyStack();

  // Not loaded. The first makes a new stack of the default library.
  LXStackContent();
  explicit LXStackContent(std::string stackUuid, LXDatabase* database = nullptr);
  LXStackContent(const LXStackContent&) = delete;
  LXStackContent& operator=(const LXStackContent&) = delete;
  ~LXStackContent();

  const std::string& stackUuid() const { return _stackUuid; }
  // Null when it has gone.
  std::shared_ptr<LXDatabase> database() const;
  void setDatabase(LXDatabase* database);
  std::string description() const;

  // ---- Loading

  // False for a temporary stack, and for the load that finds no entries.
  bool loadStackContent();
  // Loads anew, and tells the observers.
  void refreshStackContent();
  // A temporary stack is never loaded. One that has entries cannot become temporary.
  bool isTemporary() const { return _isTemporary; }
  void setIsTemporary();

  // ---- Members. None, or empty, while nothing is loaded.

  bool hasStack() const;
  std::vector<std::string> versionUuids() const;
  MaybeText firstVersionUuid() const;
  std::optional<std::uint64_t> orderNumberForVersionUuid(std::string_view uuid) const;
  // For an entry that is no member, the position of the first with its order number.
  std::optional<std::size_t> indexOfEntry(const LXStackEntry& entry) const;
  std::optional<std::size_t> indexOfVersionUuid(std::string_view uuid) const;
  Indexes findIndexesForUuids(const std::vector<std::string>& uuids) const;
  // Without the versions that are no members.
  ModelsOf<LXVersion> sortVersionsByStackPosition(const ModelsOf<LXVersion>& versions) const;

  // ---- Changing. A position outside the stack is ignored.

  // These two change only what is found by version uuid.
  void addEntryToIndex(const Entry& entry);
  void removeEntryFromIndex(const Entry& entry);
  Entry removeEntryAtIndex(std::size_t index);
  std::vector<Entry> removeEntriesAtIndexes(const Indexes& indexes);
  // No entry can be made, so all that happens is that the library notes a change of its metadata.
  void insertNewEntriesForUuids_atIndexes(const std::vector<std::string>& uuids, const Indexes& indexes);

  // Inert in a read-only library.
  void insertEntry_atIndex(const Entry& /*entry*/, std::size_t /*index*/) {}
  void removeEntry(const Entry& /*entry*/) {}
  Entry insertEntryForStackUuid_versionUuid_atIndex(std::string_view /*stack*/, std::string_view /*version*/,
                                                    std::size_t /*index*/) {
    return nullptr;
  }

  // ---- Observers

  void addChangeObserver(ChangeObserver* observer) { _observers.add(observer); }
  void removeChangeObserver(ChangeObserver* observer) { _observers.remove(observer); }
  // Dropped while another is being delivered.
  void notifyOfChangeForKeyPath(std::string_view keyPath);
  std::shared_ptr<QdRecentChange> recentChange() const;
  void setRecentChange(std::shared_ptr<QdRecentChange> change);

  // ---- Pins count the users, and have no other effect. The count stops at 0.

  std::uint64_t pinCount() const;
  void incrementPinCount();
  std::uint64_t decrementPinCount();
  void releasePin() { decrementPinCount(); }
  static void releasePinOn(LXStackContent& content) { content.releasePin(); }

 private:
  // These four need the lock.
  void index(const Entry& entry);
  void unindex(const Entry& entry);
  void unload();
  std::optional<std::size_t> positionOf(const LXStackEntry& entry) const;

  const std::string _stackUuid;
  std::atomic<bool> _isTemporary{false};
  std::atomic<bool> _isNotifying{false};
  ChangeObservers _observers;

  mutable std::mutex _mutex;  // guards the rest, and is never held around a query or an observer
  std::weak_ptr<LXDatabase> _database;
  bool _isLoaded = false;
  std::vector<Entry> _entries;
  std::map<std::string, Entry, std::less<>> _entriesByVersionUuid;
  std::uint64_t _pinCount = 0;
  std::shared_ptr<QdRecentChange> _recentChange;
};

}  // namespace ombrel::CV2012
