// Makes one open, read, stat, statement step, thread start or watcher of a program fail, for the tests of
// what a failure does: loaded into the program with LD_PRELOAD, it fails the Nth of them with an error of the
// system or of SQLite.
//   OMBREL_TEST_FAIL_AT         open, read, stat (any of stat, lstat, fstatat, statx, access and faccessat,
//                               and their 64-bit forms, of the file by name), step, thread, inotify (the
//                               making of an instance that tells of changes to files) or memory (a step as
//                               for "step", after which its thread is short of memory: its next registration
//                               of a thread_local's destructor aborts the program, as the system's does when
//                               its memory is short)
//   OMBREL_TEST_FAIL_FILE       the end of the path of the file whose opens, reads or stats count
//                               ("Faces.db", "DataModelVersion.plist"; "Faces.db-wal" for its log); for a
//                               step, the file whose read it fails (any file by default)
//   OMBREL_TEST_FAIL_STATEMENT  for a step, text that the statement holds; for a thread, the Nth step of such
//                               a statement makes the next thread start of the thread that stepped it fail
//                               (without it, the Nth thread start of the program fails)
//   OMBREL_TEST_FAIL_NTH        the first that fails, from 1 (1 by default)
//   OMBREL_TEST_FAIL_TIMES      how many fail from that one on (1 by default; a large number for all)
//   OMBREL_TEST_FAIL_ERRNO      the system's error, by name ("EIO", "EMFILE") or number (EIO by default;
//                               EAGAIN for a thread)
//   OMBREL_TEST_FAIL_SQLITE     in place of a system error, the result code that SQLite's file layer gives
//                               for the open or read, by number (10 for SQLITE_IOERR, 266 for a read's)
//   OMBREL_TEST_FAIL_LOG        a file to which each statement's first step, each open and stat of a file
//                               and each read of an opened one are added, one a line: "step", "open",
//                               "stat" or "read", a tab, and the statement's text or the path (as the
//                               program gave it to the open or the stat), its line breaks as spaces; with or
//                               without a failure to make
// A statement's line breaks count as spaces where its text is compared.
// A system error is made at the system's calls (open, openat, fopen, read, pread, the stats,
// pthread_create, inotify_init1), below whatever SQLite VFS the program opens its files through, so that it
// is seen as a failure of the disk would be. A read counts when it is of a descriptor that an open of the
// file gave (read and pread alike, SQLite's page reads among them; not what is mapped to memory). The
// system's library exports the old __xstat family only for programs built before stat was a function of its
// own, so they are left alone. A SQLite code is made by a VFS of the same name in front of each one
// registered, when the program starts or later. A step fails the first read of a file that the step makes on
// its thread; the connection's cache is emptied before it, so that the step reads.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <stdio.h>  // NOLINT(modernize-deprecated-headers): FILE and fopen, which are interposed by their C names
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class At { kNothing, kOpen, kRead, kStat, kStep, kThread, kInotify, kMemory };

struct Settings {
  At at = At::kNothing;
  std::string file;
  std::string statement;
  long first = 1;
  long times = 1;
  int systemError = EIO;
  int sqliteCode = 0;  // 0: fail with the system error
};

// Read once before main; until then, and without settings, nothing fails.
Settings settings;
// Where the events are listed; -1 for nowhere.
int logDescriptor = -1;
std::atomic<bool> isSet = false;
std::atomic<long> counted = 0;
std::atomic<long> failed = 0;

// The file descriptors of the files whose reads count.
constexpr int kMostDescriptors = 1 << 16;
std::atomic<bool> isWatched[kMostDescriptors] = {};
// With a log, the path that each open descriptor was opened by, for the lines of its reads.
std::mutex pathsGuard;
std::string paths[kMostDescriptors];

// Set during a step that is to fail: its first read of a file fails.
thread_local bool isReadArmed = false;
// Set by the step of the statement after which this thread's next thread start fails.
thread_local bool isThreadArmed = false;
// Set by the step of the statement after which this thread has no memory to register a destructor with.
thread_local bool isShortOfMemory = false;

// A step's first read fails.
bool failsSteps() { return settings.at == At::kStep || settings.at == At::kMemory; }

bool endsWithFile(const char* path) {
  if (path == nullptr) return false;
  const std::string_view whole = path;
  return whole.size() >= settings.file.size() &&
         whole.substr(whole.size() - settings.file.size()) == settings.file;
}

