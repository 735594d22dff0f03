#include <atomic>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Volume/LXVolumeManager.h"
#include "MorainDatabase/SchemaVersions.h"
#include "host/OMPluginManager.h"
#include "platform/Exception.h"
#include "platform/files/Files.h"
#include "platform/files/LibraryFiles.h"
#include "platform/files/Paths.h"
#include "platform/threads/ThreadSet.h"
#include "plugin/OMCorvelPlugin2012.h"
#include "plugin/catalogue/CatalogueBuilder.h"
#include "plugin/groups/FaceRectangles.h"
#include "plugin/groups/RootGroup.h"
#include "plugin/loading/ChangeWatch.h"
#include "plugin/loading/ReadStopper.h"
#include "sqlaccess/connection/FileImage.h"

namespace ombrel::plugin {
namespace {

// After as many reads that a writer changed, the load ends as after a lock, and is tried again.
using library_files::kMostReads;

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
  // The one before is the default again, until a database is taken.
  void giveBack() {
    if (_isTaken) QdDatabase::setDefaultDatabase(_previous);
    _isTaken = false;
  }

 private:
  std::shared_ptr<QdDatabase> _previous;
  bool _isTaken = false;
};

// Why the library cannot be loaded, and whether that may pass by itself; none when it can be.
struct Refusal {
  std::string reason;
  bool mayPass = false;
};

std::optional<Refusal> refusal(const std::optional<LibraryLocation>& location,
                               std::optional<SchemaVersion> schema) {
  if (!location) return Refusal{fmt::format("{}: the preferences name no library", OMQuilloPrefsPath())};
  if (!schema) {
    int systemError = 0;
    std::string reason = location->whyNoSchemaVersion(&systemError);
    return Refusal{std::move(reason), files::mayPass(systemError)};
  }
  if (!schema->isLoadable()) {
    return Refusal{fmt::format(
        "{}: a library of version {}.{} cannot be loaded (only {}.{} and later minor versions can)",
        location->libraryPath(), schema->major, schema->minor, kLoadableMajorVersion,
        kOldestLoadableMinorVersion)};
  }
  // Read now. Without it the groups go by their keys, and the next load reads it again.
  if (const auto why = LXStrings::whyTableCannotBeRead()) logLoadEvent(*why + "; names go by their keys");
  return std::nullopt;
}

// A database that is open and the catalogue read from it; none of the catalogue when the database did not
// open or the read failed for what may pass, which that failure then says; no database either when the load
// was cancelled.
struct ReadLibrary {
  std::shared_ptr<LXDatabase> database;
  std::optional<Catalogue> catalogue;
  Instant catalogueStart;
  std::optional<std::string> passingFailure;
};

std::string lockedLine(const std::string& file) {
  return fmt::format("{}: {}", file, LXDatabase::kLockedReason);
}

using Images = LXDatabase::FixedRead::Images;

// Copies of the files at `paths` that can be copied, all taken in one moment, in which `inMoment` runs, by
// file name. None when they cannot be had; the read then goes on with the files.
Images imagesOf(const std::vector<std::string>& paths, const std::function<void()>& inMoment,
                const std::function<bool()>& isCancelled) {
  // As long as a read waits for a lock that the owner keeps.
  constexpr double kPatience = 1;
  auto [images, failure] =
      takeImagesInOneMoment(paths, {.patience = kPatience, .isStopped = isCancelled, .inMoment = inMoment});
  Images byName;
  if (failure) {
    logLoadEvent(fmt::format("No copy of {}: {}", failure->path, failure->reason));
    return byName;
  }
  for (std::size_t index = 0; index < images.size(); ++index) {
    if (images[index]) byName.emplace(paths::lastComponent(paths[index]), std::move(images[index]));
  }
  return byName;
}

using CatalogueBuild = std::function<Catalogue(LXDatabase&, const std::function<bool()>&)>;

// How a read takes its copies of files (imagesOf), and whether it reads copies from the first read on rather
// than only after one that saw a change.
struct Copies {
  LXDatabase::FixedRead::Copier take;
  bool first = false;
  // Whether the held files too are copied from the first read on, in their read transactions.
  bool held = false;
};

// Memory, or a thread's stack, that the system would not lend.
bool isShortOfMemory(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return true;
  const auto* failure = dynamic_cast<const std::system_error*>(&error);
  return failure != nullptr && (failure->code() == std::errc::resource_unavailable_try_again ||
                                failure->code() == std::errc::not_enough_memory);
}

// Opens the read's database and builds its catalogue; false when it did not open, and none when a read of
// copies ran short of memory, which the files alone may not. A failure of the build that came of a change is
// no failure: the read is stale.
std::optional<bool> openAndBuild(ReadLibrary& read, DefaultDatabase& defaultDatabase,
                                 OMPerfLoggerCorvel2012& perfLogger, Instant openStart,
                                 const CatalogueBuild& build, const std::function<bool()>& isStale) {
  if (!read.database->openDatabaseWithOptions(kOpenOptions)) return false;
  const bool readsCopies = read.database->readsCopies();
  defaultDatabase.take(read.database);
  LXVolumeManager::sharedInstance().updateAllVolumesForDatabase(read.database.get());
  perfLogger.recordOpenDatabaseTime(openStart);
  read.catalogueStart = now();
  try {
    read.catalogue = build(*read.database, isStale);
  } catch (const std::exception& error) {
    if (isStale()) return true;
    const auto* failure = dynamic_cast<const Exception*>(&error);
    if (!failure || failure->name() != LXDatabase::kPassingReadFailure) {
      read.database->closeDatabase();
      if (readsCopies && isShortOfMemory(error)) return std::nullopt;
      throw;
    }
    read.passingFailure = std::string(failure->reason());
  }
  return true;
}

// A read that gave up on a lock is tried again later in any case.
void noteLock(ReadLibrary& read, bool isOpen) {
  if (isOpen) {
    if (auto lockedFile = LoadedLibrary{.database = read.database}.fileLockedSince()) {
      read.passingFailure = lockedLine(*lockedFile);
    }
  } else if (const auto& failure = read.database->openFailure(); failure && failure->isLocked) {
    read.passingFailure = lockedLine(failure->path);
  }
}

// Ends the stopper's looking, and answers whether it stopped the read. What the looking threw, memory that
// ran out say, closes the read's database and leaves the load.
bool finishStopping(ReadStopper& stopper, LXDatabase& database) {
  const bool isStopped = stopper.finish();
  if (const std::exception_ptr failure = stopper.failure()) {
    database.closeDatabase();
    std::rethrow_exception(failure);
  }
  return isStopped;
}

// What is read up to the end of the catalogue, from the open on, shows one state of the library. The files
// with a write-ahead log are read in read transactions begun in one moment (LXDatabase::FixedRead), which the
// owner's commits do not change and do not wait for. Any other file is read as it is, and the read begins
// again when anything was committed to the files meanwhile (ChangeWatch.h): then from copies of the files
// that are not held, taken in the moment in which the transactions begin (FileImage.h), as the first read too
// where `copies` says so. A read that sees the change, or that a checkpoint of the owner's waits for, stops
// at its next step (ReadStopper.h); one that failed while the files changed failed for the change (a
// companion file that a writer removed, for one). A read of copies, and any read after a checkpoint, copies
// the held files too, each in its read transaction, which then ends, so that the next checkpoint waits for
// no read of the load.
ReadLibrary readCatalogue(const LibraryLocation& location, SchemaVersion schema,
                          DefaultDatabase& defaultDatabase, OMPerfLoggerCorvel2012& perfLogger,
                          const CatalogueBuild& build, const std::function<bool()>& isCancelled,
                          const Copies& copies) {
  const std::string directory =
      LXLibraryLayout(location.libraryPath()).databaseFilesDirectoryPathForSchema(schema.minor);
  // Every read after the first is of copies.
  bool copying = copies.first;
  // A read of copies copies the held files too, in their reads, and so does a first read of a library whose
  // held reads the owner's checkpoint waited for (Copies::held): the owner's checkpoints come as often as a
  // read takes, and a read that they stop after one that a commit stopped would leave no read to end with.
  const bool copyingHeld = copies.held;
  // Copies that fit may leave too little memory for the read; the files alone may not.
  bool mayCopy = true;
  for (int reads = 1;; ++reads) {
    const Instant openStart = now();
    ChangeWatch changes(directory);
    ReadLibrary read{.database = std::make_shared<LXDatabase>(location.libraryPath())};
    read.database->setSchemaMinorVersion(schema.minor);
    ReadStopper stopper(
        {.isCancelled = isCancelled,
         .isExposed = [database = read.database] { return database->isExposedToChanges(); },
         .hasChanged = [&changes] { return changes.hasChangedAtAGlance(); },
         .holdsOffACheckpoint = [database = read.database] { return database->holdsOffACheckpoint(); }});
    read.database->setFixedRead({.holdsReads = true,
                                 .copy = copying && mayCopy ? copies.take : LXDatabase::FixedRead::Copier(),
                                 .copiesHeldFiles = (copying || copyingHeld) && mayCopy,
                                 .stop = stopper.flag()});
    const auto isStale = [&] {
      return *stopper.flag() || (!read.database->readsOneMoment() && changes.hasChanged());
    };
    const std::optional<bool> isOpen =
        openAndBuild(read, defaultDatabase, perfLogger, openStart, build, isStale);
    if (!isOpen) {
      logLoadEvent(
          fmt::format("The memory ran out for the copies of {}; reading the files", location.libraryPath()));
      mayCopy = false;
      --reads;
      continue;
    }
    // From here on nothing stops the library's statements. What a stopped read met came of the change or of
    // the cancel that stopped it, and what an open met while the files changed came of the change (a
    // companion file that a writer removed, for one).
    const bool isStopped = finishStopping(stopper, *read.database);
    if (isStopped && isCancelled()) {
      read.database->closeDatabase();
      return {};
    }
    if (!isStopped) noteLock(read, *isOpen);
    const bool changed = !read.passingFailure && isStale();
    if (read.passingFailure || !changed || reads == kMostReads) {
      if (read.passingFailure || changed) read.catalogue.reset();
      if (!read.catalogue) read.database->closeDatabase();
      if (changed) {
        logLoadEvent(fmt::format("{} changed during each of {} reads; it is read again later",
                                 location.libraryPath(), kMostReads));
        read.passingFailure = fmt::format("{}: the library changed during each of {} reads",
                                          location.libraryPath(), kMostReads);
      }
      return read;
    }
    read.catalogue.reset();
    read.database->closeDatabase();
    // So that nothing keeps the read, and its copies with it, while the next takes its own.
    defaultDatabase.giveBack();
    logLoadEvent(fmt::format("{} changed while it was read; reading it again", location.libraryPath()));
    if (isCancelled()) return {};
    copying = true;
  }
}

// A read that failed for what may pass (kPassingReadFailure), a thread that could not be started and memory
// that ran out all pass with the pressure on the system, and the load is tried again; none for a failure that
// stays.
std::optional<std::string> passingFailureOf(const std::exception& error, const LibraryLocation& location) {
  if (const auto* failure = dynamic_cast<const Exception*>(&error)) {
    if (failure->name() == LXDatabase::kPassingReadFailure) return std::string(failure->reason());
    return std::nullopt;
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return fmt::format("{}: the memory to read it ran out", location.libraryPath());
  }
  if (const auto* failure = dynamic_cast<const std::system_error*>(&error)) {
    const std::error_code code = failure->code();
    if (code == std::errc::resource_unavailable_try_again || code == std::errc::not_enough_memory) {
      return fmt::format("{}: {}", location.libraryPath(), code.message());
    }
  }
  return std::nullopt;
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
  if (auto refused = refusal(location, schema)) {
    if (refused->mayPass) {
      built = {.passingFailure = std::move(refused->reason),
               .keepsLastLoad = _currentLibrary.isAt(location->libraryPath())};
      if (!built.keepsLastLoad) setModificationDate(Date::distantPast());
    } else {
      setLoadFailure(std::move(refused->reason));
    }
  } else {
    gateWasPassed = true;
    setCorvelApplicationVersion("3.2");
    built = openAndBuild(*location, *schema, perfLogger, changeDate);
  }
  if (built.passingFailure) {
    retryLater(std::move(*built.passingFailure), built.keepsLastLoad);
  } else {
    _failedLoadsInARow = 0;
  }
  perfLogger->recordTotalTime(start);
  perfLogger->dumpTimes();
  return built.root;
}

OMCorvelPlugin2012::Built OMCorvelPlugin2012::openAndBuild(
    const LibraryLocation& location, SchemaVersion schema,
    const std::shared_ptr<OMPerfLoggerCorvel2012>& perfLogger, std::optional<Date> changeDate) {
  // A thread that does not start.
  const auto notStarted = [&](const std::exception& error) -> Built {
    auto failure = passingFailureOf(error, location);
    if (!failure) throw;
    const bool keepsLastLoad = _currentLibrary.isAt(location.libraryPath());
    if (!keepsLastLoad) setModificationDate(Date::distantPast());
    return {.passingFailure = std::move(failure), .keepsLastLoad = keepsLastLoad};
  };
  const bool mediaLibraryMode = pluginManager().mediaLibraryMode();
  FaceRectangles faceRectangles;
  if (mediaLibraryMode && schema.minor < kSchemaChange_LXVersionFaceContentFaceRect) {
    try {
      faceRectangles.startReading(location.libraryPath());
    } catch (const std::exception& error) {
      return notStarted(error);
    }
  }

  const std::scoped_lock loadingLock(
      OMPluginManager::loadLockForIdentifier(OMTavrin9Corvel31LoadingLockIdentifier));
  // The load runs on threads of its own, kept by the library that it builds and, with a tree, until the next
  // tree has finished loading (ThreadSet.h).
  const auto threads = std::make_shared<ThreadSet>();
  std::optional<JoinedFuture<Built>> read;
  try {
    read.emplace(threads->async([&] {
      return readAndBuild(location, schema, perfLogger, mediaLibraryMode ? &faceRectangles : nullptr,
                          threads);
    }));
  } catch (const std::exception& error) {
    return notStarted(error);
  }
  Built built = read->get();
  if (built.root) {
    const std::scoped_lock lock(_mutex);
    _threadsOfLastTree = threads;
  }
  // After a failure that may pass the date stays as it was, so that the data still counts as stale; with no
  // library left, it is that of no data.
  if (!built.passingFailure) {
    setModificationDate(changeDate.value_or(Date::distantPast()));
  } else if (!built.keepsLastLoad) {
    setModificationDate(Date::distantPast());
  }
  return built;
}

OMCorvelPlugin2012::Built OMCorvelPlugin2012::readAndBuild(
    const LibraryLocation& location, SchemaVersion schema,
    const std::shared_ptr<OMPerfLoggerCorvel2012>& perfLogger, FaceRectangles* faceRectangles,
    const std::shared_ptr<ThreadSet>& threads) {
  if (isCancelLoadRequestPending()) return {};  // The volume may have gone while this waited.
  const bool keepsMoment = pluginManager().keepsLoadedMoment();
  // A host that keeps the moment and loads again a library that it was shown from the files as they were has
  // seen them change, and so reads copies at once. The copies that the shown library still reads are of a
  // moment that has passed, and go, unless the host keeps that moment: it shows the library until this load
  // replaces it. Where the owner's checkpoint waited for the shown library's held reads, the held files are
  // copied from the first read on too.
  const Copies copies{
      .take =
          [this, keepsMoment](const std::vector<std::string>& paths, const std::function<void()>& inMoment) {
            if (!keepsMoment) _currentLibrary.letCopiesGo();
            return imagesOf(paths, inMoment, [this] { return isCancelLoadRequestPending(); });
          },
      .first = keepsMoment && _currentLibrary.isAt(location.libraryPath()) &&
               _currentLibrary.filesReadInOneMoment().empty(),
      // The owner's checkpoints then come as often as a load or its fetches take.
      .held = _currentLibrary.isAt(location.libraryPath()) && _currentLibrary.sawACheckpointWait()};
  // The library of the last load serves until this one has succeeded, and is closed only then.
  CurrentLibrary::Replacement replacement(_currentLibrary);
  DefaultDatabase defaultDatabase;
  // Any read of the load, the tree's as well as the catalogue's, is tried again later when it failed for
  // what may pass.
  try {
    auto [database, catalogue, buildStart, passingFailure] = readCatalogue(
        location, schema, defaultDatabase, *perfLogger,
        [&](LXDatabase& opened, const std::function<bool()>& isStale) {
          return buildCatalogue(opened, *this, _showInvisibleItems(), *perfLogger, isStale);
        },
        [this] { return isCancelLoadRequestPending(); }, copies);
    if (!database) return {};
    if (passingFailure) return failedForNow(replacement, location, std::move(*passingFailure));
    if (!catalogue) {
      const auto& failure = database->openFailure();
      std::string reason = fmt::format("{}: the database does not open{}", location.libraryPath(),
                                       failure ? ": " + failure->description() : "");
      if (failure && failure->mayPass) return failedForNow(replacement, location, std::move(reason));
      setLoadFailure(std::move(reason));
      replacement.publish();  // That there is no library.
      return {};
    }
    const LoadedLibrary& library = replacement.stage({
        .threads = threads,
        .database = database,
        .catalogue = std::move(*catalogue),
        .perfLogger = perfLogger,
    });
    if (isCancelLoadRequestPending()) return {};
    auto root = rootGroup(TreeContext(*this, library), location, schema, faceRectangles);
    perfLogger->recordRootGroupTime(buildStart);
    // What could not be read would be missing from the tree.
    if (auto lockedFile = library.fileLockedSince()) {
      return failedForNow(replacement, location, lockedLine(*lockedFile));
    }
    // The owner's checkpoints may pass what the load read once it has ended, and its copies go, unless the
    // host keeps that: the fetches read the files as they are, and the watch tells of a change. A host that
    // keeps it has a checkpoint that waits for the held reads wait for their copies instead.
    if (!keepsMoment) {
      database->endHeldReads();
      database->letCopiesGo();
    } else {
      database->copyHeldFilesForCheckpoints();
    }
    replacement.publish();
    defaultDatabase.keep();
    return {.root = std::move(root)};
  } catch (const std::exception& error) {
    auto failure = passingFailureOf(error, location);
    if (!failure) throw;
    return failedForNow(replacement, location, std::move(*failure));
  }
}

OMCorvelPlugin2012::Built OMCorvelPlugin2012::failedForNow(CurrentLibrary::Replacement& replacement,
                                                           const LibraryLocation& location,
                                                           std::string failure) {
  const bool keepsLastLoad = _currentLibrary.isAt(location.libraryPath());
  if (!keepsLastLoad) replacement.publishNothing();
  return {.passingFailure = std::move(failure), .keepsLastLoad = keepsLastLoad};
}

void OMCorvelPlugin2012::retryLater(std::string failure, bool keepsTree) {
  setLoadFailureThatMayPass(std::move(failure), keepsTree);
  const std::uint64_t epoch = _loadEpoch;
  _lockRetries.schedule(++_failedLoadsInARow, [this, epoch] {
    if (_loadEpoch == epoch) _loadDataIfNeeded();
  });
}

}  // namespace ombrel::plugin
