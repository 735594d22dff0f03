#include "sqlaccess/connection/FileImage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <new>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "platform/files/FileChanges.h"
#include "platform/files/FileUrl.h"
#include "platform/files/Files.h"
#include "platform/threads/Immortal.h"
#include "sqlaccess/connection/DatabaseFile.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr const char* kVfsName = "ombrel-image";
constexpr int kSectorSize = 4096;

// The images that connections may open, by the number that their file name carries. A connection holds its
// image itself once open, so the table keeps none alive.
class OpenableImages {
 public:
  std::uint64_t add(std::shared_ptr<const FileImage> image) {
    const std::scoped_lock lock(_mutex);
    const std::uint64_t key = ++_lastKey;
    _images.emplace(key, std::move(image));
    return key;
  }
  std::shared_ptr<const FileImage> take(std::uint64_t key) {
    const std::scoped_lock lock(_mutex);
    const auto found = _images.find(key);
    if (found == _images.end()) return nullptr;
    auto image = std::move(found->second);
    _images.erase(found);
    return image;
  }

 private:
  std::mutex _mutex;
  std::uint64_t _lastKey = 0;
  std::map<std::uint64_t, std::shared_ptr<const FileImage>> _images;
};

OpenableImages& openableImages() {
  static Immortal<OpenableImages> images;
  return *images;
}

// What SQLite keeps of an open image: the file methods first, as for every file of a VFS.
struct ImageFile {
  sqlite3_file base;
  std::shared_ptr<const FileImage>* image;  // Owned; null for a file that is not the database.
};

const std::vector<char>& bytesOf(sqlite3_file* file) {
  return (*reinterpret_cast<ImageFile*>(file)->image)->bytes();
}

int closeImage(sqlite3_file* file) {
  auto* opened = reinterpret_cast<ImageFile*>(file);
  delete opened->image;
  opened->image = nullptr;
  return SQLITE_OK;
}

int readImage(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  const std::vector<char>& bytes = bytesOf(file);
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  const sqlite3_int64 available = offset >= size ? 0 : std::min<sqlite3_int64>(amount, size - offset);
  if (available > 0) {
    std::memcpy(buffer, &bytes[static_cast<std::size_t>(offset)], static_cast<std::size_t>(available));
  }
  if (available == amount) return SQLITE_OK;
  std::memset(static_cast<char*>(buffer) + available, 0, static_cast<std::size_t>(amount - available));
  return SQLITE_IOERR_SHORT_READ;
}

int refuseWrite(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int refuseTruncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int sync(sqlite3_file*, int) { return SQLITE_OK; }
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
  *size = static_cast<sqlite3_int64>(bytesOf(file).size());
  return SQLITE_OK;
}
int lockNothing(sqlite3_file*, int) { return SQLITE_OK; }
int checkNoLock(sqlite3_file*, int* isReserved) {
  *isReserved = 0;
  return SQLITE_OK;
}
int noControls(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int sectorSize(sqlite3_file*) { return kSectorSize; }
int characteristics(sqlite3_file*) { return SQLITE_IOCAP_IMMUTABLE; }

const sqlite3_io_methods kImageMethods = {
    1,           closeImage,  readImage,  refuseWrite, refuseTruncate,  sync, fileSize, lockNothing,
    lockNothing, checkNoLock, noControls, sectorSize,  characteristics,
};

sqlite3_vfs* systemVfs() { return sqlite3_vfs_find(nullptr); }

// Only the database itself opens: an image has no companions, and a connection opened `immutable` asks for
// none. The temporary files of a query are the system's, outside the library.
int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  std::memset(file, 0, sizeof(ImageFile));
  if ((flags & SQLITE_OPEN_MAIN_DB) == 0) {
    if ((flags & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB |
                  SQLITE_OPEN_SUBJOURNAL)) != 0) {
      return systemVfs()->xOpen(systemVfs(), name, file, flags, outFlags);
    }
    return SQLITE_CANTOPEN;
  }
  const auto key = static_cast<std::uint64_t>(sqlite3_uri_int64(name, "image", 0));
  auto image = openableImages().take(key);
  if (!image) return SQLITE_CANTOPEN;
  auto* opened = reinterpret_cast<ImageFile*>(file);
  opened->image = new (std::nothrow) std::shared_ptr<const FileImage>(std::move(image));
  if (opened->image == nullptr) return SQLITE_NOMEM;
  opened->base.pMethods = &kImageMethods;
  if (outFlags != nullptr) *outFlags = SQLITE_OPEN_READONLY;
  return SQLITE_OK;
}