// Whether the next event that counts fails.
bool countFails() {
  const long number = ++counted;
  if (number < settings.first || number >= settings.first + settings.times) return false;
  ++failed;
  return true;
}

template <class Function>
Function* next(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

#define OMBREL_NEXT(name) static auto* const real_##name = next<decltype(name)>(#name)

std::string onOneLine(std::string_view text) {
  std::string line(text);
  std::ranges::replace_if(
      line, [](char each) { return each == '\n' || each == '\r'; }, ' ');
  return line;
}

// One line, written whole by one call, so that the lines of threads do not mix.
void logEvent(std::string_view kind, const char* text) {
  if (logDescriptor < 0 || text == nullptr) return;
  const std::string line = std::string(kind) + '\t' + onOneLine(text) + '\n';
  static auto* const real_write = next<decltype(::write)>("write");
  [[maybe_unused]] const ssize_t written = real_write(logDescriptor, line.data(), line.size());
}

// Whether a system call on a file of that path is to fail: errno is then set.
bool openFails(const char* path) {
  logEvent("open", path);
  if (!isSet || settings.sqliteCode != 0) return false;
  if (settings.at != At::kOpen || !endsWithFile(path) || !countFails()) return false;
  errno = settings.systemError;
  return true;
}

// Whether a stat of that path is to fail: errno is then set.
bool statFails(const char* path) {
  logEvent("stat", path);
  if (!isSet || settings.sqliteCode != 0) return false;
  if (settings.at != At::kStat || !endsWithFile(path) || !countFails()) return false;
  errno = settings.systemError;
  return true;
}

int watched(int descriptor, const char* path) {
  if (descriptor < 0 || descriptor >= kMostDescriptors) return descriptor;
  if (isSet && endsWithFile(path)) isWatched[descriptor] = true;
  if (logDescriptor >= 0 && path != nullptr) {
    const std::scoped_lock lock(pathsGuard);
    paths[descriptor] = path;
  }
  return descriptor;
}

void forget(int descriptor) {
  if (descriptor < 0 || descriptor >= kMostDescriptors) return;
  isWatched[descriptor] = false;
  if (logDescriptor >= 0) {
    const std::scoped_lock lock(pathsGuard);
    paths[descriptor].clear();
  }
}

void logRead(int descriptor) {
  if (logDescriptor < 0 || descriptor < 0 || descriptor >= kMostDescriptors) return;
  std::string path;
  {
    const std::scoped_lock lock(pathsGuard);
    path = paths[descriptor];
  }
  if (!path.empty()) logEvent("read", path.c_str());
}

bool readFails(int descriptor) {
  logRead(descriptor);
  if (!isSet || settings.sqliteCode != 0) return false;
  if (descriptor < 0 || descriptor >= kMostDescriptors) return false;
  const bool counts = settings.file.empty() || isWatched[descriptor];
  if (failsSteps()) {
    if (!isReadArmed || !counts) return false;
    isReadArmed = false;
  } else if (settings.at != At::kRead || !isWatched[descriptor] || !countFails()) {
    return false;
  }
  errno = settings.systemError;
  return true;
}

mode_t modeOf(int flags, va_list& rest) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(rest, int)) : 0;
}

// ---- SQLite's file layer, for a failure with a SQLite code

struct Wrapped {
  sqlite3_vfs vfs;
  sqlite3_vfs* real;
};

// A file of the wrapped VFS: its own part, then the real file.
struct WrappedFile {
  sqlite3_file base;
  bool counts;
};

sqlite3_file* realFile(sqlite3_file* file) {
  return reinterpret_cast<sqlite3_file*>(reinterpret_cast<WrappedFile*>(file) + 1);
}

int fileClose(sqlite3_file* file) {
  sqlite3_file* real = realFile(file);
  return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  const bool counts = settings.file.empty() || reinterpret_cast<WrappedFile*>(file)->counts;
  bool fails = false;
  if (failsSteps()) {
    fails = isReadArmed && counts;
    if (fails) isReadArmed = false;
  } else {
    fails = settings.at == At::kRead && reinterpret_cast<WrappedFile*>(file)->counts && countFails();
  }
  if (fails) {
    errno = settings.systemError;
    return settings.sqliteCode;
  }
  sqlite3_file* real = realFile(file);
  return real->pMethods->xRead(real, buffer, amount, offset);
}

