#include "MorainDatabase/LXDatabase.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/Database/LXDatabaseComponent.h"
#include "MorainDatabase/Database/LXLibraryLayout.h"
#include "MorainDatabase/Utilities/Utilities.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/files/FileChanges.h"
#include "platform/files/Files.h"
#include "platform/files/LibraryFiles.h"
#include "platform/files/Paths.h"
#include "platform/threads/Immortal.h"
#include "platform/values/PropertyList.h"
#include "sqlaccess/connection/Checkpoints.h"
#include "sqlaccess/connection/FileImage.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/model/QdUuidCreator.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/table/ReadWatch.h"
#include "sqlaccess/utilities/QdPIDFile.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kTouchedByArea = "touchedBy";
constexpr std::string_view kDatabaseUuidKey = "databaseUuid";
constexpr std::string_view kReaderExceptionName = "LXDatabaseReader";
// A read that the reader gave up (FixedRead::stop) tells nothing of the file.
constexpr std::string_view kStoppedReason = "its read was stopped";
constexpr int kSqliteNoMemory = 7;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoError = 10;
constexpr int kSqliteCantOpen = 14;
// A connection, or why there is none.
struct OpenedFile {
  std::shared_ptr<QdKDatabaseManager> connection;
  LXDatabase::OpenFailure failure;
};

// Why a file gives no connection.
struct Unreadable {
  std::string reason;
  // The system refused what reading needs (descriptors, memory, permission, the disk): the file may be
  // sound, so doing without it would show a library that is not there.
  bool isRefused = false;
  bool isMissing = false;
  int systemError = 0;  // errno, where the system said why
  bool mayPass = false;
};

constexpr int kPrimaryCode = 0xff;

// The primary result codes of what the system refused, as against what the file holds.
bool isRefusal(int resultCode) {
  constexpr int kRefusals[] = {3 /* PERM */, kSqliteNoMemory, kSqliteIoError, kSqliteCantOpen};
  return std::ranges::count(kRefusals, resultCode & kPrimaryCode) > 0;
}

// A refusal that may not last. A companion of the file ("-wal", "-shm") that a writer removed between the
// look and the open is missing only until the next look.
bool mayPass(int resultCode, int systemError, const std::string& path) {
  switch (resultCode & kPrimaryCode) {
    case kSqliteNoMemory: return true;
    case kSqliteIoError: return systemError == 0 || files::mayPass(systemError);
    case kSqliteCantOpen:
      return files::mayPass(systemError) || (systemError == ENOENT && !files::status(path).isAbsent());
    default: return files::mayPass(systemError);
  }
}

std::string withSystemReason(std::string reason, int systemError) {
  return systemError == 0 ? reason
                          : fmt::format("{}: {}", reason, std::generic_category().message(systemError));
}

// A file that the system failed to read, or to look at: a refusal, which may pass.
Unreadable unreadFile(int systemError) {
  return Unreadable{.reason = withSystemReason("the file cannot be read", systemError),
                    .isRefused = true,
                    .systemError = systemError,
                    .mayPass = files::mayPass(systemError)};
}

// SQLite does not look into a file until it is queried, and would let any file pass as an empty library.
std::optional<Unreadable> whyUnreadable(QdKDatabaseManager& connection) {
  if (!connection.openAsReadOnly(true)) {
    if (const int refusal = connection.lastSystemError(); refusal != 0 && refusal != ENOENT) {
      return Unreadable{.reason = withSystemReason("the file cannot be opened", refusal),
                        .isRefused = true,
                        .systemError = refusal,
                        .mayPass = files::mayPass(refusal)};
    }
    // Only the system's word that nothing is there makes the file missing.
    const files::Status status = files::status(connection.databasePath());
    if (status.isUnknown()) return unreadFile(status.systemError);
    return Unreadable{.reason = status.isAbsent() ? "the file is missing" : "the file cannot be opened",
                      .isMissing = status.isAbsent()};
  }
  // Reading a computed column runs an expression of the file's choosing, which nothing can interrupt. A table
  // of the file's may take the pragma's name; in "temp", which only this connection fills, the name can only
  // mean the pragma.
  QdKResultSet schema = connection.query(
      "select count(*), max(c.hidden = 2) "
      "from main.sqlite_master t, temp.pragma_table_xinfo(t.name, 'main') c where t.rootpage <> 0");
  if (!schema.next()) {
    // The read was given up, and tells nothing of the file.
    if (connection.isStopped()) return Unreadable{.reason = std::string(kStoppedReason), .mayPass = true};
    const int code = connection.lastErrorCode();
    // A journal that no lock of this machine shows in use, which its writer may still finish: one on another
    // machine, or one whose locks a mount does not pass on. A read-only connection cannot roll it back.
    if (code == kSqliteReadOnly) {
      return Unreadable{.reason = "its last writer left a change unfinished", .mayPass = true};
    }
    const int systemError = connection.lastSystemError();
    if ((code & kPrimaryCode) == kSqliteIoError && systemError != 0) return unreadFile(systemError);
    return Unreadable{.reason = withSystemReason(connection.lastErrorMessage(), systemError),
                      .isRefused = isRefusal(code),
                      .systemError = systemError,
                      .mayPass = isRefusal(code) && mayPass(code, systemError, connection.databasePath())};
  }
  if (schema.longLongForColumnIndex(0) == 0) return Unreadable{.reason = "the file holds no tables"};
  if (schema.longLongForColumnIndex(1) != 0) return Unreadable{.reason = "the file holds computed columns"};
  return std::nullopt;
}

