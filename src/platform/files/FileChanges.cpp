#include "platform/files/FileChanges.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>

#include <fmt/format.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/files/Paths.h"

namespace ombrel::files {
namespace {

constexpr std::string_view kCompanions[] = {"", "-wal", "-shm", "-journal"};
// Of a folder: only its names that are made, removed or renamed, and the folder itself going. Not the writes
// to the files in it, which come from its files' own watches: the writes to the other files in the folder
// would fill the queue. Not IN_ATTRIB: SQLite running as root hands a log that it opens to the database's
// owner, which is a change of its attributes even for a reader.
constexpr std::uint32_t kNoticedOfAFolder =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kNoticedOfAFile = IN_MODIFY;
// The folder itself went.
constexpr std::uint32_t kFolderLost = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
// As the system resolves a path.
constexpr int kMostLinks = 40;

constexpr std::int64_t nanoseconds(const timespec& time) {
  constexpr std::int64_t kPerSecond = 1'000'000'000;
  return static_cast<std::int64_t>(time.tv_sec) * kPerSecond + time.tv_nsec;
}

bool isCompanionOf(std::string_view name, std::string_view file) {
  return std::ranges::any_of(kCompanions, [&](std::string_view suffix) {
    return name.size() == file.size() + suffix.size() && name.starts_with(file) && name.ends_with(suffix);
  });
}

std::string folderOf(std::string_view path) {
  const std::string_view folder = paths::deletingLastComponent(path);
  return folder.empty() ? std::string("/") : std::string(folder);
}

void logNoNoticesOnce(int error) {
  static std::atomic<bool> logged = false;
  if (logged.exchange(true)) return;
  logMessage(
      fmt::format("The system lends no notices of changes to files ({}): whether a library changed "
                  "while it was read is told by its files' identity, size and date alone",
                  std::generic_category().message(error)));
}

// Closing an instance of the system's notices that held watches waits until the system has retired them,
// up to some tens of milliseconds each time, in the thread that closes it: a command that checked two sets of
// files waited twice. So an instance is given back emptied of its watches, which retire meanwhile, and lent
// out again; only those beyond a few are closed.
class SpareNotices {
 public:
  // Never destroyed: a check may end on a thread that outlives the process's static objects.
  static SpareNotices& shared() {
    static auto* const spares = new SpareNotices;
    return *spares;
  }

  // A new instance where none is spare; errno says why it is not made.
  FileDescriptor take() {
    {
      const std::scoped_lock lock(_lock);
      if (_count > 0) return std::move(_spare[--_count]);
    }
    return FileDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  }

  // Once each of its watches has ended. The notices that they left are read and dropped, since the next
  // holder would take them for its own, or find its first notices lost; one that cannot be read is closed.
  void giveBack(FileDescriptor notices) noexcept {
    alignas(inotify_event) std::array<char, 4096> left{};
    for (;;) {
      const ssize_t length = ::read(notices.get(), left.data(), left.size());
      if (length > 0 || (length < 0 && errno == EINTR)) continue;
      if (length < 0 && errno == EAGAIN) break;
      return;
    }
    try {
      const std::scoped_lock lock(_lock);
      if (_count < _spare.size()) _spare[_count++] = std::move(notices);
    } catch (const std::system_error&) {  // Closed, then.
    }
  }

 private:
  SpareNotices() = default;

