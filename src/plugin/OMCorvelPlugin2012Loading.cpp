#include <atomic>
#include <functional>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Volume/LXVolumeManager.h"
#include "MorainDatabase/SchemaVersions.h"
#include "host/OMPluginManager.h"
#include "platform/files/Files.h"
#include "plugin/OMCorvelPlugin2012.h"
#include "plugin/catalogue/CatalogueBuilder.h"
#include "plugin/groups/FaceRectangles.h"
#include "plugin/groups/RootGroup.h"
#include "plugin/loading/ChangeWatch.h"

namespace ombrel::plugin {
namespace {

// The read of a library in which each file is read in one read transaction: after this many less one that a
// writer changed while they read, as one that commits more often than a load can read would.
constexpr int kReadsUntilOneTransaction = 3;

// The database keeps these two bits, but neither changes how it opens: it is always read-only.
constexpr std::uint32_t kOpenOptions = 0x10 | 0x20;

std::atomic<bool> gateWasPassed = false;

// Makes a database the process-wide default while it is tried, and unless it is kept, the one before again.
class DefaultDatabase {
 public:
  DefaultDatabase() : _previous(QdDatabase::defaultDatabase()) {}
  DefaultDatabase(const DefaultDatabase&) = delete;
  DefaultDatabase& operator=(const DefaultDatabase&) = delete;
  ~DefaultDatabase() {
    if (_isTaken) QdDatabase::setDefaultDatabase(std::move(_previous));
  }

  void take(std::shared_ptr<QdDatabase> database) {
    QdDatabase::setDefaultDatabase(std::move(database));
    _isTaken = true;
  }
  void keep() {
    _isTaken = false;
    _previous.reset();
  }

