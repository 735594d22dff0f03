#include "sqlaccess/connection/NoTraceVfs.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace ombrel::QORA_CORVEL_2012 {
namespace {
// Apart, as this folder compiles as one unit and the layer's calls have the plain names of its interface.
namespace layer {

// ---- Owners

// True while this layer calls the system's: SQLite, run by root, gives a log or an index that it opens to
// the database file's owner, and would so take it from the program that made it.
thread_local bool isCallingSystemLayer = false;

class CallingSystemLayer {
 public:
  CallingSystemLayer() : _wasCalling(isCallingSystemLayer) { isCallingSystemLayer = true; }
  CallingSystemLayer(const CallingSystemLayer&) = delete;
  CallingSystemLayer& operator=(const CallingSystemLayer&) = delete;
  ~CallingSystemLayer() { isCallingSystemLayer = _wasCalling; }

 private:
  bool _wasCalling;
};

using ChangeOfOwner = int (*)(int, uid_t, gid_t);
std::atomic<ChangeOfOwner> systemChangeOfOwner{nullptr};

// In place of the system layer's own, for every connection of the process: the others change owners as
// before.
int changeOwnerUnlessReading(int descriptor, uid_t owner, gid_t group) {
  if (isCallingSystemLayer) return 0;
  const ChangeOfOwner change = systemChangeOfOwner.load();
  return change != nullptr ? change(descriptor, owner, group) : 0;
}

// ---- Descriptors

// The name of the database file that this layer is opening on this thread, and the descriptor that the system
// layer opened for it, or took up again from an earlier connection to the same file (it then only asks the
// descriptor's status).
thread_local const char* nameBeingOpened = nullptr;
thread_local int descriptorOpened = -1;

using SystemOpen = int (*)(const char*, int, int);
using SystemStatus = int (*)(int, struct stat*);
std::atomic<SystemOpen> systemOpen{nullptr};
std::atomic<SystemStatus> systemStatus{nullptr};

int openNotingDescriptor(const char* path, int flags, int mode) {
  const int descriptor = systemOpen.load()(path, flags, mode);
  if (nameBeingOpened != nullptr && descriptor >= 0 && std::strcmp(path, nameBeingOpened) == 0) {
    descriptorOpened = descriptor;
  }
  return descriptor;
}

int statusNotingDescriptor(int descriptor, struct stat* status) {
  if (nameBeingOpened != nullptr && descriptorOpened < 0) descriptorOpened = descriptor;
  return systemStatus.load()(descriptor, status);
}

// Puts `installed` in place of the system layer's call, for every connection of the process, keeping the
// system's in `system`.
template <class Call>
void replaceCall(sqlite3_vfs* layer, const char* name, Call installed, std::atomic<Call>& system) {
  const auto replacement = reinterpret_cast<sqlite3_syscall_ptr>(installed);
  const sqlite3_syscall_ptr current = layer->xGetSystemCall(layer, name);
  if (current == nullptr || current == replacement) return;
  system = reinterpret_cast<Call>(current);
  layer->xSetSystemCall(layer, name, replacement);
}

void replaceCalls(sqlite3_vfs* system) {
  replaceCall(system, "fchown", &changeOwnerUnlessReading, systemChangeOfOwner);
  replaceCall(system, "open", &openNotingDescriptor, systemOpen);
  replaceCall(system, "fstat", &statusNotingDescriptor, systemStatus);
}

// ---- Failures

// The last read or open through this layer that the system failed on this thread: of the connection whose
// database file has that name (as SQLite keeps it, and gives it to the layer), and its errno.
struct FailedReadOrOpen {
  const char* databaseName = nullptr;
  int systemError = 0;
};
thread_local FailedReadOrOpen lastFailedReadOrOpen;

// The name of the database file of the connection that opens a file of that name with those flags; null for
// files that are no connection's own.
const char* databaseNameOf(const char* name, int flags) {
  constexpr int kOwnFiles = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL;
  return name != nullptr && (flags & kOwnFiles) != 0 ? sqlite3_filename_database(name) : nullptr;
}

// `system` is the system layer's file, for the errno that it kept.
void noteFailure(const char* databaseName, sqlite3_file* system) {
  if (databaseName == nullptr) return;
  int systemError = errno;
  if (systemError == 0 && system != nullptr && system->pMethods != nullptr) {
    system->pMethods->xFileControl(system, SQLITE_FCNTL_LAST_ERRNO, &systemError);
  }
  lastFailedReadOrOpen = {databaseName, systemError != 0 ? systemError : EIO};
}

// ---- Files

// SQLite's handle first; the system layer's follows it in the same allocation.
struct NoTraceFile {
  sqlite3_file base;
  sqlite3_file* system;
  bool isScratch;            // One of SQLite's temporary files, which has no name and is no library's.
  const char* databaseName;  // Of the connection whose file it is (databaseNameOf); null for none.
  bool foundIndexUnheld;
  int descriptor;                       // Of a database file; -1 when not known.
  const volatile unsigned char* index;  // The first region of the log's index, once mapped.
  LogMark mark;                         // Of the read that the connection holds; a slot of -1 for none.
};

constexpr std::size_t kSystemFileOffset =
    (sizeof(NoTraceFile) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

NoTraceFile& ours(sqlite3_file* file) { return *reinterpret_cast<NoTraceFile*>(file); }
sqlite3_file* systemOf(sqlite3_file* file) { return ours(file).system; }
const sqlite3_io_methods& methodsOf(sqlite3_file* file) { return *systemOf(file)->pMethods; }

int closeFile(sqlite3_file* file) {
  const CallingSystemLayer calling;
  return methodsOf(file).xClose(systemOf(file));
}

int readFile(sqlite3_file* file, void* bytes, int count, sqlite3_int64 offset) {
  errno = 0;
  const int result = methodsOf(file).xRead(systemOf(file), bytes, count, offset);
  // A short read is what SQLite asks for past the end of a file, and fills with zeros.
  if ((result & 0xff) == SQLITE_IOERR && result != SQLITE_IOERR_SHORT_READ) {
    noteFailure(ours(file).databaseName, systemOf(file));
  }
  return result;
}

int writeFile(sqlite3_file* file, const void* bytes, int count, sqlite3_int64 offset) {
  if (!ours(file).isScratch) return SQLITE_READONLY;
  return methodsOf(file).xWrite(systemOf(file), bytes, count, offset);
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size) {
  if (!ours(file).isScratch) return SQLITE_READONLY;
  return methodsOf(file).xTruncate(systemOf(file), size);
}

int syncFile(sqlite3_file* file, int flags) { return methodsOf(file).xSync(systemOf(file), flags); }

int sizeOfFile(sqlite3_file* file, sqlite3_int64* size) {
  return methodsOf(file).xFileSize(systemOf(file), size);
}

int lockFile(sqlite3_file* file, int level) { return methodsOf(file).xLock(systemOf(file), level); }
int unlockFile(sqlite3_file* file, int level) { return methodsOf(file).xUnlock(systemOf(file), level); }
int checkReservedLock(sqlite3_file* file, int* isReserved) {
  return methodsOf(file).xCheckReservedLock(systemOf(file), isReserved);
}

int controlFile(sqlite3_file* file, int operation, void* argument) {
  // The system layer grows the file to the size hinted, which a writer gives.
  if (operation == SQLITE_FCNTL_SIZE_HINT && !ours(file).isScratch) return SQLITE_READONLY;
  return methodsOf(file).xFileControl(systemOf(file), operation, argument);
}

int sectorSize(sqlite3_file* file) { return methodsOf(file).xSectorSize(systemOf(file)); }
int deviceCharacteristics(sqlite3_file* file) {
  return methodsOf(file).xDeviceCharacteristics(systemOf(file));
}

int mapIndex(sqlite3_file* file, int region, int regionSize, int mayExtend, void volatile** mapped) {
  const CallingSystemLayer calling;  // The first map opens the index.
  const int result = methodsOf(file).xShmMap(systemOf(file), region, regionSize, mayExtend, mapped);
  // The index is read-only, and no process holds it, so no process keeps it true.
  if (region == 0) {
    ours(file).foundIndexUnheld = result == SQLITE_READONLY_CANTINIT;
    const bool isMapped = (result == SQLITE_OK || result == SQLITE_READONLY) && *mapped != nullptr;
    ours(file).index = isMapped ? static_cast<const volatile unsigned char*>(*mapped) : nullptr;
  }
  return result;
}

// The log's index, as its format lays it out: two copies of its header, which a writer updates the second
// first, then what checkpoints and readers share, in which the locks of the readers' slots follow those of
// the writer, the checkpointer and the recovery.
constexpr std::size_t kIndexHeaderSize = 48;
constexpr int kFirstReaderLock = 3;
constexpr int kReaderSlots = 5;

std::uint32_t nativeWordAt(const std::array<unsigned char, kIndexHeaderSize>& header, std::size_t offset) {
  std::uint32_t word = 0;
  std::memcpy(&word, &header[offset], sizeof(word));
  return word;
}

// The index's header as a reader that has just taken its slot sees it, which SQLite then checks is the one
// that it read before it took the slot, and begins again if not: so the mark of the read that begins is the
// last one noted. None while a writer is changing the header.
LogMark markOf(const volatile unsigned char* index, int slot) {
  std::array<unsigned char, kIndexHeaderSize> first{};
  std::array<unsigned char, kIndexHeaderSize> second{};
  for (std::size_t at = 0; at < kIndexHeaderSize; ++at) first[at] = index[at];
  std::atomic_thread_fence(std::memory_order_seq_cst);
  for (std::size_t at = 0; at < kIndexHeaderSize; ++at) second[at] = index[kIndexHeaderSize + at];
  constexpr std::size_t kIsInit = 12;
  if (first != second || first[kIsInit] == 0) return {};
  LogMark mark{.slot = slot};
  std::uint16_t pageSize = 0;
  std::memcpy(&pageSize, &first[14], sizeof(pageSize));
  mark.pageSize = pageSize == 1 ? 65536 : pageSize;
  mark.lastFrame = nativeWordAt(first, 16);
  mark.pages = nativeWordAt(first, 20);
  std::memcpy(mark.salt.data(), &first[32], mark.salt.size());
  return mark;
}

int lockIndex(sqlite3_file* file, int offset, int count, int flags) {
  const int result = methodsOf(file).xShmLock(systemOf(file), offset, count, flags);
  NoTraceFile& opened = ours(file);
  const bool isReaderSlot =
      count == 1 && offset >= kFirstReaderLock && offset < kFirstReaderLock + kReaderSlots;
  if (isReaderSlot && result == SQLITE_OK && flags == (SQLITE_SHM_LOCK | SQLITE_SHM_SHARED)) {
    opened.mark = opened.index != nullptr ? markOf(opened.index, offset - kFirstReaderLock) : LogMark{};
  } else if (isReaderSlot && (flags & SQLITE_SHM_UNLOCK) != 0 &&
             opened.mark.slot == offset - kFirstReaderLock) {
    opened.mark = {};
  }
  return result;
}

void indexBarrier(sqlite3_file* file) { methodsOf(file).xShmBarrier(systemOf(file)); }

int unmapIndex(sqlite3_file* file, int) {
  const CallingSystemLayer calling;
  ours(file).index = nullptr;
  ours(file).mark = {};
  return methodsOf(file).xShmUnmap(systemOf(file), 0);  // and never removes it
}

int fetchPages(sqlite3_file* file, sqlite3_int64 offset, int count, void** pages) {
  return methodsOf(file).xFetch(systemOf(file), offset, count, pages);
}

int unfetchPages(sqlite3_file* file, sqlite3_int64 offset, void* pages) {
  return methodsOf(file).xUnfetch(systemOf(file), offset, pages);
}

// With the system layer's log index, or for one that keeps none, such as one without locks: SQLite then keeps
// a log's index in its own memory, and only in exclusive mode.
constexpr sqlite3_io_methods methods(bool withIndex) {
  return {
      .iVersion = 3,
      .xClose = &closeFile,
      .xRead = &readFile,
      .xWrite = &writeFile,
      .xTruncate = &truncateFile,
      .xSync = &syncFile,
      .xFileSize = &sizeOfFile,
      .xLock = &lockFile,
      .xUnlock = &unlockFile,
      .xCheckReservedLock = &checkReservedLock,
      .xFileControl = &controlFile,
      .xSectorSize = &sectorSize,
      .xDeviceCharacteristics = &deviceCharacteristics,
      .xShmMap = withIndex ? &mapIndex : nullptr,
      .xShmLock = withIndex ? &lockIndex : nullptr,
      .xShmBarrier = withIndex ? &indexBarrier : nullptr,
      .xShmUnmap = withIndex ? &unmapIndex : nullptr,
      .xFetch = &fetchPages,
      .xUnfetch = &unfetchPages,
  };
}

constexpr sqlite3_io_methods kWithIndex = methods(true);
constexpr sqlite3_io_methods kWithoutIndex = methods(false);

bool isOurs(const sqlite3_file* file) {
  return file != nullptr && (file->pMethods == &kWithIndex || file->pMethods == &kWithoutIndex);
}

// ---- The layer

sqlite3_vfs* systemOf(sqlite3_vfs* layer) { return static_cast<sqlite3_vfs*>(layer->pAppData); }

int openFile(sqlite3_vfs* layer, const char* name, sqlite3_file* file, int flags, int* openedFlags) {
  NoTraceFile& opened = ours(file);
  opened.base.pMethods = nullptr;
  opened.system = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kSystemFileOffset);
  opened.isScratch = name == nullptr;
  opened.databaseName = databaseNameOf(name, flags);
  opened.foundIndexUnheld = false;
  opened.descriptor = -1;
  opened.index = nullptr;
  opened.mark = {};
  if (!opened.isScratch) {
    constexpr int kWouldChange =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE;
    flags = (flags & ~kWouldChange) | SQLITE_OPEN_READONLY;
  }
  const CallingSystemLayer calling;
  const bool isDatabase = !opened.isScratch && (flags & SQLITE_OPEN_MAIN_DB) != 0;
  nameBeingOpened = isDatabase ? name : nullptr;
  descriptorOpened = -1;
  errno = 0;
  const int result = systemOf(layer)->xOpen(systemOf(layer), name, opened.system, flags, openedFlags);
  nameBeingOpened = nullptr;
  if (result != SQLITE_OK) noteFailure(opened.databaseName, nullptr);
  if (isDatabase && result == SQLITE_OK) opened.descriptor = descriptorOpened;
  if (opened.system->pMethods != nullptr) {
    opened.base.pMethods =
        opened.system->pMethods->iVersion >= 2 && opened.system->pMethods->xShmMap != nullptr
            ? &kWithIndex
            : &kWithoutIndex;
  }
  return result;
}

int deleteFile(sqlite3_vfs*, const char*, int) { return SQLITE_READONLY; }

int accessFile(sqlite3_vfs* layer, const char* name, int flags, int* result) {
  return systemOf(layer)->xAccess(systemOf(layer), name, flags, result);
}

int fullPathname(sqlite3_vfs* layer, const char* name, int size, char* out) {
  return systemOf(layer)->xFullPathname(systemOf(layer), name, size, out);
}

void* openLibrary(sqlite3_vfs* layer, const char* name) {
  return systemOf(layer)->xDlOpen(systemOf(layer), name);
}
void libraryError(sqlite3_vfs* layer, int size, char* message) {
  systemOf(layer)->xDlError(systemOf(layer), size, message);
}
void (*librarySymbol(sqlite3_vfs* layer, void* library, const char* symbol))() {
  return systemOf(layer)->xDlSym(systemOf(layer), library, symbol);
}
void closeLibrary(sqlite3_vfs* layer, void* library) { systemOf(layer)->xDlClose(systemOf(layer), library); }

int randomness(sqlite3_vfs* layer, int size, char* out) {
  return systemOf(layer)->xRandomness(systemOf(layer), size, out);
}
int sleepFor(sqlite3_vfs* layer, int microseconds) {
  return systemOf(layer)->xSleep(systemOf(layer), microseconds);
}
int currentTime(sqlite3_vfs* layer, double* time) {
  return systemOf(layer)->xCurrentTime(systemOf(layer), time);
}
int lastError(sqlite3_vfs* layer, int size, char* message) {
  return systemOf(layer)->xGetLastError(systemOf(layer), size, message);
}
int currentTimeInt64(sqlite3_vfs* layer, sqlite3_int64* time) {
  return systemOf(layer)->xCurrentTimeInt64(systemOf(layer), time);
}
int setSystemCall(sqlite3_vfs* layer, const char* name, sqlite3_syscall_ptr call) {
  return systemOf(layer)->xSetSystemCall(systemOf(layer), name, call);
}
sqlite3_syscall_ptr systemCall(sqlite3_vfs* layer, const char* name) {
  return systemOf(layer)->xGetSystemCall(systemOf(layer), name);
}
const char* nextSystemCall(sqlite3_vfs* layer, const char* name) {
  return systemOf(layer)->xNextSystemCall(systemOf(layer), name);
}

// Null when SQLite lacks the system layer, or the third version of its interface.
sqlite3_vfs* registered(sqlite3_vfs& layer, const char* systemName) {
  sqlite3_vfs* system = sqlite3_vfs_find(systemName);
  if (system == nullptr || system->iVersion < 3) return nullptr;
  replaceCalls(system);
  layer = {
      .iVersion = 3,
      .szOsFile = static_cast<int>(kSystemFileOffset) + system->szOsFile,
      .mxPathname = system->mxPathname,
      .pNext = nullptr,
      .zName = layer.zName,
      .pAppData = system,
      .xOpen = &openFile,
      .xDelete = &deleteFile,
      .xAccess = &accessFile,
      .xFullPathname = &fullPathname,
      .xDlOpen = &openLibrary,
      .xDlError = &libraryError,
      .xDlSym = &librarySymbol,
      .xDlClose = &closeLibrary,
      .xRandomness = &randomness,
      .xSleep = &sleepFor,
      .xCurrentTime = &currentTime,
      .xGetLastError = &lastError,
      .xCurrentTimeInt64 = &currentTimeInt64,
      .xSetSystemCall = &setSystemCall,
      .xGetSystemCall = &systemCall,
      .xNextSystemCall = &nextSystemCall,
  };
  return sqlite3_vfs_register(&layer, 0) == SQLITE_OK ? &layer : nullptr;
}

}  // namespace layer
}  // namespace

