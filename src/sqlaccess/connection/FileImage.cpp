#include "sqlaccess/connection/FileImage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <span>
#include <stop_token>
#include <string_view>
#include <system_error>
#include <thread>

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FileChanges.h"
#include "platform/files/FileUrl.h"
#include "platform/files/Files.h"
#include "platform/threads/Immortal.h"
#include "platform/threads/Looker.h"
#include "sqlaccess/connection/DatabaseFile.h"
#include "sqlaccess/connection/NoTraceVfs.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr const char* kVfsName = "ombrel-image";
constexpr int kSectorSize = 4096;
// Why a take or a copy that was asked to stop (ImageTaking::isStopped) gave nothing.
constexpr const char* kStoppedReason = "the copy was stopped";

std::uint32_t bigEndianWordAt(const char* bytes) {
  std::uint32_t word = 0;
  for (int at = 0; at < 4; ++at) word = word << 8 | static_cast<unsigned char>(bytes[at]);
  return word;
}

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

std::span<const char> bytesOf(sqlite3_file* file) {
  return (*reinterpret_cast<ImageFile*>(file)->image)->bytes();
}

int closeImage(sqlite3_file* file) {
  auto* opened = reinterpret_cast<ImageFile*>(file);
  delete opened->image;
  opened->image = nullptr;
  return SQLITE_OK;
}