 private:
  std::shared_ptr<QdDatabase> _previous;
  bool _isTaken = false;
};

// Why the library cannot be loaded; none when it can.
std::optional<std::string> refusal(const std::optional<LibraryLocation>& location,
                                   std::optional<SchemaVersion> schema) {
  if (!location) return fmt::format("{}: the preferences name no library", OMQuilloPrefsPath());
  if (!schema) return location->whyNoSchemaVersion();
  if (!schema->isLoadable()) {
    return fmt::format(
        "{}: a library of version {}.{} cannot be loaded (only {}.{} and later minor versions can)",
        location->libraryPath(), schema->major, schema->minor, kLoadableMajorVersion,
        kOldestLoadableMinorVersion);
  }
  // Read now. Without it the groups go by their keys, and the next load reads it again.
  if (const auto why = LXStrings::whyTableCannotBeRead()) logLoadEvent(*why + "; names go by their keys");
  return std::nullopt;
}

// A database that is open and the catalogue read from it; none of the catalogue when the database did not
// open, or when the load was cancelled, which leaves no database either.
struct ReadLibrary {
  std::shared_ptr<LXDatabase> database;
  std::optional<Catalogue> catalogue;
  Instant catalogueStart;
};

// What is read up to the end of the catalogue, from the open on, shows one state of the library: the reads
// begin again when anything was committed to its files meanwhile (ChangeWatch.h).
ReadLibrary readCatalogue(const LibraryLocation& location, SchemaVersion schema,
                          DefaultDatabase& defaultDatabase, OMPerfLoggerCorvel2012& perfLogger,
                          const std::function<Catalogue(LXDatabase&)>& build,
                          const std::function<bool()>& isCancelled) {
  ReadLibrary read;
  for (int reads = 1; !read.catalogue; ++reads) {
    const Instant openStart = now();
    const bool inOneTransaction = reads == kReadsUntilOneTransaction;
    std::optional<ChangeWatch> changes;
    if (!inOneTransaction) {
      changes.emplace(
          LXLibraryLayout(location.libraryPath()).databaseFilesDirectoryPathForSchema(schema.minor));
    }
    read.database = std::make_shared<LXDatabase>(location.libraryPath());
    read.database->setSchemaMinorVersion(schema.minor);
    read.database->setReadsInOneTransaction(inOneTransaction);
    if (!read.database->openDatabaseWithOptions(kOpenOptions)) return read;
    defaultDatabase.take(read.database);
    LXVolumeManager::sharedInstance().updateAllVolumesForDatabase(read.database.get());
    perfLogger.recordOpenDatabaseTime(openStart);
    read.catalogueStart = now();
    read.catalogue = build(*read.database);
    read.database->endReadTransactions();
    // A read that gave up on a lock is tried again later in any case.
    const bool metALock = LoadedLibrary{.database = read.database}.fileLockedSince().has_value();
    if (changes && !metALock && changes->hasChanged()) {
      logLoadEvent(
          fmt::format("{} changed while it was read; reading it again{}", location.libraryPath(),
                      reads + 1 == kReadsUntilOneTransaction ? ", each file in one transaction" : ""));
      read.catalogue.reset();
      if (isCancelled()) return {};
    }
  }
  return read;
}

}  // namespace

bool OMCorvelPlugin2012::libraryGatePassed() { return gateWasPassed; }

bool OMCorvelPlugin2012::canLoadData() {
  const auto location = libraryLocation();
  const auto schema = location ? location->readSchemaVersion() : std::nullopt;
  return schema && schema->isLoadable();
}

OMMediaGroupRef OMCorvelPlugin2012::performLoadData() {
  const Instant start = now();
  ++_loadEpoch;
  const auto perfLogger = std::make_shared<OMPerfLoggerCorvel2012>();
  const auto location = libraryLocation();
  // Read before the library is: a change that comes during the load then counts as newer.
  const auto changeDate = location ? files::modificationDate(location->ombrelSharedPath()) : std::nullopt;
  if (isCancelLoadRequestPending()) return nullptr;

  Built built;
  const auto schema = location ? location->readSchemaVersion() : std::nullopt;
  if (auto reason = refusal(location, schema)) {
    setLoadFailure(std::move(*reason));
  } else {
    gateWasPassed = true;
    setCorvelApplicationVersion("3.2");
    built = openAndBuild(*location, *schema, perfLogger);
    // The date stays as it was after a lock, so that the data still counts as stale; with no library left,
    // it is that of no data.
    if (!built.lockedFile) {
      setModificationDate(changeDate.value_or(Date::distantPast()));
    } else if (!built.keepsLastLoad) {
      setModificationDate(Date::distantPast());
    }
  }
  if (built.lockedFile) {
    retryWhenUnlocked(*built.lockedFile, built.keepsLastLoad);
  } else {
    _lockedLoadsInARow = 0;
  }
  perfLogger->recordTotalTime(start);
  perfLogger->dumpTimes();
  return built.root;
}

OMCorvelPlugin2012::Built OMCorvelPlugin2012::openAndBuild(
    const LibraryLocation& location, SchemaVersion schema,
    const std::shared_ptr<OMPerfLoggerCorvel2012>& perfLogger) {
  const bool mediaLibraryMode = pluginManager().mediaLibraryMode();
  FaceRectangles faceRectangles;
  if (mediaLibraryMode && schema.minor < kSchemaChange_LXVersionFaceContentFaceRect) {
    faceRectangles.startReading(location.libraryPath());
  }

  const std::scoped_lock loadingLock(
      OMPluginManager::loadLockForIdentifier(OMTavrin9Corvel31LoadingLockIdentifier));
  if (isCancelLoadRequestPending()) return {};  // The volume may have gone while this waited.
  // The library of the last load serves until this one has succeeded, and is closed only then.
  CurrentLibrary::Replacement replacement(_currentLibrary);
  DefaultDatabase defaultDatabase;
  auto [database, catalogue, buildStart] = readCatalogue(
      location, schema, defaultDatabase, *perfLogger,
      [&](LXDatabase& opened) { return buildCatalogue(opened, *this, _showInvisibleItems(), *perfLogger); },
      [this] { return isCancelLoadRequestPending(); });
  if (!database) return {};
  if (!catalogue) {
    const auto& failure = database->openFailure();
    if (failure && failure->isLocked) return lockedOut(replacement, location, failure->path);
    setLoadFailure(fmt::format("{}: the database does not open{}", location.libraryPath(),
                               failure ? ": " + failure->description() : ""));
    replacement.publish();  // That there is no library.
    return {};
  }
  const LoadedLibrary& library = replacement.stage({
      .database = database,
      .catalogue = std::move(*catalogue),
      .perfLogger = perfLogger,
  });
  if (isCancelLoadRequestPending()) return {};
  auto root =
      rootGroup(TreeContext(*this, library), location, schema, mediaLibraryMode ? &faceRectangles : nullptr);
  perfLogger->recordRootGroupTime(buildStart);
  // What could not be read would be missing from the tree.
  if (auto lockedFile = library.fileLockedSince()) {
    return lockedOut(replacement, location, std::move(*lockedFile));
  }
  replacement.publish();
  defaultDatabase.keep();
  return {.root = std::move(root)};
}

OMCorvelPlugin2012::Built OMCorvelPlugin2012::lockedOut(CurrentLibrary::Replacement& replacement,
                                                        const LibraryLocation& location,
                                                        std::string lockedFile) {
  const bool keepsLastLoad = _currentLibrary.isAt(location.libraryPath());
  if (!keepsLastLoad) replacement.publishNothing();
  return {.lockedFile = std::move(lockedFile), .keepsLastLoad = keepsLastLoad};
}

void OMCorvelPlugin2012::retryWhenUnlocked(const std::string& lockedFile, bool keepsTree) {
  std::string failure = fmt::format("{}: {}", lockedFile, LXDatabase::kLockedReason);
  keepsTree ? setLoadFailureKeepingTree(std::move(failure)) : setLoadFailure(std::move(failure));
  const std::uint64_t epoch = _loadEpoch;
  _lockRetries.schedule(++_lockedLoadsInARow, [this, epoch] {
    if (_loadEpoch == epoch) _loadDataIfNeeded();
  });
}

}  // namespace ombrel::plugin