  std::mutex _lock;
  std::array<FileDescriptor, 4> _spare;
  std::size_t _count = 0;
};

}  // namespace

FileChanges::FileChanges(const std::vector<std::string>& paths, std::string_view from)
    : _notices(SpareNotices::shared().take()), _hasNotices(static_cast<bool>(_notices)) {
  if (!_hasNotices) logNoNoticesOnce(errno);
  const std::string start = from.empty() ? std::string() : paths::absolute(from);
  for (const std::string& given : paths) {
    const std::string path = paths::absolute(given);
    // The way first, then the file, each listened to before it is stamped: a change between the two is then
    // noticed.
    addWay(folderOf(path), start);
    // Writes to a link's target are noticed in the target's folder.
    const std::string file = resolvingSymlinks(path);
    Watched& watched = _files.emplace_back(Watched{folderOf(file), std::string(paths::lastComponent(file))});
    if (_hasNotices) {
      watched.watch = watchFolder(watched.folder);
      // A folder that is not there cannot be listened to, but then its file is missing and stays so unless
      // the stamps tell otherwise.
      if (watched.watch < 0 && errno != ENOENT && errno != ENOTDIR) _hasNotices = false;
    }
    for (const std::string_view suffix : kCompanions) {
      if (_hasNotices) watchContents(paths::append(watched.folder, watched.name + std::string(suffix)));
    }
    watched.stamps = stampsOf(watched);
  }
}

FileChanges::FileChanges(WayOnly, std::string_view folder, std::string_view from)
    : _notices(SpareNotices::shared().take()), _hasNotices(static_cast<bool>(_notices)) {
  if (!_hasNotices) logNoNoticesOnce(errno);
  addWay(paths::absolute(folder), from.empty() ? std::string() : paths::absolute(from));
}

FileChanges::~FileChanges() {
  if (!_notices) return;
  // A watch that the system ended itself, or one that stands for two paths and has ended, is not there.
  bool isEmptied = true;
  const auto end = [&](int watch) {
    if (watch >= 0 && inotify_rm_watch(_notices.get(), watch) != 0 && errno != EINVAL) isEmptied = false;
  };
  for (const Watched& file : _files) end(file.watch);
  for (const Listened& listened : _listened) end(listened.watch);
  for (const int watch : _contentWatches) end(watch);
  if (isEmptied) SpareNotices::shared().giveBack(std::move(_notices));
}

void FileChanges::addWay(const std::string& folder, const std::string& start) {
  if (std::ranges::find(_ways, folder, &Way::path) != _ways.end()) return;
  Way& way = _ways.emplace_back(Way{folder});
  const bool isListened = _hasNotices && !start.empty() && paths::isWithin(folder, start);
  const std::size_t above = isListened ? stepsTo(folderOf(start)).size() : 0;
  // Twice, in case the way changed between the first look and its watches.
  for (int looks = 0; looks < 2; ++looks) {
    way.steps = stepsTo(folder);
    for (std::size_t index = above; isListened && index < way.steps.size(); ++index) {
      const Step& step = way.steps[index];
      if (const int watch = watchFolder(step.folder); watch >= 0) _listened.push_back({watch, step.name});
    }
  }
}

int FileChanges::watchFolder(const std::string& folder) {
  const int watch = inotify_add_watch(_notices.get(), folder.c_str(), kNoticedOfAFolder);
  if (watch < 0 && errno != ENOENT && errno != ENOTDIR) logNoNoticesOnce(errno);
  return watch;
}

// A file that is not there has no writes to notice: one that comes is a name made in its folder.
void FileChanges::watchContents(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return;
  const int watch = inotify_add_watch(_notices.get(), path.c_str(), kNoticedOfAFile);
  if (watch >= 0) {
    _contentWatches.push_back(watch);
  } else if (errno != ENOENT) {
    logNoNoticesOnce(errno);
    _hasNotices = false;
  }
}

std::vector<FileChanges::Stamp> FileChanges::stampsOf(const Watched& file) {
  std::vector<Stamp> stamps;
  for (const std::string_view suffix : kCompanions) {
    const std::string path = paths::append(file.folder, file.name + std::string(suffix));
    struct stat status {};
    Stamp& stamp = stamps.emplace_back();
    if (::stat(path.c_str(), &status) != 0) continue;
    stamp = {true, static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
             static_cast<std::int64_t>(status.st_size), nanoseconds(status.st_mtim)};
  }
  return stamps;
}

// A component at a time, as the system resolves it, up to the first that is not there.
std::vector<FileChanges::Step> FileChanges::stepsTo(std::string_view path) {
  std::vector<Step> steps;
  std::vector<std::string> names;  // Still to resolve, the next last.
  const auto push = [&](std::string_view path) {
    const auto pieces = paths::components(path);
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
      if (*piece != "/") names.emplace_back(*piece);
    }
  };
  push(paths::absolute(path));
  std::string folder = "/";
  int links = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.back());
    names.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      folder = folderOf(folder);  // It holds no link.
      continue;
    }
    Step& step = steps.emplace_back(Step{folder, name});
    const std::string at = paths::append(folder, name);
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0) break;
    step.exists = true;
    step.device = static_cast<std::uint64_t>(status.st_dev);
    step.inode = static_cast<std::uint64_t>(status.st_ino);
    if (!S_ISLNK(status.st_mode)) {
      folder = at;
      continue;
    }
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
    if (length <= 0 || ++links > kMostLinks) break;
    step.target.assign(target.data(), static_cast<std::size_t>(length));
    push(step.target);
    if (paths::isAbsolute(step.target)) folder = "/";
  }
  return steps;
}

bool FileChanges::noticeCounts(int watch, std::uint32_t mask, std::string_view name) const {
  // Notices were lost, as many came before they were read: the stamps tell what is left to know.
  if ((mask & IN_Q_OVERFLOW) != 0) return false;
  // A write, or the file went.
  if (std::ranges::find(_contentWatches, watch) != _contentWatches.end()) return true;
  if (name.empty()) return (mask & kFolderLost) != 0;
  return std::ranges::any_of(
             _files,
             [&](const Watched& file) { return file.watch == watch && isCompanionOf(name, file.name); }) ||
         std::ranges::any_of(_listened, [&](const Listened& listened) {
           return listened.watch == watch && listened.name == name;
         });
}

void FileChanges::readNotices() {
  alignas(inotify_event) std::array<char, 8192> buffer{};
  for (;;) {
    const ssize_t length = ::read(_notices.get(), buffer.data(), buffer.size());
    if (length < 0 && errno == EINTR) continue;
    if (length < 0 && errno == EAGAIN) return;
    if (length <= 0) {
      _haveChanged = true;  // Whatever came cannot be read.
      return;
    }
    for (ssize_t offset = 0; offset < length;) {
      inotify_event event{};
      std::memcpy(&event, &buffer[static_cast<std::size_t>(offset)], sizeof event);
      const std::string_view name =
          event.len == 0 ? std::string_view()
                         : std::string_view(&buffer[static_cast<std::size_t>(offset) + sizeof event])
                               .substr(0, event.len);
      offset += static_cast<ssize_t>(sizeof event + event.len);
      if ((event.mask & IN_Q_OVERFLOW) != 0) _lostNotices = true;
      if (noticeCounts(event.wd, event.mask, name)) _haveChanged = true;
    }
  }
}

bool FileChanges::haveChanged() {
  if (_haveChanged) return true;
  if (_hasNotices) readNotices();
  if (!_haveChanged) {
    _haveChanged =
        std::ranges::any_of(_ways, [](const Way& way) { return stepsTo(way.path) != way.steps; }) ||
        std::ranges::any_of(_files, [](const Watched& file) { return stampsOf(file) != file.stamps; });
  }
  return _haveChanged;
}

bool FileChanges::haveChangedAtAGlance() {
  if (_haveChanged || !_hasNotices || _lostNotices) return haveChanged();
  readNotices();
  return _haveChanged || (_lostNotices && haveChanged());
}

}  // namespace ombrel::files
