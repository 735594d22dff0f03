/*
 * Keeps the process's shared registry and, within it, the open libraries and the work on their
 * files. A lookup by uuid from the SQL layer goes through the shared registry to its current
 * library and then to the open ones. Opening lists a library and may make it current, and closing
 * takes it out again. File operations pass a nesting delay before they reach a serial queue, and
 * are counted on the way.
 */
#include "MorainDatabase/Database/LXDatabaseComponent.h"

#include <algorithm>
#include <stop_token>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Volume/LXVolumeManager.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/threads/Immortal.h"
#include "sqlaccess/connection/DatabaseFile.h"

namespace ombrel::CV2012 {
namespace {

using Library = std::shared_ptr<LXDatabase>;

// Nothing may die under this lock or that of the libraries: a library's close comes back to both.
struct Shared {
  std::shared_ptr<LXDatabaseComponent> registry;
  // Tells a registry that was released from one not made yet, as both are null. Without it a late
  // call would make a new one.
  bool wasReleased = false;
};

Guarded<Shared>& shared() {
  static Immortal<Guarded<Shared>> instance;
  return *instance;
}

// The SQL layer keeps its lookup for good, which must not keep a released registry alive.
class SharedLookup final : public QdDatabaseUuidLookupProtocol {
 public:
  std::shared_ptr<QdDatabase> databaseForUuid(std::string_view uuid) override {
    // Asks for the registry anew at each lookup and holds none itself; after the release the
    // answer is null.
    return LXDatabaseComponent::sharedDatabaseForUuid(uuid);
  }
};

std::atomic<bool> isInDistributionMode = false;

}  // namespace

// ---- The shared registry

std::shared_ptr<LXDatabaseComponent> LXDatabaseComponent::sharedInstance() {
  return shared().write([](Shared& held) {
    // Tested and made under one lock, so two threads cannot make two registries.
    if (!held.registry && !held.wasReleased) {
      held.registry = std::make_shared<LXDatabaseComponent>();
      QdDatabase::setDatabaseUuidLookup(std::make_shared<SharedLookup>());
    }
    return held.registry;
  });
}

bool LXDatabaseComponent::doesSharedInstanceExist() {
  return shared().read([](const Shared& held) { return held.registry != nullptr; });
}

void LXDatabaseComponent::releaseSharedInstance() { shared().replace({nullptr, /*wasReleased=*/true}); }

void LXDatabaseComponent::willReleaseSharedInstances() {
  if (const auto registry = sharedInstance()) registry->saveDatabase();
}

Library LXDatabaseComponent::sharedDatabase() {
  const auto registry = sharedInstance();
  return registry ? registry->database() : nullptr;
}

Library LXDatabaseComponent::sharedDatabaseForUuid(std::string_view uuid) {
  const auto registry = sharedInstance();
  return registry ? registry->databaseForUuid(uuid) : nullptr;
}

// ---- Libraries

Library LXDatabaseComponent::openDatabaseForLibraryPath_options(const std::string& path,
                                                                std::uint32_t options) {
  // Held for the whole opening, so a second thread that asks for the same path waits and then
  // finds the library in the loop below.
  const std::scoped_lock lock(_openingLock);
  for (const Library& library : openDatabases()) {
    if (library->libraryPath() == path) return library;
  }
  try {
    auto library = std::make_shared<LXDatabase>(path);
    // A library that fails to open is returned as null before it is listed, so it never shows up
    // in openDatabases().
    if (!library->openDatabaseWithOptions(options)) return nullptr;
    _libraries.write([&](Libraries& held) { held.open.push_back(library); });
    if (!database()) setCurrentDatabase(library);
    LXFolder::prefetchDirectChildFoldersForDatabase(library.get());
    return library;
  } catch (const Exception& exception) {
    logMessage(fmt::format("Opening {} failed: {}", path, exception.reason()));
    return nullptr;
  }
}

Library LXDatabaseComponent::databaseForUuid(std::string_view uuid) const {
  if (uuid.empty()) return nullptr;
  // Works on a copy, so that no library is asked for its uuid under the lock.
  const auto [current, open] = _libraries.copy();
  // The current library is tested by itself because setCurrentDatabase() does not put it in the
  // open list.
  if (current && current->uuid() == uuid) return current;
  const auto found = std::ranges::find(open, uuid, &LXDatabase::uuid);
  return found != open.end() ? *found : nullptr;
}

void LXDatabaseComponent::removeFromOpenDatabases(const LXDatabase& library) {
  // The former state is handed out of the lock, so that the last reference to a library goes at
  // the end of this method and not under the lock.
  const Libraries before = _libraries.write([&](Libraries& held) {
    Libraries former = held;
    if (held.current.get() == &library) held.current.reset();
    std::erase_if(held.open, [&](const Library& open) { return open.get() == &library; });
    return former;
  });
  if (before.current.get() == &library) QdDatabase::setDefaultDatabase(nullptr);
}

void LXDatabaseComponent::setCurrentDatabase(const Library& library) {
  // Not read again: it keeps the former library alive until the lock is free.
  const Library former =
      _libraries.write([&](Libraries& held) { return std::exchange(held.current, library); });
  QdDatabase::setDefaultDatabase(library);
}

std::shared_ptr<QdKDatabaseManager> LXDatabaseComponent::databaseManager() const {
  const Library current = database();
  return current ? current->databaseManager() : nullptr;
}

// ---- File operations

void LXDatabaseComponent::addFileOperation_allowDelay(std::shared_ptr<Operation> operation, bool allowDelay) {
  if (!operation) return;
  _delay.write([&](Delay& delay) {
    if (!allowDelay || delay.level == 0) return letThrough(std::move(operation));
    delay.waiting.addAtEnd(operation);
    // With 49,999 waiting, one more makes 50,000, and the oldest goes to the queue.
    if (delay.waiting.count() > kMostDelayedDeletes) letThrough(delay.waiting.popFrontObject());
  });
}

void LXDatabaseComponent::enableDelayedDeletes(bool enable) {
  _delay.write([&](Delay& delay) {
    // After true, true, false the level is 1 and operations still wait. A false too many leaves it
    // at 0.
    delay.level = std::max(0, delay.level + (enable ? 1 : -1));
    if (delay.level > 0) return;
    logMessage(fmt::format("Delayed deletes to process: {}", delay.waiting.count()));
    for (auto& operation : delay.waiting.grabAllObjects()) letThrough(std::move(operation));
  });
}

void LXDatabaseComponent::letThrough(std::shared_ptr<Operation> operation) {
  // Counted before it is queued, so the count covers operations that have not started.
  incrementFileIOsInProgress();
  _fileWork.async([operation = std::move(operation)] { operation->main(); });
}

// ---- Starting up

bool LXDatabaseComponent::distributionMode() { return isInDistributionMode; }

void LXDatabaseComponent::setDistributionMode(bool isOn) { isInDistributionMode = isOn; }

void LXDatabaseComponent::warmDatabaseFile(const std::string& path) { readThroughDatabaseFile(path, {}); }

void LXDatabaseComponent::volumeManagerUpdateForDatabase(LXDatabase& library) {
  LXVolumeManager::sharedInstance().updateAllVolumesForDatabase(&library);
}

void LXDatabaseComponent::delayedVolumeManagerUpdateForDatabase(LXDatabase& library) {
  // The weak reference keeps a queued block from holding the library open; if the library has
  // gone, the block does nothing.
  library.addBackgroundBlock([weak = library.weak_from_this()] {
    if (const auto held = weak.lock()) volumeManagerUpdateForDatabase(static_cast<LXDatabase&>(*held));
  });
}

}  // namespace ombrel::CV2012
