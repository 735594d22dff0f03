/*
 * Keeps a published library and, during a change, a staged successor, each in a slot that counts
 * its leases. A Replacement takes the one place for a changing thread, stages a slot, and
 * publishes it or leaves it to the destructor; a slot that is dropped goes through retire(), which
 * waits for its leases and closes its database. One mutex guards the slots, counts and generation,
 * and one condition variable announces both a lease count that falls to zero and the changer's
 * place coming free.
 */
#include "plugin/loading/CurrentLibrary.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "plugin/Plugin.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::plugin {
namespace {

constexpr std::string_view kFileNames[] = {kLibraryFileName, kPropertiesFileName, kImageProxiesFileName,
                                           kFacesFileName};
// Counts and names are matched by position, so a file added to one alone must not compile.
static_assert(std::size(kFileNames) == std::tuple_size_v<LockTimeouts>);

}  // namespace

LockTimeouts LoadedLibrary::lockTimeouts() const {
  LockTimeouts counts{};
  for (std::size_t file = 0; file < counts.size(); ++file) {
    if (const auto connection = database->databaseManagerForName(kFileNames[file])) {
      counts[file] = connection->lockTimeoutCount();
    }
  }
  return counts;
}

// Counts of {2, 0, 1, 0} before and {2, 0, 3, 0} now give the path of the third file, the image
// proxies. With the default of zeros, every timeout so far counts.
std::optional<std::string> LoadedLibrary::fileLockedSince(const LockTimeouts& before) const {
  const LockTimeouts counts = lockTimeouts();
  for (std::size_t file = 0; file < counts.size(); ++file) {
    if (counts[file] != before[file]) {
      return database->databaseManagerForName(kFileNames[file])->databasePath();
    }
  }
  return std::nullopt;
}

CurrentLibrary::Replacement::Replacement(CurrentLibrary& current) : _current(current) {
  std::unique_lock lock(current._mutex);
  current.beginChange(lock);
}

// Whatever the slots held is freed after the lock is released, since that takes a while.
CurrentLibrary::Replacement::~Replacement() {
  std::shared_ptr<Slot> abandoned;
  std::unique_lock lock(_current._mutex);
  // Something is still staged only if publish() did not take it.
  abandoned.swap(_current._staged);
  if (abandoned) _current.retire(lock, abandoned);
  // The place is given up last, since retire() lets go of the lock while it waits and closes, and
  // another change could otherwise begin in between.
  _current._replacer.reset();
  _current._changed.notify_all();
}

const LoadedLibrary& CurrentLibrary::Replacement::stage(LoadedLibrary library) {
  auto slot = std::make_shared<Slot>(std::move(library));
  const std::scoped_lock lock(_current._mutex);
  _current._staged = std::move(slot);
  return _current._staged->library;
}

void CurrentLibrary::Replacement::publish() {
  std::shared_ptr<Slot> predecessor;
  std::unique_lock lock(_current._mutex);
  // The inner exchange empties _staged, so the destructor finds nothing to close, and the outer
  // one yields the old library. New leases get the successor from here on, even while retire()
  // waits for the old ones.
  predecessor = std::exchange(_current._published, std::exchange(_current._staged, nullptr));
  ++_current._generation;
  if (predecessor) _current.retire(lock, predecessor);
}

void CurrentLibrary::Replacement::publishNothing() {
  std::shared_ptr<Slot> predecessor;
  std::unique_lock lock(_current._mutex);
  predecessor = std::exchange(_current._published, nullptr);
  ++_current._generation;
  if (predecessor) _current.retire(lock, predecessor);
}

CurrentLibrary::Lease CurrentLibrary::lease() {
  const std::scoped_lock lock(_mutex);
  return lend(_replacer == std::this_thread::get_id() && _staged ? _staged : _published);
}

std::uint64_t CurrentLibrary::generation() const {
  const std::scoped_lock lock(_mutex);
  return _generation;
}

bool CurrentLibrary::isAt(std::string_view libraryPath) const {
  const std::scoped_lock lock(_mutex);
  return _published && _published->library.database->libraryPath() == libraryPath;
}

std::vector<std::string> CurrentLibrary::filesReadInOneMoment() const {
  const std::scoped_lock lock(_mutex);
  return _published ? _published->library.database->filesReadInOneMoment() : std::vector<std::string>();
}

bool CurrentLibrary::sawACheckpointWait() const {
  const std::scoped_lock lock(_mutex);
  return _published && _published->library.database->sawACheckpointWait();
}

void CurrentLibrary::letCopiesGo() {
  Lease held;
  {
    const std::scoped_lock lock(_mutex);
    // The lease keeps the database from being closed while the call below runs without the lock.
    held = lend(_published);
  }
  // Outside the lock, which the threads that fetch take while the copies wait for their cursors.
  if (held) held->database->letCopiesGo();
}

void CurrentLibrary::close() {
  std::shared_ptr<Slot> closed;
  std::unique_lock lock(_mutex);
  beginChange(lock);
  closed.swap(_published);
  if (closed) {
    ++_generation;
    retire(lock, closed);
  }
  _replacer.reset();
  _changed.notify_all();
}

// A thread that already holds the place would wait here for itself, so it must not call close() or
// make a second Replacement.
void CurrentLibrary::beginChange(std::unique_lock<std::mutex>& lock) {
  _changed.wait(lock, [this] { return !_replacer; });
  _replacer = std::this_thread::get_id();
}

// Takes and returns with the lock held, but releases it while it waits and while it closes. The
// slot must be out of _published and _staged beforehand, or new leases could be lent after the
// count has reached zero.
void CurrentLibrary::retire(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Slot>& slot) {
  _changed.wait(lock, [&] { return slot->leaseCount == 0; });
  const auto database = slot->library.database;
  lock.unlock();
  try {
    database->closeDatabase();  // Not under the lock: it lets queued work finish first.
  } catch (const std::exception& error) {
    logLoadEvent(fmt::format("Closing the library failed: {}", error.what()));
  }
  lock.lock();
}

// The caller holds _mutex. The lease's deleter takes that mutex itself, so a lease must not end on
// a thread that holds it, nor outlive this object; its copy of the slot keeps the library in
// memory until then.
CurrentLibrary::Lease CurrentLibrary::lend(const std::shared_ptr<Slot>& slot) {
  if (!slot) return nullptr;
  ++slot->leaseCount;
  return {&slot->library, [this, slot](const LoadedLibrary*) {
            const std::scoped_lock lock(_mutex);
            if (--slot->leaseCount == 0) _changed.notify_all();
          }};
}

}  // namespace ombrel::plugin