int refuseDelete(sqlite3_vfs*, const char*, int) { return SQLITE_READONLY; }
int nothingBeside(sqlite3_vfs*, const char*, int, int* exists) {
  *exists = 0;
  return SQLITE_OK;
}
int nameAsGiven(sqlite3_vfs*, const char* name, int size, char* out) {
  const std::size_t length = std::strlen(name);
  if (length >= static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, name, length + 1);
  return SQLITE_OK;
}
int randomness(sqlite3_vfs*, int size, char* out) { return systemVfs()->xRandomness(systemVfs(), size, out); }
int sleep(sqlite3_vfs*, int microseconds) { return systemVfs()->xSleep(systemVfs(), microseconds); }
int currentTime(sqlite3_vfs*, double* now) { return systemVfs()->xCurrentTime(systemVfs(), now); }
int lastError(sqlite3_vfs*, int size, char* out) {
  return systemVfs()->xGetLastError(systemVfs(), size, out);
}

sqlite3_vfs* imageVfs() {
  static sqlite3_vfs* const registered = [] {
    static sqlite3_vfs vfs = {};
    vfs.iVersion = 1;
    vfs.szOsFile = std::max<int>(sizeof(ImageFile), systemVfs()->szOsFile);
    vfs.mxPathname = systemVfs()->mxPathname;
    vfs.zName = kVfsName;
    vfs.xOpen = openFile;
    vfs.xDelete = refuseDelete;
    vfs.xAccess = nothingBeside;
    vfs.xFullPathname = nameAsGiven;
    vfs.xRandomness = randomness;
    vfs.xSleep = sleep;
    vfs.xCurrentTime = currentTime;
    vfs.xGetLastError = lastError;
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? &vfs : nullptr;
  }();
  return registered;
}

// The open file of a connection, read through SQLite's own file layer: closing any other descriptor of it
// would release the locks that this process holds on it.
sqlite3_file* fileOf(sqlite3* database) {
  sqlite3_file* file = nullptr;
  sqlite3_file_control(database, "main", SQLITE_FCNTL_FILE_POINTER, &file);
  return file != nullptr && file->pMethods != nullptr ? file : nullptr;
}

std::optional<sqlite3_int64> sizeOf(sqlite3* database) {
  sqlite3_file* file = fileOf(database);
  sqlite3_int64 size = 0;
  if (file == nullptr || file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 0) return std::nullopt;
  return size;
}

// Reads the bytes from `begin` on into `out`, through a connection of its own: SQLite's file layer reads by
// seeking, so two threads cannot share one, and only its own descriptors wait for the locks to end before
// they close.
bool readStretch(const std::string& path, sqlite3_int64 begin, std::span<char> out) {
  const DatabaseHandle reader = openWithoutTrace(path);
  sqlite3_file* file = reader ? fileOf(reader.get()) : nullptr;
  if (file == nullptr) return false;
  constexpr std::size_t kBlock = 1 << 20;
  for (std::size_t done = 0; done < out.size(); done += kBlock) {
    const auto amount = static_cast<int>(std::min(kBlock, out.size() - done));
    if (file->pMethods->xRead(file, &out[done], amount, begin + static_cast<sqlite3_int64>(done)) !=
        SQLITE_OK) {
      return false;
    }
  }
  return true;
}

// A connection that holds a read lock on its file while it lives.
struct LockedFile {
  std::string path;
  DatabaseHandle database;
};

bool lockForReading(sqlite3* database) {
  if (sqlite3_exec(database, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr) ==
      SQLITE_OK) {
    return true;
  }
  sqlite3_exec(database, "rollback", nullptr, nullptr, nullptr);
  return false;
}

// The bytes of the locked files, and whether each was copied, into room that a copy before may have made: the
// room is made, and its pages touched, before the locks that a second copy is made under.
struct Copies {
  std::vector<std::vector<char>> bytes;
  std::vector<bool> isCopied;
};

