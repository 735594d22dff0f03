#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "plugin/catalogue/Catalogue.h"
#include "plugin/loading/OMPerfLoggerCorvel2012.h"

namespace ombrel::plugin {

// What one load opened and built. It does not change once other threads can see it.
struct LoadedLibrary {
  std::shared_ptr<LXDatabase> database;
  Catalogue catalogue;
  // Written out when the load ends; what later fetches record in it goes nowhere.
  std::shared_ptr<OMPerfLoggerCorvel2012> perfLogger;

  // Grows with each read that came back empty because another program kept a file locked.
  std::uint64_t lockTimeoutCount() const;
};

// Lends the library of the last load to the threads that fetch from it, and sees to it that none of them has
// the database closed under it or sees half a load. Safe on any thread.
class CurrentLibrary {
 public:
  // Null when no library is open. Closing waits for every lease, so hold one for a single fetch only.
  using Lease = std::shared_ptr<const LoadedLibrary>;

  // Closes the library, and makes other threads wait for its successor until the end of the scope.
  class Replacement {
   public:
    explicit Replacement(CurrentLibrary& current);
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement();

    // Frees what the closed library's load built, so that two catalogues are never in memory at once.
    void unloadMasterImageList();
    // The successor, which until the end of the scope only this thread can lease.
    const LoadedLibrary& stage(LoadedLibrary library);
    // Closes the successor too.
    void closeLibrary();

   private:
    Replacement(CurrentLibrary& current, std::thread::id replacer);

    CurrentLibrary& _current;
  };

  // Waits for a replacement that is under way, so never call it while holding a lease.
  Lease lease();
  // None while a replacement is under way.
  std::optional<Lease> leaseWithoutWaiting();

  void close() { const Replacement byNothing(*this); }

 private:
  bool isAvailable() const { return !_replacer || _replacer == std::this_thread::get_id(); }
  Lease lend();

  std::mutex _mutex;
  std::condition_variable _changed;
  std::optional<std::thread::id> _replacer;
  std::size_t _leaseCount = 0;
  bool _isOpen = false;
  std::optional<LoadedLibrary> _library;
};

}  // namespace ombrel::plugin
