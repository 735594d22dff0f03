#include "plugin/loading/CurrentLibrary.h"

#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::plugin {

std::uint64_t LoadedLibrary::lockTimeoutCount() const {
  std::uint64_t count = 0;
  for (const std::string_view file :
       {kLibraryFileName, kPropertiesFileName, kImageProxiesFileName, kFacesFileName}) {
    if (const auto connection = database->databaseManagerForName(file)) {
      count += connection->lockTimeoutCount();
    }
  }
  return count;
}

CurrentLibrary::Replacement::Replacement(CurrentLibrary& current, std::thread::id replacer)
    : _current(current) {
  std::unique_lock lock(current._mutex);
  current._changed.wait(lock, [&] { return !current._replacer; });
  current._replacer = replacer;
}

// Delegates, so that the destructor runs even when closing throws.
CurrentLibrary::Replacement::Replacement(CurrentLibrary& current)
    : Replacement(current, std::this_thread::get_id()) {
  closeLibrary();
}

void CurrentLibrary::Replacement::closeLibrary() {
  std::unique_lock lock(_current._mutex);
  _current._changed.wait(lock, [this] { return _current._leaseCount == 0; });
  if (!std::exchange(_current._isOpen, false)) return;
  const auto database = std::move(_current._library->database);
  lock.unlock();
  database->closeDatabase();
}

CurrentLibrary::Replacement::~Replacement() {
  const std::scoped_lock lock(_current._mutex);
  _current._replacer.reset();
  _current._changed.notify_all();
}

void CurrentLibrary::Replacement::unloadMasterImageList() {
  std::optional<LoadedLibrary> predecessor;  // Outlives the lock: freeing it takes a while.
  const std::scoped_lock lock(_current._mutex);
  if (!_current._isOpen) _current._library.swap(predecessor);
}

const LoadedLibrary& CurrentLibrary::Replacement::stage(LoadedLibrary library) {
  const std::scoped_lock lock(_current._mutex);
  _current._library.emplace(std::move(library));
  _current._isOpen = true;
  return *_current._library;
}

CurrentLibrary::Lease CurrentLibrary::lease() {
  std::unique_lock lock(_mutex);
  _changed.wait(lock, [this] { return isAvailable(); });
  return lend();
}

std::optional<CurrentLibrary::Lease> CurrentLibrary::leaseWithoutWaiting() {
  const std::scoped_lock lock(_mutex);
  return isAvailable() ? std::optional(lend()) : std::nullopt;
}

CurrentLibrary::Lease CurrentLibrary::lend() {
  if (!_isOpen) return nullptr;
  ++_leaseCount;
  return {&*_library, [this](const LoadedLibrary*) {
            const std::scoped_lock lock(_mutex);
            if (--_leaseCount == 0) _changed.notify_all();
          }};
}

}  // namespace ombrel::plugin
