#include "sqlaccess/connection/DatabaseFile.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/files/FileUrl.h"
#include "platform/files/Files.h"
#include "sqlaccess/connection/NoTraceVfs.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// How SQLite reads a file: its URI's options, and with locks or without.
struct Reading {
  std::string_view options;
  bool withLocks = true;
};

constexpr Reading kWithLocks{"readonly_shm=1"};
constexpr Reading kFileAlone{"immutable=1"};
constexpr Reading kWithoutLocks{"", false};

// `path` is absolute. Only a regular file opens: SQLite would wait for ever on a pipe. Every file that
// SQLite opens for it goes through a layer that creates and changes none (NoTraceVfs.h).
DatabaseHandle openForReading(const std::string& path, Reading reading) {
  const char* layer = noTraceVfsName(reading.withLocks);
  const files::Status status = files::status(path);
  if (!status.isRegularFile() || layer == nullptr) {
    errno = status.isUnknown() ? status.systemError : 0;
    return nullptr;
  }
  forgetFailedReadOrOpen();
  sqlite3* opened = nullptr;
  const int result =
      sqlite3_open_v2(fmt::format("{}?{}", fileUrlForPath(path), reading.options).c_str(), &opened,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, layer);
  DatabaseHandle database(opened);  // even a failed open makes one
  if (result != SQLITE_OK) {
    const int systemError = sqlite3_system_errno(opened);
    const int refusal = systemError == 0 && (result & 0xff) == SQLITE_NOMEM ? ENOMEM : systemError;
    database.reset();
    errno = refusal;
  }
  return database;
}

// Null unless the database has that file open.
sqlite3_file* fileOf(sqlite3* database, int whichPointer) {
  sqlite3_file* file = nullptr;
  if (database != nullptr) sqlite3_file_control(database, "main", whichPointer, &file);
  return file != nullptr && file->pMethods != nullptr ? file : nullptr;
}

// Goes through SQLite's own file layer, because closing any other descriptor of the file would release the
// locks that the process's connections hold on it.
// SQLite's result: a short read fills the rest with zeros.
int readBytes(sqlite3* database, std::int64_t offset, std::span<char> bytes) {
  sqlite3_file* file = fileOf(database, SQLITE_FCNTL_FILE_POINTER);
  return file != nullptr ? file->pMethods->xRead(file, bytes.data(), static_cast<int>(bytes.size()), offset)
                         : SQLITE_MISUSE;
}

// None, with errno set, where the header could not be read.
std::optional<bool> asksForLog(sqlite3* database) {
  constexpr std::int64_t kReadVersionOffset = 19;
  constexpr char kWriteAheadVersion = 2;
  std::array<char, 1> version{};
  const int result = readBytes(database, kReadVersionOffset, version);
  if (result != SQLITE_OK && result != SQLITE_IOERR_SHORT_READ) {
    const int systemError = takeFailedReadOrOpen(database);
    errno = systemError != 0 ? systemError : EIO;
    return std::nullopt;
  }
  return version[0] == kWriteAheadVersion;
}

// In exclusive mode SQLite indexes the log in memory, and not in a file beside it.
DatabaseHandle openWithAbandonedLog(const std::string& path) {
  DatabaseHandle database = openForReading(path, kWithoutLocks);
  if (!database) return nullptr;
  sqlite3_db_config(database.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_exec(database.get(), "pragma locking_mode=exclusive", nullptr, nullptr, nullptr);
  return database;
}

// Also for a file that has no name, or none that SQLite knows.
bool isImmutable(sqlite3* database) {
  const char* name = sqlite3_db_filename(database, "main");
  return name == nullptr || sqlite3_uri_boolean(name, "immutable", 0) != 0;
}

// Whether SQLite, at a first read, found the log's index held by no process.
bool isIndexUnheld(const DatabaseHandle& database) {
  if (!database) return false;
  sqlite3_exec(database.get(), "pragma schema_version", nullptr, nullptr, nullptr);
  return foundLogIndexUnheld(database.get());
}

// None, with errno set, where the look failed for another reason than that nothing is there: what it would
// have told decides how the file is read.
std::optional<files::Status> look(const std::string& path) {
  files::Status status = files::status(path);
  if (!status.isUnknown()) return status;
  errno = status.systemError;
  return std::nullopt;
}

// A file whose header asks for a write-ahead log, or that has one; `withLocks` is a connection to it with
// locks where one was made.
DatabaseHandle openWithLog(const std::string& file, DatabaseHandle withLocks) {
  const std::string log = file + "-wal";
  const auto logged = look(log);
  if (!logged) return nullptr;
  if (logged->isAbsent()) return openForReading(file, kFileAlone);
  const auto main = look(file);
  if (!main) return nullptr;
  if (main->size == 0) return openForReading(file, kFileAlone);  // SQLite would delete its log
  const auto index = look(file + "-shm");
  if (!index) return nullptr;
  if (!index->isRegularFile()) return openWithAbandonedLog(file);
  if (!withLocks) withLocks = openForReading(file, kWithLocks);
  const auto loggedLast = look(log);
  if (!loggedLast) return nullptr;
  if (loggedLast->size != 0 || !isIndexUnheld(withLocks)) return withLocks;
  // An empty log beside an index that no process holds, as a writer leaves that ended right after it emptied
  // its log: SQLite would take each read for a new version of the file, and the log has nothing to read.
  withLocks.reset();
  return openForReading(file, kFileAlone);
}

}  // namespace