// Every other method is the real file's.
#define OMBREL_FORWARD(method, ...)    \
  sqlite3_file* real = realFile(file); \
  return real->pMethods->method(real, __VA_ARGS__)

int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  OMBREL_FORWARD(xWrite, buffer, amount, offset);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) { OMBREL_FORWARD(xTruncate, size); }
int fileSync(sqlite3_file* file, int flags) { OMBREL_FORWARD(xSync, flags); }
int fileSize(sqlite3_file* file, sqlite3_int64* size) { OMBREL_FORWARD(xFileSize, size); }
int fileLock(sqlite3_file* file, int level) { OMBREL_FORWARD(xLock, level); }
int fileUnlock(sqlite3_file* file, int level) { OMBREL_FORWARD(xUnlock, level); }
int fileCheckReservedLock(sqlite3_file* file, int* isReserved) {
  OMBREL_FORWARD(xCheckReservedLock, isReserved);
}
int fileControl(sqlite3_file* file, int operation, void* argument) {
  OMBREL_FORWARD(xFileControl, operation, argument);
}
int fileSectorSize(sqlite3_file* file) {
  sqlite3_file* real = realFile(file);
  return real->pMethods->xSectorSize(real);
}
int fileDeviceCharacteristics(sqlite3_file* file) {
  sqlite3_file* real = realFile(file);
  return real->pMethods->xDeviceCharacteristics(real);
}
int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** map) {
  sqlite3_file* real = realFile(file);
  if (real->pMethods->iVersion < 2 || !real->pMethods->xShmMap) return SQLITE_IOERR_SHMMAP;
  return real->pMethods->xShmMap(real, region, size, extend, map);
}
int fileShmLock(sqlite3_file* file, int offset, int count, int flags) {
  OMBREL_FORWARD(xShmLock, offset, count, flags);
}
void fileShmBarrier(sqlite3_file* file) {
  sqlite3_file* real = realFile(file);
  real->pMethods->xShmBarrier(real);
}
int fileShmUnmap(sqlite3_file* file, int deleteFlag) { OMBREL_FORWARD(xShmUnmap, deleteFlag); }
// No pages by mapping: every read goes through xRead, where it can fail.
int fileFetch(sqlite3_file*, sqlite3_int64, int, void** pages) {
  *pages = nullptr;
  return SQLITE_OK;
}
int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pages) {
  sqlite3_file* real = realFile(file);
  if (real->pMethods->iVersion < 3 || !real->pMethods->xUnfetch) return SQLITE_OK;
  return real->pMethods->xUnfetch(real, offset, pages);
}

#undef OMBREL_FORWARD

const sqlite3_io_methods kFileMethods = {
    3,
    &fileClose,
    &fileRead,
    &fileWrite,
    &fileTruncate,
    &fileSync,
    &fileSize,
    &fileLock,
    &fileUnlock,
    &fileCheckReservedLock,
    &fileControl,
    &fileSectorSize,
    &fileDeviceCharacteristics,
    &fileShmMap,
    &fileShmLock,
    &fileShmBarrier,
    &fileShmUnmap,
    &fileFetch,
    &fileUnfetch,
};

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* wrapped = reinterpret_cast<WrappedFile*>(file);
  wrapped->base.pMethods = nullptr;
  wrapped->counts = (flags & SQLITE_OPEN_MAIN_DB) != 0 && endsWithFile(name);
  if (settings.at == At::kOpen && wrapped->counts && countFails()) {
    errno = settings.systemError;
    return settings.sqliteCode;
  }
  sqlite3_vfs* real = static_cast<Wrapped*>(vfs->pAppData)->real;
  const int result = real->xOpen(real, name, realFile(file), flags, outFlags);
  if (realFile(file)->pMethods != nullptr) wrapped->base.pMethods = &kFileMethods;
  return result;
}

int registerVfs(sqlite3_vfs* vfs, int makeDefault) {
  static auto* const real = next<decltype(sqlite3_vfs_register)>("sqlite3_vfs_register");
  return real(vfs, makeDefault);
}