const char* noTraceVfsName(bool withLocks) {
  using namespace layer;
  static sqlite3_vfs withLocksLayer{.zName = "ombrel-notrace"};
  static sqlite3_vfs withoutLocksLayer{.zName = "ombrel-notrace-none"};
  static const sqlite3_vfs* const withLocksRegistered = registered(withLocksLayer, "unix");
  static const sqlite3_vfs* const withoutLocksRegistered = registered(withoutLocksLayer, "unix-none");
  const sqlite3_vfs* layer = withLocks ? withLocksRegistered : withoutLocksRegistered;
  return layer != nullptr ? layer->zName : nullptr;
}

namespace {

layer::NoTraceFile* fileOpenedBy(sqlite3* database) {
  sqlite3_file* file = nullptr;
  if (database == nullptr ||
      sqlite3_file_control(database, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK) {
    return nullptr;
  }
  return layer::isOurs(file) ? &layer::ours(file) : nullptr;
}

}  // namespace

int takeFailedReadOrOpen(sqlite3* database) {
  const layer::FailedReadOrOpen noted = std::exchange(layer::lastFailedReadOrOpen, {});
  const char* name = database != nullptr ? sqlite3_db_filename(database, "main") : nullptr;
  return name != nullptr && name == noted.databaseName ? noted.systemError : 0;
}

void forgetFailedReadOrOpen() { layer::lastFailedReadOrOpen = {}; }

bool foundLogIndexUnheld(sqlite3* database) {
  const layer::NoTraceFile* file = fileOpenedBy(database);
  return file != nullptr && file->foundIndexUnheld;
}

int descriptorOf(sqlite3* database) {
  const layer::NoTraceFile* file = fileOpenedBy(database);
  return file != nullptr ? file->descriptor : -1;
}

std::optional<LogMark> markOfHeldRead(sqlite3* database) {
  const layer::NoTraceFile* file = fileOpenedBy(database);
  if (file == nullptr || file->foundIndexUnheld || file->mark.slot < 0 ||
      sqlite3_get_autocommit(database) != 0) {
    return std::nullopt;
  }
  return file->mark;
}

}  // namespace ombrel::QORA_CORVEL_2012