// Copies the locked files in stretches read side by side: the locks, where they are held, are held for as
// long as reading all of them takes at the speed of memory.
std::optional<ImageFailure> copyInto(const std::vector<LockedFile>& locked, Copies& copies) {
  // About the threads that memory serves at full speed.
  constexpr std::size_t kReaders = 8;
  constexpr sqlite3_int64 kLeastStretch = 16 << 20;
  struct Stretch {
    std::size_t file;
    sqlite3_int64 begin;
    std::span<char> out;
  };
  copies.bytes.resize(locked.size());
  copies.isCopied.assign(locked.size(), false);
  std::vector<Stretch> stretches;
  for (std::size_t index = 0; index < locked.size(); ++index) {
    const LockedFile& file = locked[index];
    // A file with a log is more than its bytes, unless it is read without one; its reads are held instead
    // (LXDatabase::FixedRead).
    if (!file.database || readsLogWithLocks(file.database.get())) continue;
    const auto size = sizeOf(file.database.get());
    if (!size) return ImageFailure{file.path, "the file's size cannot be read", true};
    std::vector<char>& bytes = copies.bytes[index];
    try {
      bytes.resize(static_cast<std::size_t>(*size));
    } catch (const std::bad_alloc&) {
      return ImageFailure{file.path, "no memory for a copy of the file", true};
    }
    copies.isCopied[index] = true;
    const sqlite3_int64 width = std::max(kLeastStretch, *size / static_cast<sqlite3_int64>(kReaders) + 1);
    for (sqlite3_int64 begin = 0; begin < *size; begin += width) {
      stretches.push_back(
          {index, begin,
           std::span(bytes).subspan(static_cast<std::size_t>(begin),
                                    static_cast<std::size_t>(std::min(width, *size - begin)))});
    }
  }
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> isWhole = true;
  const auto read = [&] {
    for (std::size_t taken = next++; taken < stretches.size(); taken = next++) {
      const Stretch& stretch = stretches[taken];
      if (!readStretch(locked[stretch.file].path, stretch.begin, stretch.out)) isWhole = false;
    }
  };
  {
    std::vector<std::jthread> readers;
    for (std::size_t count = 1; count < std::min(kReaders, stretches.size()); ++count) {
      try {
        readers.emplace_back(read);
      } catch (const std::system_error&) {
        break;  // Fewer threads read it all the same.
      }
    }
    read();
  }
  if (!isWhole) return ImageFailure{locked.front().path, "the files cannot be read", true};
  return std::nullopt;
}

TakenImages imagesOf(const std::vector<LockedFile>& locked, Copies& copies) {
  TakenImages taken;
  for (std::size_t index = 0; index < locked.size(); ++index) {
    taken.images.push_back(copies.isCopied[index] ? std::make_shared<const FileImage>(
                                                        locked[index].path, std::move(copies.bytes[index]))
                                                  : nullptr);
  }
  return taken;
}

void unlock(sqlite3* database) { sqlite3_exec(database, "commit", nullptr, nullptr, nullptr); }

// The change counter in the header of a file, which each commit to a file with a rollback journal raises.
std::optional<std::uint32_t> changeCounterOf(sqlite3* database) {
  constexpr int kChangeCounterOffset = 24;
  std::array<unsigned char, 4> bytes{};
  sqlite3_file* file = fileOf(database);
  if (file == nullptr || file->pMethods->xRead(file, bytes.data(), static_cast<int>(bytes.size()),
                                               kChangeCounterOffset) != SQLITE_OK) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
}

// Whether anything wrote to the files themselves since it was made. True when that cannot be known.
class Writes {
 public:
  explicit Writes(const std::vector<std::string>& paths) : _notices(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    _isKnown = static_cast<bool>(_notices);
    for (const std::string& path : paths) {
      if (_isKnown && inotify_add_watch(_notices.get(), path.c_str(), IN_MODIFY) < 0) _isKnown = false;
    }
  }
  bool came() const {
    std::array<char, 4096> buffer{};
    return !_isKnown || ::read(_notices.get(), buffer.data(), buffer.size()) != -1 || errno != EAGAIN;
  }

 private:
  FileDescriptor _notices;
  bool _isKnown = false;
};

// The copies of files with a rollback journal taken without their locks, between two moments in which they
// are all locked at once and show the same change counters, with no write to any of them between: copies of
// the first moment, for which no writer waited. False when a writer came between.
bool copiedBetweenLocks(std::vector<LockedFile>& locked, Copies& copies) {
  std::vector<std::string> paths;
  std::vector<std::optional<std::uint32_t>> counters;
  for (const LockedFile& file : locked) {
    if (!file.database) continue;
    if (usesWriteAheadLog(file.database.get())) return false;
    paths.push_back(file.path);
    counters.push_back(changeCounterOf(file.database.get()));
  }
  const Writes writes(paths);
  for (const LockedFile& file : locked) {
    if (file.database) unlock(file.database.get());
  }
  bool isSame = !copyInto(locked, copies) && !writes.came();
  std::size_t index = 0;
  for (const LockedFile& file : locked) {
    if (!file.database) continue;
    if (!lockForReading(file.database.get())) return false;  // Its locks are let go of by the caller.
    isSame = isSame && counters[index] && changeCounterOf(file.database.get()) == counters[index];
    ++index;
  }
  return isSame && !writes.came();
}