// Of the file, or of `image` in its place.
OpenedFile openFile(const std::string& path, const LXDatabase::FixedRead& fixedRead,
                    std::shared_ptr<const FileImage> image = nullptr) {
  auto connection = std::make_shared<QdKDatabaseManager>(path);
  if (image) connection->setImage(std::move(image));
  if (fixedRead.stop) connection->setStopFlag(fixedRead.stop);
  if (auto unreadable = whyUnreadable(*connection)) {
    const bool isLocked = connection->lockTimeoutCount() > 0;
    return {nullptr,
            {.path = path,
             .reason = isLocked ? std::string(LXDatabase::kLockedReason) : std::move(unreadable->reason),
             .isLocked = isLocked,
             .isRefused = unreadable->isRefused,
             .isMissing = unreadable->isMissing,
             .mayPass = isLocked || unreadable->mayPass,
             .systemError = unreadable->systemError}};
  }
  return {std::move(connection), {}};
}

int resultOfTrialRead(const std::shared_ptr<QdKDatabaseManager>& connection, const std::string& sql) {
  if (!connection) return kSqliteCantOpen;
  const auto lock = connection->scopedLock();
  return connection->execute(sql) ? 0 : connection->lastErrorCode();
}

// The uuid that the library's version file records, in the database folder or in its second copy; none when
// neither holds one. `isUnread` is set where none was found and a copy could not be read for another reason
// than that it is not there: it may hold one.
std::optional<std::string> uuidInVersionFile(const std::string& libraryPath, bool& isUnread) {
  constexpr std::size_t kLargestFile = 16 << 20;
  const std::string copies[] = {
      paths::append(Utilities::stringByResolvingSymlinksAndAliasesInPath(
                        paths::append(libraryPath, kDatabaseDirectoryName)),
                    kDataModelVersionFileName),
      paths::append(libraryPath, kSecondVersionFileDirectoryName, kDataModelVersionFileName),
  };
  isUnread = false;
  for (const std::string& path : copies) {
    errno = 0;
    const auto bytes = files::read(path);
    if (!bytes) isUnread = isUnread || (errno != 0 && errno != ENOENT && errno != ENOTDIR);
    if (!bytes || bytes->size() > kLargestFile) continue;
    const auto versions = parsePropertyList(*bytes);
    if (!versions || !versions->asDictionary()) continue;
    if (auto uuid = (*versions)[kDatabaseUuidKey].asText(); uuid && !uuid->empty()) {
      isUnread = false;
      return std::string(*uuid);
    }
  }
  return std::nullopt;
}

}  // namespace

LXDatabase::LXDatabase(std::string libraryPath)
    : QdDatabase(paths::append(libraryPath, kDatabaseDirectoryName)),
      LXLibraryLayout(std::move(libraryPath)) {
  setSchemaMajorVersion(kCurrentSchemaMajorVersion);
  setSchemaMinorVersion(kCurrentSchemaMinorVersion);
  createIndexes();
}

LXDatabase::LXDatabase(AsClosedDatabase tag) : QdDatabase(tag), LXLibraryLayout({}), _hasClosed(true) {}

