#include "MorainDatabase/LXDatabase.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/Database/LXDatabaseComponent.h"
#include "MorainDatabase/Database/LXLibraryLayout.h"
#include "MorainDatabase/Utilities/Utilities.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/threads/Immortal.h"
#include "platform/values/PropertyList.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/model/QdUuidCreator.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/utilities/QdPIDFile.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kTouchedByArea = "touchedBy";
constexpr std::string_view kSecondVersionFileFolderName = "Corvel.cvlib";
constexpr std::string_view kDatabaseUuidKey = "databaseUuid";
constexpr std::string_view kReaderExceptionName = "LXDatabaseReader";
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
      return files::mayPass(systemError) || (systemError == ENOENT && files::exists(path));
    default: return files::mayPass(systemError);
  }
}

std::string withSystemReason(std::string reason, int systemError) {
  return systemError == 0 ? reason
                          : fmt::format("{}: {}", reason, std::generic_category().message(systemError));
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
    const bool isMissing = !files::exists(connection.databasePath());
    return Unreadable{.reason = isMissing ? "the file is missing" : "the file cannot be opened",
                      .isMissing = isMissing};
  }
  // Reading a computed column runs an expression of the file's choosing, which nothing can interrupt. A table
  // of the file's may take the pragma's name; in "temp", which only this connection fills, the name can only
  // mean the pragma.
  QdKResultSet schema = connection.query(
      "select count(*), max(c.hidden = 2) "
      "from main.sqlite_master t, temp.pragma_table_xinfo(t.name, 'main') c where t.rootpage <> 0");
  if (!schema.next()) {
    const int code = connection.lastErrorCode();
    if (code == kSqliteReadOnly) return Unreadable{.reason = "its last writer left a change unfinished"};
    const int systemError = connection.lastSystemError();
    return Unreadable{.reason = withSystemReason(connection.lastErrorMessage(), systemError),
                      .isRefused = isRefusal(code),
                      .systemError = systemError,
                      .mayPass = isRefusal(code) && mayPass(code, systemError, connection.databasePath())};
  }
  if (schema.longLongForColumnIndex(0) == 0) return Unreadable{.reason = "the file holds no tables"};
  if (schema.longLongForColumnIndex(1) != 0) return Unreadable{.reason = "the file holds computed columns"};
  return std::nullopt;
}

OpenedFile openFile(const std::string& path) {
  auto connection = std::make_shared<QdKDatabaseManager>(path);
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
// neither holds one.
std::optional<std::string> uuidInVersionFile(const std::string& libraryPath) {
  const std::string copies[] = {
      paths::append(Utilities::stringByResolvingSymlinksAndAliasesInPath(
                        paths::append(libraryPath, kDatabaseDirectoryName)),
                    kDataModelVersionFileName),
      paths::append(libraryPath, kSecondVersionFileFolderName, kDataModelVersionFileName),
  };
  for (const std::string& path : copies) {
    const auto versions = readPropertyList(path);
    if (!versions || !versions->asDictionary()) continue;
    if (auto uuid = (*versions)[kDatabaseUuidKey].asText(); uuid && !uuid->empty()) return std::string(*uuid);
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

LXDatabase::~LXDatabase() { LXDatabase::closeDatabase(); }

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
    const bool isLocked = connection->lockTimeoutCount() > 0;
    _openFailure =
        OpenFailure{.path = connection->databasePath(),
                    .reason = isLocked ? std::string(kLockedReason) : "its versions cannot be read",
                    .isLocked = isLocked,
                    .mayPass = isLocked};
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

  std::vector<std::pair<std::string_view, OpenedFile>> opened;
  for (const auto& [name, optional] : kFiles) {
    const std::string path = paths::append(directory, name);
    OpenedFile file = openFile(path);
    if (!file.connection && !isDoneWithout(optional, file.failure)) {
      _openFailure = file.failure;
      return false;
    }
    if (!file.connection && files::exists(path)) {
      logMessage(fmt::format("Doing without {}", file.failure.description()));
    }
    opened.emplace_back(name, std::move(file));
  }
  _openFailure.reset();
  for (const auto& [name, file] : opened) addDatabaseManager_forName(file.connection, name);
  _hadFacesFile = files::exists(paths::append(directory, kFacesFileName));

  registerTables();
  return true;
}

// The admin data's uuid, or failing that the one that the version file keeps beside it: the stream is
// attached to the library by it.
void LXDatabase::loadUuid() {
  std::optional<std::string> stored = adminDataEntity()->databaseUuid();
  if (!stored || stored->empty()) stored = uuidInVersionFile(libraryPath());
  const bool keepsStored = stored && (options() & kOpenWithNewUuid) == 0;
  if (!keepsStored) _previousUuid = stored;
  _hasStoredUuid = keepsStored;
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
  auto reader = first->newSibling();
  const std::uint64_t lockTimeouts = reader->lockTimeoutCount();
  const auto unreadable = whyUnreadable(*reader);
  if (!unreadable) return reader;
  if (reader->lockTimeoutCount() > lockTimeouts) return nullptr;  // counted as the first connection's
  throw Exception(unreadable->mayPass ? kPassingReadFailure : kReaderExceptionName,
                  fmt::format("{}: another connection to read it does not open: {}", reader->databasePath(),
                              unreadable->reason));
}

bool LXDatabase::lastFailureMayPass(const QdKDatabaseManager& connection) {
  const int code = connection.lastErrorCode();
  return isRefusal(code) && mayPass(code, connection.lastSystemError(), connection.databasePath());
}

// ---- Closing

void LXDatabase::closeDatabase() {
  const auto self = weak_from_this().lock();  // Being the default may be all that keeps this object alive.
  const std::scoped_lock lock(_closeLock);
  if (!isOpen()) return;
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