// Put in front of the VFS under its name, so that whoever finds that name opens through it.
void wrap(sqlite3_vfs* real, bool makeDefault) {
  auto* wrapped = new Wrapped{*real, real};  // For the whole run.
  wrapped->vfs.szOsFile = static_cast<int>(sizeof(WrappedFile)) + real->szOsFile;
  wrapped->vfs.pNext = nullptr;
  wrapped->vfs.pAppData = wrapped;
  wrapped->vfs.xOpen = &vfsOpen;
  // The real VFS's operations on names may look at their own data.
  {
    wrapped->vfs.xDelete = [](sqlite3_vfs* self, const char* name, int sync) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      return real->xDelete(real, name, sync);
    };
    wrapped->vfs.xAccess = [](sqlite3_vfs* self, const char* name, int flags, int* result) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      return real->xAccess(real, name, flags, result);
    };
    wrapped->vfs.xFullPathname = [](sqlite3_vfs* self, const char* name, int size, char* out) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      return real->xFullPathname(real, name, size, out);
    };
    wrapped->vfs.xRandomness = [](sqlite3_vfs* self, int size, char* out) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      return real->xRandomness(real, size, out);
    };
    wrapped->vfs.xSleep = [](sqlite3_vfs* self, int microseconds) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      return real->xSleep(real, microseconds);
    };
    wrapped->vfs.xCurrentTime = [](sqlite3_vfs* self, double* now) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      return real->xCurrentTime(real, now);
    };
    wrapped->vfs.xGetLastError = [](sqlite3_vfs* self, int size, char* out) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      return real->xGetLastError != nullptr ? real->xGetLastError(real, size, out) : 0;
    };
    if (real->iVersion >= 2 && real->xCurrentTimeInt64 != nullptr) {
      wrapped->vfs.xCurrentTimeInt64 = [](sqlite3_vfs* self, sqlite3_int64* now) {
        sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
        return real->xCurrentTimeInt64(real, now);
      };
    }
    wrapped->vfs.xDlOpen = [](sqlite3_vfs* self, const char* name) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      return real->xDlOpen(real, name);
    };
    wrapped->vfs.xDlError = [](sqlite3_vfs* self, int size, char* out) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      real->xDlError(real, size, out);
    };
    wrapped->vfs.xDlSym = [](sqlite3_vfs* self, void* library, const char* name) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      return real->xDlSym(real, library, name);
    };
    wrapped->vfs.xDlClose = [](sqlite3_vfs* self, void* library) {
      sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
      real->xDlClose(real, library);
    };
    if (wrapped->vfs.iVersion >= 3) {
      wrapped->vfs.xSetSystemCall = [](sqlite3_vfs* self, const char* name, sqlite3_syscall_ptr call) {
        sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
        return real->xSetSystemCall != nullptr ? real->xSetSystemCall(real, name, call) : SQLITE_NOTFOUND;
      };
      wrapped->vfs.xGetSystemCall = [](sqlite3_vfs* self, const char* name) {
        sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
        return real->xGetSystemCall != nullptr ? real->xGetSystemCall(real, name) : nullptr;
      };
      wrapped->vfs.xNextSystemCall = [](sqlite3_vfs* self, const char* name) {
        sqlite3_vfs* real = static_cast<Wrapped*>(self->pAppData)->real;
        return real->xNextSystemCall != nullptr ? real->xNextSystemCall(real, name) : nullptr;
      };
    }
  }
  registerVfs(&wrapped->vfs, makeDefault ? 1 : 0);
}

void wrapEveryVfs() {
  std::vector<sqlite3_vfs*> registered;
  for (sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr); vfs != nullptr; vfs = vfs->pNext) {
    registered.push_back(vfs);
  }
  // The default last, so that it stays the first of the list.
  for (auto vfs = registered.rbegin(); vfs != registered.rend(); ++vfs) {
    wrap(*vfs, *vfs == registered.front());
  }
}

// ---- Steps

