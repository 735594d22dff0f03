#include <atomic>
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

namespace ombrel::plugin {
namespace {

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
  // Read whole now, or the groups would be named by their keys.
  return LXStrings::whyTableCannotBeRead();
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
  const Instant openStart = now();
  const auto database = std::make_shared<LXDatabase>(location.libraryPath());
  database->setSchemaMinorVersion(schema.minor);
  // The library of the last load serves until this one has succeeded, and is closed only then.
  CurrentLibrary::Replacement replacement(_currentLibrary);
  DefaultDatabase defaultDatabase;
  if (!database->openDatabaseWithOptions(kOpenOptions)) {
    const auto& failure = database->openFailure();
    if (failure && failure->isLocked) return lockedOut(replacement, location, failure->path);
    setLoadFailure(fmt::format("{}: the database does not open{}", location.libraryPath(),
                               failure ? ": " + failure->description() : ""));
    replacement.publish();  // That there is no library.
    return {};
  }
  defaultDatabase.take(database);
  LXVolumeManager::sharedInstance().updateAllVolumesForDatabase(database.get());
  perfLogger->recordOpenDatabaseTime(openStart);

  const Instant buildStart = now();
  const LoadedLibrary& library = replacement.stage({
      .database = database,
      .catalogue = buildCatalogue(*database, *this, _showInvisibleItems(), *perfLogger),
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