// What the close throws, memory that ran out say, cannot leave a destructor: what it left open stays so.
LXDatabase::~LXDatabase() {
  runLettingNothingOut([this] { LXDatabase::closeDatabase(); },
                       [](const std::exception_ptr&) { logMessage("A library failed to close"); });
}

std::shared_ptr<LXDatabase> LXDatabase::database() {
  return std::dynamic_pointer_cast<LXDatabase>(defaultDatabase());
}

const std::shared_ptr<LXDatabase>& LXDatabase::noDatabase() {
  static Immortal<std::shared_ptr<LXDatabase>> placeholder(std::make_shared<LXDatabase>(AsClosedDatabase{}));
  return *placeholder;
}

std::shared_ptr<LXDatabase> LXDatabase::orDefault(QdDatabase* database) {
  auto library =
      std::dynamic_pointer_cast<LXDatabase>(database ? database->weak_from_this().lock() : defaultDatabase());
  return library ? library : noDatabase();
}

// ---- Opening

bool LXDatabase::openDatabaseWithOptions(std::uint32_t options) {
  if (isOpen()) return true;
  if (_hasClosed) {
    if (!isNoDatabase()) _openFailure = OpenFailure{libraryPath(), "the library has been closed"};
    return false;
  }
  setOptions(options);
  setReadOnly(true);
  setIsVault((options & kOpenAsVault) != 0);
  if (!createEntities()) return false;

  if (!adminDataEntity()->closedCleanly()) recomputeNextModelIds();
  loadUuid();
  loadIsTavrinLibrary();
  loadApplicationIdentifier();
  markedTouchedByCurrentApplication();
  if (!isTavrinLibrary()) excludeFromStrataBackup(thumbnailsDirectoryPath());

  didOpenDatabase();
  if (!loadIndexes()) {
    // What would be shown is only a part of the library.
    const auto connection = databaseManager();
    const bool isStopped = connection->isStopped();
    const bool isLocked = !isStopped && connection->lockTimeoutCount() > 0;
    _openFailure = OpenFailure{.path = connection->databasePath(),
                               .reason = isStopped  ? std::string(kStoppedReason)
                                         : isLocked ? std::string(kLockedReason)
                                                    : "its versions cannot be read",
                               .isLocked = isLocked,
                               .mayPass = isLocked || isStopped};
    closeDatabase();
    return false;
  }
  setFacesIsEnabled(UserDefaults::standard().valueForKey("FacesEnabled").boolValue());
  return true;
}

bool LXDatabase::createEntities() {
  const std::string directory = databaseFilesDirectoryPathForSchema(schemaMinorVersion());
  // What the library does without, when a file does not open.
  enum class Optional {
    kNever,
    // Only where it is missing: the proxies are the pictures' paths, and without them the library would
    // pass for empty.
    kWhenMissing,
    // Also where it cannot be read as it is, for its mode or its contents; not where the system ran short
    // of what reading takes, or another program holds it, which passes.
    kUnlessItMayPass,
  };
  constexpr struct {
    std::string_view name;
    Optional optional;
  } kFiles[] = {{kLibraryFileName, Optional::kNever},
                {kPropertiesFileName, Optional::kNever},
                {kImageProxiesFileName, Optional::kWhenMissing},
                {kFacesFileName, Optional::kUnlessItMayPass}};
  const auto isDoneWithout = [](Optional optional, const OpenFailure& failure) {
    switch (optional) {
      case Optional::kNever: return false;
      case Optional::kWhenMissing: return failure.isMissing && !failure.isLocked;
      case Optional::kUnlessItMayPass: return !failure.mayPass;
    }
    return false;
  };

  // Before the first file opens: what is read in one moment is of the library that the path leads to then.
  files::FileChanges way(files::FileChanges::WayOnly{}, directory,
                         library_files::libraryOfDatabaseFiles(directory));
  std::vector<std::pair<std::string_view, OpenedFile>> opened;
  for (const auto& [name, optional] : kFiles) {
    const std::string path = paths::append(directory, name);
    OpenedFile file = openFile(path, _fixedRead);
    if (!file.connection && !isDoneWithout(optional, file.failure)) {
      _openFailure = file.failure;
      return false;
    }
    if (!file.connection && !file.failure.isMissing) {
      logMessage(fmt::format("Doing without {}", file.failure.description()));
    }
    opened.emplace_back(name, std::move(file));
  }
  _openFailure.reset();
  for (const auto& [name, file] : opened) addDatabaseManager_forName(file.connection, name);
  _hadFacesFile = !files::status(paths::append(directory, kFacesFileName)).isAbsent();

  if (_fixedRead.holdsReads) openReadersAhead();
  if ((_fixedRead.holdsReads || _fixedRead.copy) && !readInOneMoment(way)) {
    _openFailure =
        OpenFailure{.path = directory, .reason = "its files changed while they were opened", .mayPass = true};
    return false;
  }
  registerTables();
  _readsAreSettled = true;
  return true;
}