DatabaseHandle openWithoutTrace(const std::string& path) {
  const std::string file = files::resolvingSymlinks(path);
  const std::string log = file + "-wal";
  for (const std::string& companion : {file + "-journal", log}) {
    const auto status = look(companion);
    if (!status) return nullptr;
    if (status->isThere() && !status->isRegularFile()) {
      errno = 0;
      return nullptr;
    }
  }

  DatabaseHandle withLocks;
  const auto logged = look(log);
  if (!logged) return nullptr;
  if (logged->size == 0) {
    withLocks = openForReading(file, kWithLocks);
    if (!withLocks) return nullptr;
    const std::optional<bool> isLogged = asksForLog(withLocks.get());
    if (!isLogged) return nullptr;
    if (!*isLogged) return withLocks;
  }
  return openWithLog(file, std::move(withLocks));
}

bool usesWriteAheadLog(sqlite3* database) { return asksForLog(database).value_or(false); }

bool readsWithLocks(sqlite3* database) {
  if (isImmutable(database)) return false;
  char* vfs = nullptr;
  sqlite3_file_control(database, "main", SQLITE_FCNTL_VFSNAME, &vfs);
  const bool isLocking = vfs != nullptr && std::string_view(vfs) == "unix";
  sqlite3_free(vfs);
  return isLocking;
}

bool readsLog(sqlite3* database) { return !isImmutable(database) && usesWriteAheadLog(database); }

bool readsLogWithLocks(sqlite3* database) { return readsWithLocks(database) && usesWriteAheadLog(database); }

std::uint64_t sizeWithLog(sqlite3* database) {
  std::uint64_t total = 0;
  for (const int whichPointer : {SQLITE_FCNTL_FILE_POINTER, SQLITE_FCNTL_JOURNAL_POINTER}) {
    sqlite3_int64 size = 0;
    if (sqlite3_file* file = fileOf(database, whichPointer)) file->pMethods->xFileSize(file, &size);
    total += static_cast<std::uint64_t>(size);
  }
  return total;
}

bool isProvenDamaged(const std::string& path) {
  const DatabaseHandle database = openWithoutTrace(path);
  if (!database) return false;
  const auto abortAtFault = [](void*, int, char** row, char**) -> int {
    return row[0] != nullptr && std::string_view(row[0]) != "ok";
  };
  const int result = sqlite3_exec(database.get(), "pragma quick_check(1)", abortAtFault, nullptr, nullptr);
  // A read that the system failed tells nothing of the file, whatever SQLite makes of it.
  if (takeFailedReadOrOpen(database.get()) != 0) return false;
  return result == SQLITE_ABORT || result == SQLITE_CORRUPT;
}

void readThroughDatabaseFile(const std::string& path, const std::stop_token& stop) {
  constexpr std::int64_t kBlockSize = 1 << 20;
  constexpr std::int64_t kMostBytes = std::int64_t{1} << 30;
  const DatabaseHandle database = openForReading(files::resolvingSymlinks(path), kWithLocks);
  std::vector<char> block(kBlockSize);
  for (std::int64_t offset = 0; offset < kMostBytes && !stop.stop_requested(); offset += kBlockSize) {
    if (readBytes(database.get(), offset, block) != SQLITE_OK) return;
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