int parseErrno(const char* text) {
  static constexpr std::pair<std::string_view, int> kNames[] = {
      {"EIO", EIO},       {"EMFILE", EMFILE}, {"ENFILE", ENFILE}, {"ENOMEM", ENOMEM}, {"EAGAIN", EAGAIN},
      {"EACCES", EACCES}, {"ENOENT", ENOENT}, {"EPERM", EPERM},   {"EINTR", EINTR},   {"ENOBUFS", ENOBUFS},
  };
  for (const auto& [name, number] : kNames) {
    if (name == text) return number;
  }
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

const struct Installer {
  Installer();
} installer;

Installer::Installer() {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
  };
  if (const std::string log = variable("OMBREL_TEST_FAIL_LOG"); !log.empty()) {
    static auto* const real_open = next<decltype(::open)>("open");
    logDescriptor = real_open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  const std::string at = variable("OMBREL_TEST_FAIL_AT");
  static constexpr std::pair<std::string_view, At> kKinds[] = {
      {"open", At::kOpen},     {"read", At::kRead},       {"stat", At::kStat},     {"step", At::kStep},
      {"thread", At::kThread}, {"inotify", At::kInotify}, {"memory", At::kMemory},
  };
  for (const auto& [name, kind] : kKinds) {
    if (name == at) settings.at = kind;
  }
  if (settings.at == At::kNothing) return;
  settings.file = variable("OMBREL_TEST_FAIL_FILE");
  settings.statement = onOneLine(variable("OMBREL_TEST_FAIL_STATEMENT"));
  if (const std::string first = variable("OMBREL_TEST_FAIL_NTH"); !first.empty()) {
    settings.first = std::strtol(first.c_str(), nullptr, 10);
  }
  if (const std::string times = variable("OMBREL_TEST_FAIL_TIMES"); !times.empty()) {
    settings.times = std::strtol(times.c_str(), nullptr, 10);
  }
  if (settings.at == At::kThread) settings.systemError = EAGAIN;
  if (const std::string error = variable("OMBREL_TEST_FAIL_ERRNO"); !error.empty()) {
    settings.systemError = parseErrno(error.c_str());
  }
  if (const std::string code = variable("OMBREL_TEST_FAIL_SQLITE"); !code.empty()) {
    settings.sqliteCode = static_cast<int>(std::strtol(code.c_str(), nullptr, 10));
    if (settings.sqliteCode != 0) wrapEveryVfs();
  }
  isSet = true;
}

}  // namespace

// ---- The interposed calls