namespace {

// The connections whose reads are held, and their files.
struct HeldReads {
  std::vector<std::shared_ptr<QdKDatabaseManager>> connections;
  std::vector<std::string> paths;
};

enum class Hold {
  kInOneMoment,
  kChanged,  // A file changed while they began.
  kNotEach,  // Some connection could not begin one.
};

// Ends the held reads that a try before began, and lets a checkpoint of another program that waits for the
// logs' readers pass first, for up to a second: the reads would hold it, and every commit behind it, for as
// long as they last. Called before the copies' locks are taken, behind which their files' owner would wait
// out the pause too.
void letCheckpointsPass(const HeldReads& held, const std::string& library) {
  for (const auto& connection : held.connections) connection->endHeldRead();
  const auto waits = [&] { return std::ranges::any_of(held.paths, checkpointWaitsForReaders); };
  if (!waits()) return;
  logMessage(
      fmt::format("{}: a checkpoint waits for the readers of its logs; the reads begin after it", library));
  constexpr auto kPause = std::chrono::milliseconds(5);
  constexpr int kMostPauses = 200;
  for (int pauses = 0; pauses < kMostPauses && waits(); ++pauses) std::this_thread::sleep_for(kPause);
}

// Again, where a try of the copies before this one began them in its own moment.
Hold beginInOneMoment(const HeldReads& held) {
  for (const auto& connection : held.connections) connection->endHeldRead();
  files::FileChanges changes(held.paths);
  bool isEachHeld = true;
  for (const auto& connection : held.connections) {
    if (!connection->holdRead()) isEachHeld = false;
  }
  if (isEachHeld && !changes.haveChanged()) return Hold::kInOneMoment;
  for (const auto& connection : held.connections) connection->endHeldRead();
  return isEachHeld ? Hold::kChanged : Hold::kNotEach;
}

}  // namespace

bool LXDatabase::readInOneMoment(files::FileChanges& way) {
  HeldReads held;
  std::vector<std::string> copied;
  for (const std::string_view name : kDatabaseFileNames) {
    const auto connection = databaseManagerForName(name);
    if (!connection) continue;
    if (!_fixedRead.holdsReads || !connection->canHoldRead()) {
      copied.push_back(connection->databasePath());
      continue;
    }
    held.connections.push_back(connection);
    held.paths.push_back(connection->databasePath());
    const std::scoped_lock lock(_readersLock);
    if (const auto idle = _idleReaders.find(name); idle != _idleReaders.end()) {
      held.connections.insert(held.connections.end(), idle->second.begin(), idle->second.end());
    }
  }
  // Each try takes a few milliseconds at most, bar the copies; an owner that commits more often than that
  // gets a turn between them.
  constexpr int kMostTries = 50;
  for (int tries = 0; tries < kMostTries; ++tries) {
    std::optional<Hold> hold;
    bool wayHeld = false;
    const auto inMoment = [&] {
      hold = beginInOneMoment(held);
      wayHeld = !way.haveChanged();
    };
    letCheckpointsPass(held, libraryPath());
    const FixedRead::Images images =
        copied.empty() || !_fixedRead.copy ? FixedRead::Images() : _fixedRead.copy(copied, inMoment);
    if (!hold) inMoment();
    if (*hold == Hold::kChanged) continue;
    const std::size_t copiesRead = readFromCopies(images);
    if (*hold == Hold::kInOneMoment) {
      _heldPaths.replace(_fixedRead.copiesHeldFiles ? readHeldFilesFromCopies() : held.paths);
      if (!_heldPaths.copy().empty()) watchForCheckpoints();
    }
    // What was read decides, as without held reads, unless every file is of the moment.
    _readsOneMoment = *hold == Hold::kInOneMoment && wayHeld && copiesRead == copied.size();
    return true;
  }
  return false;
}