// A lock that another program's write keeps from this one for longer than this is let go of, with all others
// taken so far: that program may be waiting for one of them.
constexpr int kWaitForOneLockMs = 20;

// Locks each file that is there, in turn. `isHeld` tells that another program's write kept a lock.
std::optional<ImageFailure> lockEach(const std::vector<std::string>& paths, std::vector<LockedFile>& locked,
                                     bool& isHeld) {
  for (const std::string& path : paths) {
    LockedFile& file = locked.emplace_back(LockedFile{path, nullptr});
    if (!files::exists(path)) continue;
    file.database = openWithoutTrace(path);
    if (!file.database) return ImageFailure{path, "the file cannot be opened", files::mayPass(errno)};
    sqlite3_busy_timeout(file.database.get(), kWaitForOneLockMs);
    if (!lockForReading(file.database.get())) {
      isHeld = (sqlite3_extended_errcode(file.database.get()) & 0xff) == SQLITE_BUSY;
      return ImageFailure{path, sqlite3_errmsg(file.database.get()), isHeld};
    }
  }
  return std::nullopt;
}

// The copies of the locked files; none when a lock that was let go of could not be had again. `inMoment` runs
// while the copies are still of the files' moment.
std::optional<TakenImages> imagesOfLocked(std::vector<LockedFile>& locked,
                                          const std::function<void()>& inMoment) {
  // A file read without locks has none that keeps a writer from its bytes meanwhile: one that came leaves
  // its writes, or a log, which voids the copies.
  std::vector<std::string> lockless;
  for (const LockedFile& file : locked) {
    if (file.database && usesWriteAheadLog(file.database.get()) && !readsLogWithLocks(file.database.get())) {
      lockless.push_back(file.path);
    }
  }
  Copies copies;
  if (lockless.empty()) {
    if (copiedBetweenLocks(locked, copies)) {
      if (inMoment) inMoment();
      return imagesOf(locked, copies);
    }
    const bool isEachLocked = std::ranges::all_of(locked, [](const LockedFile& file) {
      return !file.database || sqlite3_get_autocommit(file.database.get()) == 0;
    });
    if (!isEachLocked) return std::nullopt;
  }
  files::FileChanges writes(lockless);
  if (auto failure = copyInto(locked, copies)) return TakenImages{{}, std::move(failure)};
  if (inMoment) inMoment();
  if (!writes.haveChanged()) return imagesOf(locked, copies);
  return TakenImages{{}, ImageFailure{lockless.front(), "a writer came while the file was copied", true}};
}

}  // namespace

DatabaseHandle openImage(const std::shared_ptr<const FileImage>& image) {
  if (imageVfs() == nullptr) {
    errno = 0;
    return nullptr;
  }
  const std::uint64_t key = openableImages().add(image);
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(
      fmt::format("{}?vfs={}&immutable=1&image={}", fileUrlForPath(image->path()), kVfsName, key).c_str(),
      &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  DatabaseHandle database(opened);
  openableImages().take(key);  // Not opened, if it is still there.
  if (result != SQLITE_OK) {
    database.reset();
    errno = (result & 0xff) == SQLITE_NOMEM ? ENOMEM : 0;
  }
  return database;
}

TakenImages takeImagesInOneMoment(const std::vector<std::string>& paths, double patience,
                                  const std::function<void()>& inMoment) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(patience);
  for (;;) {
    std::vector<LockedFile> locked;
    bool isHeld = false;
    if (auto failure = lockEach(paths, locked, isHeld)) {
      if (!isHeld || Clock::now() >= deadline) return {{}, std::move(failure)};
      locked.clear();  // Lets go before trying again.
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitForOneLockMs));
      continue;
    }
    if (auto taken = imagesOfLocked(locked, inMoment)) return std::move(*taken);
    if (Clock::now() >= deadline) return {{}, ImageFailure{paths.front(), "the files stayed locked", true}};
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
