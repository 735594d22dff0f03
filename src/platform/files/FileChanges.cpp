#include "platform/files/FileChanges.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/Paths.h"

namespace ombrel::files {
namespace {

constexpr std::string_view kCompanions[] = {"", "-wal", "-shm", "-journal"};
// Not IN_ATTRIB: SQLite running as root hands a log that it opens to the database's owner, which is a change
// of its attributes even for a reader.
constexpr std::uint32_t kNoticed = IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// The folder itself went, or notices were lost.
constexpr std::uint32_t kWatchLost = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED | IN_Q_OVERFLOW;

constexpr std::int64_t nanoseconds(const timespec& time) {
  constexpr std::int64_t kPerSecond = 1'000'000'000;
  return static_cast<std::int64_t>(time.tv_sec) * kPerSecond + time.tv_nsec;
}

bool isCompanionOf(std::string_view name, std::string_view file) {
  return std::ranges::any_of(kCompanions, [&](std::string_view suffix) {
    return name.size() == file.size() + suffix.size() && name.starts_with(file) && name.ends_with(suffix);
  });
}

}  // namespace

FileChanges::FileChanges(const std::vector<std::string>& paths)
    : _notices(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), _hasNotices(static_cast<bool>(_notices)) {
  for (const std::string& path : paths) {
    // Writes to a link's target are noticed in the target's folder.
    const std::string file = resolvingSymlinks(path);
    Watched& watched = _files.emplace_back(
        Watched{std::string(paths::deletingLastComponent(file)), std::string(paths::lastComponent(file))});
    // Before the stamps: a change between the two is then noticed.
    if (_hasNotices) {
      const auto same = std::ranges::find(_files, watched.folder, &Watched::folder);
      watched.watch = same != _files.end() - 1
                          ? same->watch
                          : inotify_add_watch(_notices.get(), watched.folder.c_str(), kNoticed);
      // A folder that is not there cannot be listened to, but then its file is missing and stays so unless
      // the stamps tell otherwise.
      if (watched.watch < 0 && errno != ENOENT && errno != ENOTDIR) _hasNotices = false;
    }
    watched.stamps = stampsOf(watched);
  }
}

FileChanges::~FileChanges() = default;  // Closing the descriptor ends its watches.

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
      if ((event.mask & kWatchLost) != 0) {
        _haveChanged = true;
        continue;
      }
      const int watch = event.wd;
      const bool concernsAFile = std::ranges::any_of(
          _files, [&](const Watched& file) { return file.watch == watch && isCompanionOf(name, file.name); });
      if (concernsAFile) _haveChanged = true;
    }
  }
}

bool FileChanges::haveChanged() {
  if (_haveChanged) return true;
  if (_hasNotices) readNotices();
  if (!_haveChanged) {
    _haveChanged =
        std::ranges::any_of(_files, [](const Watched& file) { return stampsOf(file) != file.stamps; });
  }
  return _haveChanged;
}

}  // namespace ombrel::files