std::size_t LXDatabase::readFromCopies(const FixedRead::Images& images) {
  std::size_t read = 0;
  for (const auto& [name, image] : images) {
    const auto connection = databaseManagerForName(name);
    if (!connection || connection->canHoldRead()) continue;
    OpenedFile file = openFile(connection->databasePath(), _fixedRead, image);
    if (!file.connection) continue;  // The file as it is serves, and the watch decides.
    addDatabaseManager_forName(std::move(file.connection), name);
    ++read;
  }
  return read;
}

std::vector<std::string> LXDatabase::readHeldFilesFromCopies() {
  std::vector<std::string> stillHeld;
  const auto isStopped = [stop = _fixedRead.stop] { return stop && *stop; };
  for (const std::string_view name : kDatabaseFileNames) {
    const auto connection = databaseManagerForName(name);
    if (!connection || !connection->holdsRead()) continue;
    if (auto why = connection->readCopyOfHeldRead(isStopped)) {
      logMessage(fmt::format("No copy of {}: {}", connection->databasePath(), *why));
      stillHeld.push_back(connection->databasePath());
      continue;
    }
    // Those lent out end theirs when they come back (giveBackReader).
    std::vector<std::shared_ptr<QdKDatabaseManager>> readers;
    {
      const std::scoped_lock lock(_readersLock);
      if (const auto idle = _idleReaders.find(name); idle != _idleReaders.end()) {
        readers = std::move(idle->second);
        _idleReaders.erase(idle);
      }
    }
    for (const auto& reader : readers) reader->endHeldRead();
  }
  return stillHeld;
}

void LXDatabase::openReadersAhead() {
  // The most scans of each file that a load runs side by side.
  constexpr std::pair<std::string_view, int> kReadersAtOnce[] = {
      {kLibraryFileName, 4}, {kImageProxiesFileName, 3}, {kPropertiesFileName, 2}, {kFacesFileName, 1}};
  std::vector<std::pair<std::string_view, std::shared_ptr<QdKDatabaseManager>>> opened;
  for (const auto& [name, count] : kReadersAtOnce) {
    const auto first = databaseManagerForName(name);
    if (!first || !first->canHoldRead()) continue;
    {
      const std::scoped_lock lock(_readersLock);
      _keepsReaders = true;
    }
    for (int index = 0; index < count; ++index) {
      try {
        if (auto reader = openReaderForName(name)) opened.emplace_back(name, std::move(reader));
      } catch (const Exception&) {
        break;  // The scan that needs it says why.
      }
    }
  }
  opened.clear();  // Back to the idle ones.
}

void LXDatabase::giveBackReader(const std::string& fileName,
                                std::shared_ptr<QdKDatabaseManager> reader) const {
  // A reader that holds its read is kept only while its file's first connection holds one too.
  const auto first = databaseManagerForName(fileName);
  const bool isOfTheMoment = first && reader->holdsRead() == first->holdsRead();
  std::unique_lock lock(_readersLock);
  if (_keepsReaders && isOfTheMoment) {
    try {
      _idleReaders[fileName].push_back(std::move(reader));
      return;
    } catch (const std::bad_alloc&) {
      // No room to keep it, which leaves it as it was: it closes.
    }
  }
  lock.unlock();
  reader->close();
}

bool LXDatabase::holdsOffACheckpoint() const {
  const bool holdsOff = std::ranges::any_of(
      _heldPaths.copy(), [](const std::string& path) { return checkpointWaitsForReaders(path); });
  if (holdsOff) _sawACheckpointWait = true;
  return holdsOff;
}

bool LXDatabase::isExposedToChanges() const { return _readsAreSettled && !readsOneMoment(); }

bool LXDatabase::readsOneMoment() const { return isOpen() && _readsOneMoment; }

std::vector<std::string> LXDatabase::filesReadInOneMoment() const {
  std::vector<std::string> paths;
  if (!isOpen() || !readsOneMoment()) return paths;
  for (const std::string_view name : kDatabaseFileNames) {
    if (const auto connection = databaseManagerForName(name)) paths.push_back(connection->databasePath());
  }
  return paths;
}

