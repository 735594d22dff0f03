#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "MorainDatabase/Forward.h"
#include "platform/threads/Queues.h"
#include "sqlaccess/containers/locked/Guarded.h"
#include "sqlaccess/containers/queues/QdUniqueQueue.h"

namespace ombrel::CV2012 {

// The libraries that a program has opened through it, one of them the current one, and a queue for work on
// their files. Addresses and thumbnail groups find their library through the shared one. The plug-in opens
// its library directly, and never makes a registry. Safe on any thread.
class LXDatabaseComponent {
  using Library = std::shared_ptr<LXDatabase>;

 public:
  // Made on first use. Null once it has been released.
  static std::shared_ptr<LXDatabaseComponent> sharedInstance();
  static bool doesSharedInstanceExist();
  static void releaseSharedInstance();
  static void willReleaseSharedInstances();
  // The shared registry's database() and databaseForUuid(), made on first use as above.
  static Library sharedDatabase();
  static Library sharedDatabaseForUuid(std::string_view uuid);

  LXDatabaseComponent() = default;
  // Waits for the file operations, except those that are still being delayed.
  ~LXDatabaseComponent() = default;

  // ---- Libraries; null where there is none

  // The one that is open at that path already, if there is one. The first becomes the current one.
  Library openDatabaseForLibraryPath_options(const std::string& path, std::uint32_t options);
  Library openDatabaseForLibraryPath(const std::string& path) {
    return openDatabaseForLibraryPath_options(path, 0);
  }
  std::vector<Library> openDatabases() const { return _libraries.copy().open; }
  Library databaseForUuid(std::string_view uuid) const;
  // Closing a library does this in the shared registry.
  void removeFromOpenDatabases(const LXDatabase& library);

  // The current one, which is also the process's default.
  Library database() const { return _libraries.copy().current; }
  void setCurrentDatabase(const Library& library);
  std::shared_ptr<QdKDatabaseManager> databaseManager() const;

  // ---- File operations, which run one at a time in the order in which they are let through

  // So many may wait; each further one lets the oldest through.
  static constexpr std::size_t kMostDelayedDeletes = 49'999;
  void addFileOperation_allowDelay(std::shared_ptr<Operation> operation, bool allowDelay);
  void addFileOperation(std::shared_ptr<Operation> operation) {
    addFileOperation_allowDelay(std::move(operation), false);
  }
  // These nest. The last false lets every waiting operation through.
  void enableDelayedDeletes(bool enable);

  // An operation is counted when it is let through, and is to count itself out.
  std::int32_t fileIOsInProgress() const { return _fileIOs; }
  void incrementFileIOsInProgress() { ++_fileIOs; }
  void decrementFileIOsInProgress() { --_fileIOs; }
  std::int32_t trackFileWritesInProgress() const { return _fileWrites; }
  void incrementTrackFileWritesInProgress() { ++_fileWrites; }
  void decrementTrackFileWritesInProgress() { --_fileWrites; }

  // ---- Starting up

  bool taskViewStarted() const { return _taskViewStarted; }
  void setTaskViewStarted(bool started) { _taskViewStarted = started; }
  static bool distributionMode();
  static void setDistributionMode(bool isOn);
  // Reads it into the system's file cache, as far as it can be read.
  static void warmDatabaseFile(const std::string& path);
  // At once, and on the library's background queue.
  static void volumeManagerUpdateForDatabase(LXDatabase& library);
  static void delayedVolumeManagerUpdateForDatabase(LXDatabase& library);

  // Inert: nothing is saved, and no library is made.
  static void warmDatabaseFiles(const std::vector<std::string>& /*paths*/) {}
  static void doneWarmingDBFile() {}
  static void runModalAlertForNoDiskSpace() {}
  static bool canHostDatabaseAtPath(std::string_view /*path*/) { return false; }
  bool haveEnoughDiskSpaceForDatabase(const LXDatabase& /*library*/) const { return true; }
  void saveDatabase() {}
  void autoSaveDatabase() {}
  void autoSaveDatabaseOnMainThread() {}
  void autoSaveTimerFired() {}
  void saveSomeInfoDictionaries() {}
  void finalFlushInfoFiles() {}
  void flushInfoFiles() {}
  void disconnectInfoDictionaryMgrForDatabase(const LXDatabase& /*library*/) {}

 private:
  struct Libraries {
    Library current;
    std::vector<Library> open;
  };
  struct Delay {
    std::int32_t level = 0;
    QdUniqueQueue<std::shared_ptr<Operation>> waiting;
  };

  void letThrough(std::shared_ptr<Operation> operation);

  std::mutex _openingLock;  // so that two threads do not open one path twice
  Guarded<Libraries> _libraries;
  Guarded<Delay> _delay;
  std::atomic<bool> _taskViewStarted = false;
  std::atomic<std::int32_t> _fileIOs = 0;
  std::atomic<std::int32_t> _fileWrites = 0;
  // Last, so that its operations end before anything else does.
  SerialQueue _fileWork;
};

}  // namespace ombrel::CV2012