extern "C" {

// One that the program registers later, as for its copies of files in memory, is wrapped as well.
int sqlite3_vfs_register(sqlite3_vfs* vfs, int makeDefault) {
  const int result = registerVfs(vfs, makeDefault);
  if (result == SQLITE_OK && isSet && settings.sqliteCode != 0) wrap(vfs, makeDefault != 0);
  return result;
}

int sqlite3_step(sqlite3_stmt* statement) {
  OMBREL_NEXT(sqlite3_step);
  if (logDescriptor >= 0 && sqlite3_stmt_busy(statement) == 0) logEvent("step", sqlite3_sql(statement));
  const bool armsAStep = failsSteps();
  const bool armsAThread = settings.at == At::kThread && !settings.statement.empty();
  if (!isSet || (!armsAStep && !armsAThread) || sqlite3_stmt_busy(statement) != 0) {
    return real_sqlite3_step(statement);
  }
  const char* sql = sqlite3_sql(statement);
  if (sql == nullptr || onOneLine(sql).find(settings.statement) == std::string::npos || !countFails()) {
    return real_sqlite3_step(statement);
  }
  if (armsAThread) {
    isThreadArmed = true;
    return real_sqlite3_step(statement);
  }
  sqlite3_db_release_memory(sqlite3_db_handle(statement));
  isReadArmed = true;
  const int result = real_sqlite3_step(statement);
  isReadArmed = false;
  if (settings.at == At::kMemory) isShortOfMemory = true;
  return result;
}

int open(const char* path, int flags, ...) {
  OMBREL_NEXT(open);
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = modeOf(flags, rest);
  va_end(rest);
  if (openFails(path)) return -1;
  return watched(real_open(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
  OMBREL_NEXT(open64);
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = modeOf(flags, rest);
  va_end(rest);
  if (openFails(path)) return -1;
  return watched(real_open64(path, flags, mode), path);
}

int openat(int directory, const char* path, int flags, ...) {
  OMBREL_NEXT(openat);
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = modeOf(flags, rest);
  va_end(rest);
  if (openFails(path)) return -1;
  return watched(real_openat(directory, path, flags, mode), path);
}

int openat64(int directory, const char* path, int flags, ...) {
  OMBREL_NEXT(openat64);
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = modeOf(flags, rest);
  va_end(rest);
  if (openFails(path)) return -1;
  return watched(real_openat64(directory, path, flags, mode), path);
}

FILE* fopen(const char* path, const char* mode) {
  OMBREL_NEXT(fopen);
  if (openFails(path)) return nullptr;
  FILE* file = real_fopen(path, mode);
  if (file != nullptr) watched(fileno(file), path);
  return file;
}

FILE* fopen64(const char* path, const char* mode) {
  OMBREL_NEXT(fopen64);
  if (openFails(path)) return nullptr;
  FILE* file = real_fopen64(path, mode);
  if (file != nullptr) watched(fileno(file), path);
  return file;
}

int close(int descriptor) {
  OMBREL_NEXT(close);
  forget(descriptor);
  return real_close(descriptor);
}

ssize_t read(int descriptor, void* buffer, size_t size) {
  OMBREL_NEXT(read);
  if (readFails(descriptor)) return -1;
  return real_read(descriptor, buffer, size);
}

ssize_t pread(int descriptor, void* buffer, size_t size, off_t offset) {
  OMBREL_NEXT(pread);
  if (readFails(descriptor)) return -1;
  return real_pread(descriptor, buffer, size, offset);
}

ssize_t pread64(int descriptor, void* buffer, size_t size, off64_t offset) {
  OMBREL_NEXT(pread64);
  if (readFails(descriptor)) return -1;
  return real_pread64(descriptor, buffer, size, offset);
}

int stat(const char* path, struct stat* status) noexcept {
  OMBREL_NEXT(stat);
  if (statFails(path)) return -1;
  return real_stat(path, status);
}

int stat64(const char* path, struct stat64* status) noexcept {
  OMBREL_NEXT(stat64);
  if (statFails(path)) return -1;
  return real_stat64(path, status);
}

int lstat(const char* path, struct stat* status) noexcept {
  OMBREL_NEXT(lstat);
  if (statFails(path)) return -1;
  return real_lstat(path, status);
}

int lstat64(const char* path, struct stat64* status) noexcept {
  OMBREL_NEXT(lstat64);
  if (statFails(path)) return -1;
  return real_lstat64(path, status);
}

int fstatat(int directory, const char* path, struct stat* status, int flags) noexcept {
  OMBREL_NEXT(fstatat);
  if (statFails(path)) return -1;
  return real_fstatat(directory, path, status, flags);
}

int fstatat64(int directory, const char* path, struct stat64* status, int flags) noexcept {
  OMBREL_NEXT(fstatat64);
  if (statFails(path)) return -1;
  return real_fstatat64(directory, path, status, flags);
}

int statx(int directory, const char* path, int flags, unsigned mask, struct statx* status) noexcept {
  OMBREL_NEXT(statx);
  if (statFails(path)) return -1;
  return real_statx(directory, path, flags, mask, status);
}

int access(const char* path, int mode) noexcept {
  OMBREL_NEXT(access);
  if (statFails(path)) return -1;
  return real_access(path, mode);
}

int faccessat(int directory, const char* path, int mode, int flags) noexcept {
  OMBREL_NEXT(faccessat);
  if (statFails(path)) return -1;
  return real_faccessat(directory, path, mode, flags);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) noexcept {
  OMBREL_NEXT(pthread_create);
  if (isSet && settings.at == At::kThread) {
    if (settings.statement.empty() ? countFails() : std::exchange(isThreadArmed, false)) {
      return settings.systemError;
    }
  }
  return real_pthread_create(thread, attributes, start, argument);
}

// Called by the C++ runtime at a thread's first use of a thread_local that has a destructor.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's name, which is interposed
int __cxa_thread_atexit_impl(void (*destructor)(void*), void* object, void* library) {
  using Register = int(void (*)(void*), void*, void*);
  static auto* const real = next<Register>("__cxa_thread_atexit_impl");
  if (isShortOfMemory) {
    static constexpr std::string_view kFatal =
        "Fatal glibc error: failed to register TLS destructor: out of memory\n";
    static auto* const real_write = next<decltype(::write)>("write");
    [[maybe_unused]] const ssize_t written = real_write(STDERR_FILENO, kFatal.data(), kFatal.size());
    std::abort();
  }
  return real(destructor, object, library);
}

int inotify_init1(int flags) noexcept {
  OMBREL_NEXT(inotify_init1);
  if (isSet && settings.at == At::kInotify && countFails()) {
    errno = settings.systemError;
    return -1;
  }
  return real_inotify_init1(flags);
}

}  // extern "C"