void LXDatabase::watchForCheckpoints() {
  _checkpointWatch.emplace(std::chrono::milliseconds(5), [this, triedCopies = false]() mutable {
    try {
      if (!holdsOffACheckpoint()) return false;
      if (_copiesForCheckpoints && !triedCopies) {
        triedCopies = true;
        logMessage(fmt::format("{}: a checkpoint waits for the held reads, which are copied", libraryPath()));
        _heldPaths.replace(readHeldFilesFromCopies());
        // A file that was not copied, such as one whose log's index nobody keeps, stays held unless a
        // checkpoint waits for it.
        if (_heldPaths.copy().empty()) return true;
        if (!holdsOffACheckpoint()) return false;
      }
      logMessage(fmt::format("{}: a checkpoint waits for the held reads, which end", libraryPath()));
    } catch (...) {
      // Memory that ran out, say: the watch ends, and with it the reads that it no longer watches for.
    }
    letHeldReadsGo();
    return true;
  });
}

void LXDatabase::endHeldReads() {
  if (_checkpointWatch) _checkpointWatch->end();
  letHeldReadsGo();
}

void LXDatabase::letHeldReadsGo() {
  std::map<std::string, std::vector<std::shared_ptr<QdKDatabaseManager>>, std::less<>> idle;
  {
    const std::scoped_lock lock(_readersLock);
    _keepsReaders = false;
    idle.swap(_idleReaders);
  }
  leaveTheMoment();
  for (const std::string_view name : kDatabaseFileNames) {
    if (const auto connection = databaseManagerForName(name)) connection->endHeldRead();
  }
}

bool LXDatabase::readsCopies() const {
  return std::ranges::any_of(kDatabaseFileNames, [this](std::string_view name) {
    const auto connection = databaseManagerForName(name);
    return connection && connection->readsImage();
  });
}

void LXDatabase::letCopiesGo() {
  if (!readsCopies()) return;
  leaveTheMoment();
  std::vector<std::shared_ptr<QdKDatabaseManager>> copied;
  {
    const std::scoped_lock lock(_readersLock);
    for (auto& [name, readers] : _idleReaders) {
      std::erase_if(readers, [&](std::shared_ptr<QdKDatabaseManager>& reader) {
        if (!reader->readsImage()) return false;
        copied.push_back(std::move(reader));
        return true;
      });
    }
  }
  copied.clear();  // Closes them.
  for (const std::string_view name : kDatabaseFileNames) {
    const auto connection = databaseManagerForName(name);
    if (!connection || !connection->readsImage() || !connection->leaveImage() || !connection->isOpen()) {
      continue;
    }
    if (const auto unreadable = whyUnreadable(*connection); unreadable && !unreadable->mayPass) {
      logMessage(fmt::format("{}: {}", connection->databasePath(), unreadable->reason));
      connection->close();
    }
  }
}

// The admin data's uuid, or failing that the one that the version file keeps beside it: the stream is
// attached to the library by it.
void LXDatabase::loadUuid() {
  const ReadWatch reads;
  std::optional<std::string> stored = adminDataEntity()->databaseUuid();
  bool versionFileIsUnread = false;
  if (!stored || stored->empty()) stored = uuidInVersionFile(libraryPath(), versionFileIsUnread);
  const bool keepsStored = stored && (options() & kOpenWithNewUuid) == 0;
  if (!keepsStored) _previousUuid = stored;
  _hasStoredUuid = keepsStored;
  // A library may lack its admin data, which then holds no uuid.
  _uuidIsUnknown =
      !stored && ((!reads.complete() && storesTable(adminDataEntity()->tableName())) || versionFileIsUnread);
  setUuid(keepsStored ? *stored : QdUuidCreator::universallyUniqueString());
}

bool LXDatabase::isCorrupt() const {
  const auto reportsCorruption = [](const auto& connection) { return connection && connection->isCorrupt(); };
  return reportsCorruption(databaseManager()) || reportsCorruption(propertyDatabaseManager());
}

int LXDatabase::testDatabaseAccess() const {
  const int result = resultOfTrialRead(databaseManager(), "select modelId from LXFolder limit 4");
  return result != 0
             ? result
             : resultOfTrialRead(propertyDatabaseManager(), "select modelId from LXOtherProperty limit 4");
}

