#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/threads/ThreadSet.h"
#include "plugin/catalogue/Catalogue.h"
#include "plugin/loading/OMPerfLoggerCorvel2012.h"

namespace ombrel::plugin {

// How many reads of each of the four files have come back empty because another program kept it locked.
using LockTimeouts = std::array<std::uint64_t, 4>;

// What one load opened and built. It does not change once other threads can see it.
struct LoadedLibrary {
  // The threads that read and built it, kept from the next load's (ThreadSet.h); first, so that they end
  // once the rest is freed.
  std::shared_ptr<ThreadSet> threads;
  std::shared_ptr<LXDatabase> database;
  Catalogue catalogue;
  // Written out when the load ends; what later fetches record in it goes nowhere.
  std::shared_ptr<OMPerfLoggerCorvel2012> perfLogger;

  LockTimeouts lockTimeouts() const;
  // The path of the first file whose reads have given up on a lock since `before`; none if no file's have.
  std::optional<std::string> fileLockedSince(const LockTimeouts& before = {}) const;
};

// Lends the library of the last successful load to the threads that fetch from it, and sees to it that none
// of them has the database closed under it or sees half a load. Safe on any thread.
class CurrentLibrary {
 public:
  // Null when no library is open. Closing waits for every lease, so hold one for a single fetch only.
  using Lease = std::shared_ptr<const LoadedLibrary>;

  // A successor that is built while other threads go on leasing its predecessor. Until it is published,
  // only the thread that made the replacement leases it; one that is never published is closed at the end
  // of the scope, and the predecessor stays.
  class Replacement {
   public:
    explicit Replacement(CurrentLibrary& current);
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement();

    const LoadedLibrary& stage(LoadedLibrary library);
    // Makes the successor current, and closes the predecessor once its last lease has ended.
    void publish();
    // The same with no successor: no library is current, and what was staged is closed at the end of the
    // scope, as when nothing is published.
    void publishNothing();

   private:
    CurrentLibrary& _current;
  };

  // Never waits: a replacement that is under way lends its predecessor to every thread but its own.
  Lease lease();
  // Grows each time that another library, or none, becomes current.
  std::uint64_t generation() const;
  // Whether the current library, the one that a replacement under way serves meanwhile, lies there.
  bool isAt(std::string_view libraryPath) const;
  // The database files that the current library still reads at the moment its load did
  // (LXDatabase::filesReadInOneMoment).
  std::vector<std::string> filesReadInOneMoment() const;
  // Whether another program's checkpoint was seen waiting for the current library's held reads
  // (LXDatabase::sawACheckpointWait).
  bool sawACheckpointWait() const;
  // Lets the copies that the current library reads go (LXDatabase::letCopiesGo).
  void letCopiesGo();

  // Waits for a replacement that is under way, then for the leases of the current library. A failure to
  // close, here and in a replacement, is logged.
  void close();

 private:
  // One library with the leases that are out on it.
  struct Slot {
    explicit Slot(LoadedLibrary loaded) : library(std::move(loaded)) {}

    LoadedLibrary library;
    std::size_t leaseCount = 0;
  };

  Lease lend(const std::shared_ptr<Slot>& slot);
  // Waits for the thread that replaces or closes the library, and then takes its place.
  void beginChange(std::unique_lock<std::mutex>& lock);
  // Closes the slot's database once nobody leases it.
  void retire(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Slot>& slot);

  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::optional<std::thread::id> _replacer;
  std::shared_ptr<Slot> _published;
  std::shared_ptr<Slot> _staged;
  std::uint64_t _generation = 0;
};

}  // namespace ombrel::plugin
