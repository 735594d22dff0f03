#include <atomic>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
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

// Why the library cannot be loaded; none when it can.
std::optional<std::string> refusal(const std::optional<LibraryLocation>& location,
                                   std::optional<SchemaVersion> schema) {
  if (!location) return fmt::format("{}: the preferences name no library", OMQuilloPrefsPath());
  if (!schema) return fmt::format("{}: no library there", location->libraryPath());
  if (schema->isLoadable()) return std::nullopt;
  return fmt::format(
      "{}: a library of version {}.{} cannot be loaded (only {}.{} and later minor versions can)",
      location->libraryPath(), schema->major, schema->minor, kLoadableMajorVersion,
      kOldestLoadableMinorVersion);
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
  const auto perfLogger = std::make_shared<OMPerfLoggerCorvel2012>();
  const auto location = libraryLocation();
  // Read before the library is: a change that comes during the load then counts as newer.
  const auto changeDate = location ? files::modificationDate(location->ombrelSharedPath()) : std::nullopt;
  if (isCancelLoadRequestPending()) return nullptr;

  OMMediaGroupRef root;
  const auto schema = location ? location->readSchemaVersion() : std::nullopt;
  if (auto reason = refusal(location, schema)) {
    setLoadFailure(std::move(*reason));
  } else {
    gateWasPassed = true;
    setCorvelApplicationVersion("3.2");
    root = openAndBuild(*location, *schema, perfLogger);
    setModificationDate(changeDate.value_or(Date::distantPast()));
  }
  perfLogger->recordTotalTime(start);
  perfLogger->dumpTimes();
  return root;
}

OMMediaGroupRef OMCorvelPlugin2012::openAndBuild(const LibraryLocation& location, SchemaVersion schema,
                                                 const std::shared_ptr<OMPerfLoggerCorvel2012>& perfLogger) {
  const bool mediaLibraryMode = pluginManager().mediaLibraryMode();
  FaceRectangles faceRectangles;
  if (mediaLibraryMode && schema.minor < kSchemaChange_LXVersionFaceContentFaceRect) {
    faceRectangles.startReading(location.libraryPath());
  }

  const std::scoped_lock loadingLock(
      OMPluginManager::loadLockForIdentifier(OMTavrin9Corvel31LoadingLockIdentifier));
  if (isCancelLoadRequestPending()) return nullptr;  // The volume may have gone while this waited.
  const Instant openStart = now();
  const auto database = std::make_shared<LXDatabase>(location.libraryPath());
  database->setSchemaMinorVersion(schema.minor);
  CurrentLibrary::Replacement replacement(_currentLibrary);
  if (!database->openDatabaseWithOptions(kOpenOptions)) {
    const auto& failure = database->openFailure();
    setLoadFailure(fmt::format("{}: the database does not open{}", location.libraryPath(),
                               failure ? ": " + failure->description() : ""));
    return nullptr;
  }
  QdDatabase::setDefaultDatabase(database);
  LXVolumeManager::sharedInstance().updateAllVolumesForDatabase(database.get());
  perfLogger->recordOpenDatabaseTime(openStart);

  const Instant buildStart = now();
  replacement.unloadMasterImageList();
  const LoadedLibrary& library = replacement.stage({
      .database = database,
      .catalogue = buildCatalogue(*database, *this, _showInvisibleItems(), *perfLogger),
      .perfLogger = perfLogger,
  });
  if (isCancelLoadRequestPending()) return nullptr;
  auto root =
      rootGroup(TreeContext(*this, library), location, schema, mediaLibraryMode ? &faceRectangles : nullptr);
  perfLogger->recordRootGroupTime(buildStart);
  if (library.lockTimeoutCount() == 0) return root;

  replacement.closeLibrary();
  setLoadFailure(fmt::format("{}: another program keeps the database locked", location.libraryPath()));
  return nullptr;
}

}  // namespace ombrel::plugin