int readImage(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  const std::span<const char> bytes = bytesOf(file);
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

// ---- Readers

// Threads that copy stretches side by side, made before any lock is taken, so that a copy under the locks
// starts none. Fewer than asked when the system lends fewer; the calling thread copies too.
class Readers {
 public:
  explicit Readers(std::size_t count) {
    for (std::size_t made = 1; made < count; ++made) {
      try {
        _threads.emplace_back([this](const std::stop_token& stop) { serve(stop); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  Readers(const Readers&) = delete;
  Readers& operator=(const Readers&) = delete;
  ~Readers() {
    for (std::jthread& thread : _threads) thread.request_stop();
  }

  std::size_t count() const { return _threads.size() + 1; }

  // Calls work(0) to work(count - 1), each once, on the readers and the calling thread, and returns once all
  // have returned; then throws what a reader's call threw. Allocates nothing.
  template <class Work>
  void run(std::size_t count, Work& work) {
    {
      const std::scoped_lock lock(_mutex);
      _work = &work;
      _call = [](void* task, std::size_t index) { (*static_cast<Work*>(task))(index); };
      _count = count;
      _next = 0;
      _busy = _threads.size();
      ++_round;
    }
    _wake.notify_all();
    takePartKeepingFailure();
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _busy == 0; });
    if (std::exception_ptr failure = std::exchange(_failure, nullptr)) std::rethrow_exception(failure);
  }

 private:
  void serve(const std::stop_token& stop) {
    for (std::uint64_t seen = 0;;) {
      {
        std::unique_lock lock(_mutex);
        if (!_wake.wait(lock, stop, [&] { return _round != seen; })) return;
        seen = _round;
      }
      takePartKeepingFailure();
      const std::scoped_lock lock(_mutex);
      if (--_busy == 0) _done.notify_all();
    }
  }

  void takePartKeepingFailure() noexcept {
    runLettingNothingOut(
        [this] {
          for (std::size_t index = _next++; index < _count; index = _next++) _call(_work, index);
        },
        [this](std::exception_ptr failure) {
          const std::scoped_lock lock(_mutex);
          if (!_failure) _failure = std::move(failure);
        });
  }

  std::mutex _mutex;
  std::condition_variable_any _wake;
  std::condition_variable _done;
  std::uint64_t _round = 0;
  std::size_t _busy = 0;
  void* _work = nullptr;
  void (*_call)(void*, std::size_t) = nullptr;
  std::size_t _count = 0;
  std::atomic<std::size_t> _next = 0;
  std::exception_ptr _failure;         // The first of a round.
  std::vector<std::jthread> _threads;  // Last, so that they end before what they use.
};

// ---- The files

// How a file is read, and so whether it is copied.
enum class Kind {
  kMissing,
  kLocked,           // Under locks that keep a writer from its bytes while they are held: copied.
  kLockless,         // As its bytes alone, with no lock: copied, under a watch for a writer that comes.
  kLogWithLocks,     // With its log, in read transactions that are held instead (LXDatabase::FixedRead).
  kLogWithoutLocks,  // With a log that no writer holds: read as it is, since a copy would lack the log.
};

Kind kindOf(sqlite3* database) {
  if (readsLog(database)) return readsWithLocks(database) ? Kind::kLogWithLocks : Kind::kLogWithoutLocks;
  return readsWithLocks(database) ? Kind::kLocked : Kind::kLockless;
}

bool isCopied(Kind kind) { return kind == Kind::kLocked || kind == Kind::kLockless; }

struct Identity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& status) {
  return Identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// A file opened by a connection of its own, which holds a read lock on it while the file is locked.
struct LockedFile {
  std::string path;
  DatabaseHandle database;
  Kind kind = Kind::kMissing;
  int descriptor = -1;  // The connection's own, for a copied file.
  Identity identity;    // Of the file opened.
};

// Whether the path still names the file that was opened, through whatever links and folders lead to it now,
// and a missing file is still missing.
bool isAtItsPath(const LockedFile& file) {
  struct stat status {};
  if (::stat(file.path.c_str(), &status) != 0) return file.kind == Kind::kMissing && errno == ENOENT;
  return file.kind != Kind::kMissing && (!isCopied(file.kind) || identityOf(status) == file.identity);
}

std::optional<sqlite3_int64> sizeOf(const LockedFile& file) {
  struct stat status {};
  if (::fstat(file.descriptor, &status) != 0) return std::nullopt;
  return static_cast<sqlite3_int64>(status.st_size);
}

enum class Copied { kWhole, kShort, kFailed, kStopped };

// Reads all of `out` from `begin` on; short when the file ends before.
Copied readAt(int descriptor, sqlite3_int64 begin, std::span<char> out) {
  for (std::size_t done = 0; done < out.size();) {
    const ssize_t count =
        ::pread(descriptor, &out[done], out.size() - done, begin + static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return count == 0 ? Copied::kShort : Copied::kFailed;
    done += static_cast<std::size_t>(count);
  }
  return Copied::kWhole;
}

// The change counter in the header of a file, which each commit to a file with a rollback journal raises.
std::optional<std::uint32_t> changeCounterOf(const LockedFile& file) {
  constexpr sqlite3_int64 kChangeCounterOffset = 24;
  std::array<char, 4> bytes{};
  if (readAt(file.descriptor, kChangeCounterOffset, bytes) != Copied::kWhole) return std::nullopt;
  return bigEndianWordAt(bytes.data());
}

void unlock(const LockedFile& file) {
  if (file.database && sqlite3_get_autocommit(file.database.get()) == 0) {
    sqlite3_exec(file.database.get(), "commit", nullptr, nullptr, nullptr);
  }
}

// Whether anything wrote to each copied file since it was made, through its descriptor, so that what its path
// names meanwhile changes nothing. True when that cannot be known.
class Writes {
 public:
  explicit Writes(const std::vector<LockedFile>& files)
      : _notices(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), _watches(files.size(), -1) {
    _isKnown = static_cast<bool>(_notices);
    for (std::size_t index = 0; _isKnown && index < files.size(); ++index) {
      if (files[index].kind != Kind::kLocked) continue;
      const std::string opened = fmt::format("/proc/self/fd/{}", files[index].descriptor);
      _watches[index] = inotify_add_watch(_notices.get(), opened.c_str(), IN_MODIFY);
      _isKnown = _watches[index] >= 0;
    }
    _written.assign(files.size(), !_isKnown);
  }

  bool came(std::size_t index) {
    readNotices();
    return _written[index];
  }

 private:
  void readNotices() {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
      const ssize_t count = ::read(_notices.get(), buffer.data(), buffer.size());
      if (count <= 0) {
        if (count < 0 && errno != EAGAIN) _written.assign(_written.size(), true);
        return;
      }
      for (ssize_t at = 0; at < count;) {
        inotify_event event{};
        std::memcpy(&event, &buffer[static_cast<std::size_t>(at)], sizeof(event));
        if ((event.mask & IN_Q_OVERFLOW) != 0) _written.assign(_written.size(), true);
        const auto watch = event.wd < 0 ? _watches.end() : std::ranges::find(_watches, event.wd);
        if (watch != _watches.end()) _written[static_cast<std::size_t>(watch - _watches.begin())] = true;
        at += static_cast<ssize_t>(sizeof(event) + event.len);
      }
    }
  }

  FileDescriptor _notices;
  std::vector<int> _watches;  // By file; -1 for none.
  std::vector<bool> _written;
  bool _isKnown = false;
};

// ---- A take

// A lock that another program's write keeps from this one for longer than this is let go of, with all others
// taken so far: that program may be waiting for one of them.
constexpr int kWaitForOneLockMs = 20;

// Room for a file's bytes that the copy fills as far as it needs: made between the locks, with room for what
// a writer adds before the second ones, so that a copy under them allocates nothing.
struct Room {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
};

// What lasts from one try to the next: the threads and the room.
struct Taking {
  Taking(const std::vector<std::string>& paths, const ImageTaking& how)
      : paths(paths), how(how), readers(how.readers), rooms(paths.size()) {}

  const std::vector<std::string>& paths;
  const ImageTaking& how;
  Readers readers;
  std::vector<Room> rooms;

  void tell(ImageStep step) const {
    if (how.at) how.at(step);
  }
  bool isStopped() const { return how.isStopped && how.isStopped(); }
};

// What a try came to: the images, or a failure, which another try may mend.
struct Tried {
  TakenImages taken;
  bool mayTryAgain = false;
  bool waitsFirst = false;  // A lock was refused.
};

Tried failed(const std::string& path, std::string reason, bool mayPass) {
  return {.taken = {{}, ImageFailure{path, std::move(reason), mayPass}}};
}

Tried changed(const std::string& path, std::string reason) {
  Tried tried = failed(path, std::move(reason), true);
  tried.mayTryAgain = true;
  return tried;
}

// A look at the file that failed: whether it is there is not known.
Tried unlooked(const std::string& path, int systemError) {
  return failed(path,
                fmt::format("the file cannot be read: {}", std::generic_category().message(systemError)),
                files::mayPass(systemError));
}

// Takes a read lock on the file; none when it holds one. A lock that another program keeps is tried again
// after a wait, with SQLite's reason; any other refusal fails the take.
std::optional<Tried> lockForReading(const std::string& path, sqlite3* database) {
  if (sqlite3_exec(database, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr) ==
      SQLITE_OK) {
    return std::nullopt;
  }
  // Before the rollback resets the connection's error.
  const bool isHeld = (sqlite3_extended_errcode(database) & 0xff) == SQLITE_BUSY;
  Tried tried = failed(path, sqlite3_errmsg(database), isHeld);
  sqlite3_exec(database, "rollback", nullptr, nullptr, nullptr);
  tried.mayTryAgain = tried.waitsFirst = isHeld;
  return tried;
}

// Opens and locks each file that is there, in turn.
std::optional<Tried> lockEach(const Taking& taking, std::vector<LockedFile>& locked) {
  for (const std::string& path : taking.paths) {
    LockedFile& file = locked.emplace_back(LockedFile{.path = path});
    const files::Status status = files::status(path);
    if (status.isUnknown()) return unlooked(path, status.systemError);
    if (status.isAbsent()) continue;
    file.database = openWithoutTrace(path);
    if (!file.database) return failed(path, "the file cannot be opened", files::mayPass(errno));
    sqlite3_busy_timeout(file.database.get(), kWaitForOneLockMs);
    if (auto refused = lockForReading(path, file.database.get())) return refused;
    file.kind = kindOf(file.database.get());
    if (isCopied(file.kind)) {
      file.descriptor = descriptorOf(file.database.get());
      struct stat status {};
      if (file.descriptor < 0 || ::fstat(file.descriptor, &status) != 0) {
        return failed(path, "the file that SQLite opened is not known", true);
      }
      file.identity = identityOf(status);
    }
    taking.tell(ImageStep::kFileLocked);
  }
  return std::nullopt;
}

// The second locks, on the files with locks that were copied.
std::optional<Tried> lockAgain(const std::vector<LockedFile>& locked) {
  for (const LockedFile& file : locked) {
    if (file.kind != Kind::kLocked) continue;
    if (auto refused = lockForReading(file.path, file.database.get())) return refused;
  }
  return std::nullopt;
}

std::optional<Tried> replaced(const std::vector<LockedFile>& locked) {
  const auto moved = std::ranges::find_if(locked, [](const LockedFile& file) { return !isAtItsPath(file); });
  if (moved == locked.end()) return std::nullopt;
  return changed(moved->path, "the file was replaced while it was copied");
}

// Copies the first `size` bytes of the file into its room, in stretches read side by side: all threads on one
// file, so that the first is copied, and its lock can go, as early as can be.
Copied copyFile(Taking& taking, const LockedFile& file, char* room, sqlite3_int64 size) {
  const auto width = static_cast<sqlite3_int64>(std::max<std::size_t>(taking.how.stretch, 1));
  std::atomic<Copied> copied = Copied::kWhole;
  auto copyStretch = [&](std::size_t index) {
    const sqlite3_int64 begin = static_cast<sqlite3_int64>(index) * width;
    if (copied != Copied::kWhole) return;
    if (taking.isStopped()) {
      copied = Copied::kStopped;
      return;
    }
    const std::span<char> out(room + begin, static_cast<std::size_t>(std::min(width, size - begin)));
    if (const Copied read = readAt(file.descriptor, begin, out); read != Copied::kWhole) {
      Copied expected = Copied::kWhole;
      copied.compare_exchange_strong(expected, read);
      return;
    }
    taking.tell(ImageStep::kStretchCopied);
  };
  taking.readers.run(static_cast<std::size_t>((size + width - 1) / width), copyStretch);
  return copied;
}

Tried failureOf(const LockedFile& file, Copied copied) {
  return copied == Copied::kStopped ? failed(file.path, kStoppedReason, true)
                                    : failed(file.path, "the file cannot be read", true);
}

// What the first locks saw of each copied file: its size, and for a locked one its change counter.
struct FirstMoment {
  std::vector<sqlite3_int64> sizes;
  std::vector<std::optional<std::uint32_t>> counters;
  std::vector<std::string> lockless;
};

std::optional<Tried> noteFirstMoment(const std::vector<LockedFile>& locked, FirstMoment& first) {
  first.sizes.assign(locked.size(), 0);
  first.counters.assign(locked.size(), std::nullopt);
  for (std::size_t index = 0; index < locked.size(); ++index) {
    const LockedFile& file = locked[index];
    if (!isCopied(file.kind)) continue;
    const auto size = sizeOf(file);
    if (!size) return failed(file.path, "the file's size cannot be read", true);
    first.sizes[index] = *size;
    if (file.kind == Kind::kLocked) {
      first.counters[index] = changeCounterOf(file);
    } else {
      first.lockless.push_back(file.path);
    }
  }
  return std::nullopt;
}

// A file read without locks is read as its bytes alone while its log is empty: a writer that came has
// written one, or is about to.
std::optional<Tried> loggedMeanwhile(const std::vector<LockedFile>& locked) {
  for (const LockedFile& file : locked) {
    if (file.kind != Kind::kLockless) continue;
    const std::string log = std::string(sqlite3_db_filename(file.database.get(), "main")) + "-wal";
    const files::Status status = files::status(log);
    if (status.isUnknown()) return unlooked(log, status.systemError);
    if (status.isThere() && status.size != 0) {
      return changed(file.path, "a writer came while the file was copied");
    }
  }
  return std::nullopt;
}

// Room for each copied file, made outside the locks, with room for what a writer adds before the second ones.
std::optional<Tried> makeRooms(Taking& taking, const std::vector<LockedFile>& locked,
                               const std::vector<sqlite3_int64>& sizes) {
  for (std::size_t index = 0; index < locked.size(); ++index) {
    const auto size = static_cast<std::size_t>(sizes[index]);
    Room& room = taking.rooms[index];
    if (!isCopied(locked[index].kind) || size <= room.capacity) continue;
    const std::size_t capacity = size + size / 16 + (std::size_t{4} << 20);
    room = {};
    try {
      room.bytes = std::make_unique_for_overwrite<char[]>(capacity);
    } catch (const std::bad_alloc&) {
      return failed(locked[index].path, "no memory for a copy of the file", true);
    }
    room.capacity = capacity;
  }
  return std::nullopt;
}

// Copies every copied file without the locks; each that ended early is not whole.
std::optional<Tried> copyBetweenLocks(Taking& taking, const std::vector<LockedFile>& locked,
                                      const std::vector<sqlite3_int64>& sizes, std::vector<bool>& isWhole) {
  isWhole.assign(locked.size(), false);
  for (std::size_t index = 0; index < locked.size(); ++index) {
    if (!isCopied(locked[index].kind)) continue;
    const Copied copied = copyFile(taking, locked[index], taking.rooms[index].bytes.get(), sizes[index]);
    if (copied == Copied::kStopped || copied == Copied::kFailed) return failureOf(locked[index], copied);
    isWhole[index] = copied == Copied::kWhole;
  }
  return std::nullopt;
}

// Copies again, under their second locks, the files that changed between the locks, the smallest first, and
// lets each go once it is copied.
std::optional<Tried> copyUnderLocks(Taking& taking, const std::vector<LockedFile>& locked,
                                    std::vector<std::size_t> changedFiles,
                                    std::vector<sqlite3_int64>& sizes) {
  for (const std::size_t index : changedFiles) {
    const auto size = sizeOf(locked[index]);
    if (!size) return failed(locked[index].path, "the file's size cannot be read", true);
    if (static_cast<std::size_t>(*size) > taking.rooms[index].capacity) {
      return changed(locked[index].path, "the file grew beyond the room for its copy");
    }
    sizes[index] = *size;
  }
  std::ranges::sort(changedFiles, {}, [&](std::size_t index) { return sizes[index]; });
  taking.tell(ImageStep::kCopyingUnderLocks);
  for (const std::size_t index : changedFiles) {
    const Copied copied = copyFile(taking, locked[index], taking.rooms[index].bytes.get(), sizes[index]);
    unlock(locked[index]);
    if (copied != Copied::kWhole) return failureOf(locked[index], copied);
  }
  return std::nullopt;
}

TakenImages imagesOf(const std::vector<LockedFile>& locked, const std::vector<sqlite3_int64>& sizes,
                     std::vector<Room>& rooms) {
  TakenImages taken;
  for (std::size_t index = 0; index < locked.size(); ++index) {
    if (!isCopied(locked[index].kind)) {
      taken.images.push_back(nullptr);
      continue;
    }
    taken.images.push_back(std::make_shared<const FileImage>(
        locked[index].path, std::move(rooms[index].bytes), static_cast<std::size_t>(sizes[index])));
    rooms[index].capacity = 0;
  }
  return taken;
}

// The files locked with the counters and the writes that they had at the first locks: those that changed
// meanwhile, which stay locked, while the others are let go of.
std::vector<std::size_t> changedBetweenLocks(const std::vector<LockedFile>& locked, const FirstMoment& first,
                                             const std::vector<bool>& isWhole, Writes& writes) {
  std::vector<std::size_t> changedFiles;
  for (std::size_t index = 0; index < locked.size(); ++index) {
    const LockedFile& file = locked[index];
    if (file.kind != Kind::kLocked) continue;
    const bool isSame = isWhole[index] && first.counters[index] &&
                        changeCounterOf(file) == first.counters[index] && !writes.came(index);
    if (isSame) {
      unlock(file);
    } else {
      changedFiles.push_back(index);
    }
  }
  return changedFiles;
}

// The second locks: every path still names the file that its lock holds and no file read without locks
// changed while it was copied; then what runs in the moment runs, and the files that changed since the first
// locks are copied again while these locks keep them.
std::optional<Tried> atSecondLocks(Taking& taking, const std::vector<LockedFile>& locked, FirstMoment& first,
                                   const std::vector<bool>& isWhole, Writes& writes) {
  if (auto refused = lockAgain(locked)) return refused;
  if (auto moved = replaced(locked)) return moved;
  for (std::size_t index = 0; index < locked.size(); ++index) {
    if (locked[index].kind == Kind::kLockless && !isWhole[index]) {
      return changed(locked[index].path, "a writer came while the file was copied");
    }
  }
  if (taking.how.inMoment) taking.how.inMoment();
  std::vector<std::size_t> changedFiles = changedBetweenLocks(locked, first, isWhole, writes);
  if (changedFiles.empty()) return std::nullopt;
  return copyUnderLocks(taking, locked, std::move(changedFiles), first.sizes);
}

// One try: the first locks, a copy without them, the second locks. The copies are of the moment of the second
// locks: the files that had not changed since the first are as they were copied, and those that had are
// copied again while their locks keep them as they were then.
Tried tryOnce(Taking& taking) {
  std::vector<LockedFile> locked;
  if (auto refused = lockEach(taking, locked)) return std::move(*refused);
  FirstMoment first;
  if (auto failure = noteFirstMoment(locked, first)) return std::move(*failure);
  Writes writes(locked);
  std::optional<files::FileChanges> locklessWrites;
  if (!first.lockless.empty()) locklessWrites.emplace(first.lockless);
  if (auto logged = loggedMeanwhile(locked)) return std::move(*logged);
  for (const LockedFile& file : locked) unlock(file);
  taking.tell(ImageStep::kBetweenLocks);

  std::vector<bool> isWhole;
  if (auto failure = makeRooms(taking, locked, first.sizes)) return std::move(*failure);
  if (auto failure = copyBetweenLocks(taking, locked, first.sizes, isWhole)) return std::move(*failure);
  taking.tell(ImageStep::kCopiedBetweenLocks);

  if (auto failure = atSecondLocks(taking, locked, first, isWhole, writes)) return std::move(*failure);
  if (locklessWrites && locklessWrites->haveChanged()) {
    return changed(first.lockless.front(), "a writer came while the file was copied");
  }
  return {.taken = imagesOf(locked, first.sizes, taking.rooms)};
}

// ---- A file read with its log

// A frame of the log: its header (the page's number, the database's size after a commit, the log's salt and
// the checksums, in big-endian words), then the page.
constexpr std::size_t kLogHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::size_t kFramesAtOnce = 256;

// Writes the log's frames up to the read's mark over the pages in `image`, in their order, so that each page
// is as the read sees it. Says why not where the log is shorter, cannot be read or holds a frame of another
// salt: it is not what the mark says.
std::optional<std::string> writeFramesOver(sqlite3_file* log, const LogMark& mark, std::span<char> image,
                                           const Taking& taking) {
  const std::size_t frameSize = kFrameHeaderSize + mark.pageSize;
  std::unique_ptr<char[]> frames;
  try {
    frames = std::make_unique_for_overwrite<char[]>(frameSize * kFramesAtOnce);
  } catch (const std::bad_alloc&) {
    return "no memory to read the file's log";
  }
  for (std::uint64_t first = 0; first < mark.lastFrame; first += kFramesAtOnce) {
    if (taking.isStopped()) return kStoppedReason;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kFramesAtOnce, mark.lastFrame - first));
    const std::uint64_t offset = kLogHeaderSize + first * frameSize;
    if (log->pMethods->xRead(log, frames.get(), static_cast<int>(count * frameSize),
                             static_cast<sqlite3_int64>(offset)) != SQLITE_OK) {
      return "the file's log cannot be read";
    }
    for (std::size_t index = 0; index < count; ++index) {
      const char* frame = &frames[index * frameSize];
      if (std::memcmp(frame + 8, mark.salt.data(), mark.salt.size()) != 0) {
        return "the file's log is not the one that its read began in";
      }
      const std::uint32_t page = bigEndianWordAt(frame);
      if (page == 0) return "the file's log names no page";
      // A page past the database's end at the mark was cut off by a later commit.
      if (page > mark.pages) continue;
      std::memcpy(&image[(page - 1) * std::size_t{mark.pageSize}], frame + kFrameHeaderSize, mark.pageSize);
    }
  }
  return std::nullopt;
}

TakenImage failedImage(const std::string& path, std::string reason, bool mayPass = true) {
  return {.failure = ImageFailure{path, std::move(reason), mayPass}};
}

}  // namespace

TakenImage takeImageOfHeldRead(sqlite3* database, const std::string& path, const ImageTaking& how) {
  const std::optional<LogMark> mark = markOfHeldRead(database);
  sqlite3_file* log = nullptr;
  if (!mark || sqlite3_file_control(database, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
      log == nullptr || log->pMethods == nullptr) {
    return failedImage(path, "the file's read in its log is not known");
  }
  // An index that no frame was ever written to has no page size either.
  const bool readsFrames = mark->slot > 0 && mark->lastFrame > 0;
  const bool isPageSize =
      mark->pageSize >= 512 && mark->pageSize <= 65536 && (mark->pageSize & (mark->pageSize - 1)) == 0;
  LockedFile file{.path = path, .kind = Kind::kLogWithLocks, .descriptor = descriptorOf(database)};
  struct stat status {};
  if ((!isPageSize && (readsFrames || mark->pages != 0)) || file.descriptor < 0 ||
      ::fstat(file.descriptor, &status) != 0) {
    return failedImage(path, "the file's read in its log is not known");
  }
  // Without a size in the index, the database is as long as its file.
  const auto fileSize = static_cast<std::size_t>(status.st_size);
  const std::size_t size = mark->pages != 0 ? std::size_t{mark->pages} * mark->pageSize : fileSize;
  const std::vector<std::string> paths{path};
  Taking taking(paths, how);
  std::unique_ptr<char[]> bytes;
  try {
    bytes = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(size, 1));
  } catch (const std::bad_alloc&) {
    return failedImage(path, "no memory for a copy of the file");
  }
  // A checkpoint writes into the file only the frames that the read sees anyway, and cuts the file off only
  // where the read ends it; pages past the file's end are all in the log.
  const std::size_t fromFile = std::min(size, fileSize);
  const Copied copied = copyFile(taking, file, bytes.get(), static_cast<sqlite3_int64>(fromFile));
  if (copied != Copied::kWhole) {
    return failedImage(path, copied == Copied::kStopped ? kStoppedReason : "the file cannot be read");
  }
  std::memset(bytes.get() + fromFile, 0, size - fromFile);
  // The slot of 0 reads the file alone: all of the log was in it when the read began.
  if (readsFrames) {
    if (auto failure = writeFramesOver(log, *mark, {bytes.get(), size}, taking)) {
      return failedImage(path, std::move(*failure));
    }
  }
  // Read as a file with a rollback journal, whose image needs no log: the versions to write and read with.
  constexpr std::size_t kFormatVersions = 18;
  if (size > kFormatVersions + 1) bytes[kFormatVersions] = bytes[kFormatVersions + 1] = 1;
  return {.image = std::make_shared<const FileImage>(path, std::move(bytes), size)};
}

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

TakenImages takeImagesInOneMoment(const std::vector<std::string>& paths, const ImageTaking& how) {
  using Clock = std::chrono::steady_clock;
  if (paths.empty()) return {};
  const auto deadline = Clock::now() + std::chrono::duration<double>(how.patience);
  Taking taking(paths, how);
  for (;;) {
    if (taking.isStopped()) return {{}, ImageFailure{paths.front(), kStoppedReason, true}};
    Tried tried = tryOnce(taking);
    if (!tried.mayTryAgain || Clock::now() >= deadline) return std::move(tried.taken);
    if (tried.waitsFirst) {
      taking.tell(ImageStep::kRefused);
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitForOneLockMs));
    }
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