std::shared_ptr<QdKDatabaseManager> LXDatabase::openReaderForName(std::string_view fileName) const {
  const auto first = databaseManagerForName(fileName);
  if (!first) return nullptr;
  const auto lent = [this, name = std::string(fileName)](std::shared_ptr<QdKDatabaseManager> reader) {
    QdKDatabaseManager* const connection = reader.get();
    return std::shared_ptr<QdKDatabaseManager>(
        connection, [self = weak_from_this(), name, reader = std::move(reader)](QdKDatabaseManager*) mutable {
          if (const auto library = std::dynamic_pointer_cast<const LXDatabase>(self.lock())) {
            library->giveBackReader(name, std::move(reader));
          }
        });
  };
  {
    std::unique_lock lock(_readersLock);
    if (!_keepsReaders) {
      lock.unlock();
    } else if (const auto idle = _idleReaders.find(fileName);
               idle != _idleReaders.end() && !idle->second.empty()) {
      auto reader = std::move(idle->second.back());
      idle->second.pop_back();
      lock.unlock();
      return lent(std::move(reader));
    }
  }
  auto reader = first->newSibling();
  const std::uint64_t lockTimeouts = reader->lockTimeoutCount();
  const auto unreadable = whyUnreadable(*reader);
  if (!unreadable) {
    if (first->holdsRead()) leaveTheMoment();
    std::unique_lock lock(_readersLock);
    const bool keeps = _keepsReaders;
    lock.unlock();
    return keeps ? lent(std::move(reader)) : reader;
  }
  if (reader->lockTimeoutCount() > lockTimeouts) return nullptr;  // counted as the first connection's
  throw Exception(unreadable->mayPass ? kPassingReadFailure : kReaderExceptionName,
                  fmt::format("{}: another connection to read it does not open: {}", reader->databasePath(),
                              unreadable->reason));
}

bool LXDatabase::lastFailureMayPass(const QdKDatabaseManager& connection) {
  return failureMayPass(connection.lastErrorCode(), connection.lastSystemError(), connection.databasePath());
}

bool LXDatabase::failureMayPass(int resultCode, int systemError, const std::string& path) {
  if ((resultCode & kPrimaryCode) == kSqliteReadOnly) return true;  // a journal that came after the open
  return isRefusal(resultCode) && mayPass(resultCode, systemError, path);
}

// ---- Closing

void LXDatabase::closeDatabase() {
  const auto self = weak_from_this().lock();  // Being the default may be all that keeps this object alive.
  const std::scoped_lock lock(_closeLock);
  if (!isOpen()) return;
  endHeldReads();  // The readers kept for scans would hold them for as long as this object lives.
  try {
    processShortDelayTasks();
  } catch (const Exception& exception) {
    logMessage(fmt::format("The last recount of {} failed: {}", libraryPath(), exception.reason()));
  }
  // This drains the background queue, whose blocks may still read the indexes.
  QdDatabase::closeDatabase();
  _hasClosed = true;
  dropCaches();
  QdPIDFile(paths::append(databaseDirectoryPath(), kLockFileName)).removeLock();
  if (LXDatabaseComponent::doesSharedInstanceExist()) {
    if (const auto registry = LXDatabaseComponent::sharedInstance()) registry->removeFromOpenDatabases(*this);
  }
}

// ---- Admin data

void LXDatabase::loadIsTavrinLibrary() {
  QdAdminDataEntity* adminData = adminDataEntity();
  const auto stored =
      adminData ? adminData->numberPropertyForArea_propertyName(kAdminDatabasePropertyArea, "isTavrinLibrary")
                : std::nullopt;
  if (stored) cacheIsTavrinLibrary(*stored != 0);
}

void LXDatabase::loadApplicationIdentifier() {
  QdAdminDataEntity* adminData = adminDataEntity();
  const auto stored = adminData ? adminData->stringPropertyForArea_propertyName(kAdminDatabasePropertyArea,
                                                                                "applicationIdentifier")
                                : std::nullopt;
  cacheApplicationIdentifier(stored.value_or(program_invocation_short_name));
}

bool LXDatabase::wasTouchedByApplication(std::string_view identifier) const {
  QdAdminDataEntity* adminData = adminDataEntity();
  return adminData &&
         adminData->numberPropertyForArea_propertyName(kTouchedByArea, identifier).value_or(0) != 0;
}

void LXDatabase::markedTouchedByApplication(std::string_view identifier) {
  QdAdminDataEntity* adminData = adminDataEntity();
  if (adminData && !wasTouchedByApplication(identifier)) {
    adminData->updateProperty_propertyArea_propertyName(1, kTouchedByArea, identifier);
  }
}

}  // namespace ombrel::CV2012
