/*
 * Keeps a list of watches and one thread that turns the kernel's notices, or differences between
 * two looks at a path, into calls to observers. Callers add, relink and remove watches under the
 * mutex; the thread, started by the first watch, notes changes on them in handle() or
 * lookAtEach(). A noted change stays with its watch until it is due, when reportNextChange() takes
 * it off and calls the observer with the mutex released.
 */
#include "host/OMInotifyPathWatcher.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/OMLog.h"
#include "platform/files/Paths.h"
#include "platform/threads/Looker.h"

namespace ombrel {
namespace {

constexpr std::uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t kContentEvents = kEntryEvents | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr int kNoTimeout = -1;

void log(std::string_view text) { OMLogDef(text, OMLogMask::kPathWatching, "OMPathWatcher"); }

}  // namespace

void OMInotifyPathWatcher::Watch::note(OMFileEventFlags flags) {
  const auto now = Clock::now();
  // The first note opens a change and later ones add their flags and push it back, up to a limit.
  // Notes at 0, 80 and 160 ms make it due at 260 ms; notes that keep coming every 50 ms make it
  // due at 1000 ms.
  if (!unreported) unreported = {flags, now, now};
  unreported->flags |= flags;
  unreported->due = std::min(now + kQuietTime, unreported->began + kLongestDelay);
}

OMInotifyPathWatcher::~OMInotifyPathWatcher() {
  if (!_thread.joinable()) return;
  // Makes the descriptor readable, which wakes poll() even when it waits without a timeout and
  // ends the loop in run(). The thread uses the members, so it must be joined before they go.
  eventfd_write(_stopSignal.get(), 1);
  _thread.join();
}

bool OMInotifyPathWatcher::start() {
  if (_thread.joinable()) return true;
  _stopSignal = FileDescriptor(eventfd(0, EFD_CLOEXEC));
  if (!_stopSignal) return false;
  _events = FileDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!_events) lookInstead();
  _thread = std::thread([this] { run(); });
  return true;
}

void OMInotifyPathWatcher::lookInstead() {
  // The switch happens once and is not undone. The looks taken here are what lookAtEach() compares
  // with, so only later changes are reported.
  if (std::exchange(_looks, true)) return;
  log(fmt::format("No notices of changes to be had ({}): the paths are looked at every {} ms",
                  std::generic_category().message(errno), kLookInterval.count()));
  for (Watch& watch : _watches) watch.seen = lookAt(paths::absolute(watch.path));
}

std::vector<OMInotifyPathWatcher::Sight> OMInotifyPathWatcher::lookAt(const std::string& path) {
  const auto sight = [](std::string name, const struct stat& status) {
    constexpr std::int64_t kNanoseconds = 1'000'000'000;
    return Sight{std::move(name),
                 status.st_dev,
                 status.st_ino,
                 status.st_size,
                 status.st_mtim.tv_sec * kNanoseconds + status.st_mtim.tv_nsec,
                 status.st_ctim.tv_sec * kNanoseconds + status.st_ctim.tv_nsec};
  };
  std::vector<Sight> seen;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return seen;
  seen.push_back(sight({}, status));
  if (!S_ISDIR(status.st_mode)) return seen;
  for (std::string& name : files::namesInDirectory(path)) {
    // A link inside the folder is seen as itself, even when it leads nowhere, whereas the path
    // itself was followed by stat().
    if (::lstat(paths::append(path, name).c_str(), &status) == 0) {
      seen.push_back(sight(std::move(name), status));
    }
  }
  // Two looks are compared entry by entry, so the order must not depend on the listing. The path's
  // own entry has the empty name and stays in front, where lookAtEach() expects it.
  std::ranges::sort(seen, {}, &Sight::name);
  return seen;
}

// What a path leads to now is another file, or none, or its folder holds other files or other versions.
void OMInotifyPathWatcher::lookAtEach() {
  for (Watch& watch : _watches) {
    std::vector<Sight> seen = lookAt(paths::absolute(watch.path));
    if (seen == watch.seen) continue;
    // Only one of the two can be empty here, which means that the path has appeared or vanished.
    // The same file with another size or date, or a folder with other entries, counts as changed
    // contents.
    const bool isReplaced = seen.empty() || watch.seen.empty() ||
                            seen.front().device != watch.seen.front().device ||
                            seen.front().inode != watch.seen.front().inode;
    watch.seen = std::move(seen);
    watch.note(isReplaced ? kItemReplaced : kContentsChanged);
  }
}

void OMInotifyPathWatcher::fail(std::string_view path) {
  _failure = fmt::format("{}: cannot be watched: {}", path, std::generic_category().message(errno));
  log(_failure);
}

std::string OMInotifyPathWatcher::failure() const {
  const std::scoped_lock lock(_mutex);
  return _failure;
}

void OMInotifyPathWatcher::watchPath_observer(std::string_view path, OMPathObserver& observer) {
  const std::scoped_lock lock(_mutex);
  if (!start()) return fail(path);
  const auto known =
      std::ranges::find_if(_watches, [&](const Watch& each) { return each.is(path, observer); });
  relink(known != _watches.end() ? *known : _watches.emplace_back(Watch{std::string(path), &observer}));
}

template <class Predicate>
void OMInotifyPathWatcher::removeWatches(Predicate matches) {
  for (Watch& watch : _watches) {
    // The links are taken out of the watch first, because release() keeps each descriptor that it
    // still finds in some watch.
    if (matches(watch)) release(std::exchange(watch.links, {}));
  }
  _watches.remove_if(matches);
}

void OMInotifyPathWatcher::removePath_observer(std::string_view path, OMPathObserver& observer) {
  const std::scoped_lock lock(_mutex);
  removeWatches([&](const Watch& watch) { return watch.is(path, observer); });
}

void OMInotifyPathWatcher::removeObserver(OMPathObserver& observer) {
  std::unique_lock lock(_mutex);
  // In this order, since the running call may add watches.
  if (std::this_thread::get_id() != _thread.get_id()) {
    // Once this returns, no call to the observer is running. The watcher's own thread must not
    // wait, since it would be waiting for the call that it is in.
    _callEnded.wait(lock, [&] { return _beingCalled != &observer; });
  }
  removeWatches([&](const Watch& watch) { return watch.observer == &observer; });
}

void OMInotifyPathWatcher::refreshPath_observer(std::string_view path, OMPathObserver& observer) {
  const std::scoped_lock lock(_mutex);
  for (Watch& watch : _watches) {
    if (watch.is(path, observer)) relink(watch);
  }
}

void OMInotifyPathWatcher::refreshAllPaths(OMPathObserver& observer) {
  const std::scoped_lock lock(_mutex);
  for (Watch& watch : _watches) {
    if (watch.observer == &observer) relink(watch);
  }
}

// From the top down, so that whatever is made meanwhile is either found here or announced by its folder.
void OMInotifyPathWatcher::addLinks(Watch& watch, std::string_view path) {
  const auto link = [&](const std::string& target, std::string_view nextName) {
    const std::uint32_t events = nextName.empty() ? kContentEvents : kEntryEvents;
    // A file that is already watched gives the same descriptor again. IN_MASK_ADD joins the events
    // to those asked for earlier; without it a folder watched for its contents could be cut down
    // to entry events.
    const int descriptor = inotify_add_watch(_events.get(), target.c_str(), events | IN_MASK_ADD);
    if (descriptor >= 0) {
      watch.links.push_back({descriptor, std::string(nextName)});
    } else if (errno == ENOSPC || errno == ENOMEM) {
      lookInstead();
    }
  };
  std::string reached;
  for (const std::string_view name : paths::components(path)) {
    // For the components "/", "a" and "b", "/" is watched for "a", "/a" for "b", and "/a/b"
    // without a name, for its contents.
    if (!reached.empty()) link(reached, name);
    reached = reached.empty() ? std::string(name) : paths::append(reached, name);
  }
  link(reached, {});
}

void OMInotifyPathWatcher::relink(Watch& watch) {
  // The old links are released only after the new ones are made, so a file found in both keeps its
  // kernel watch without a gap.
  const std::vector<Link> previous = std::exchange(watch.links, {});
  const std::string path = paths::absolute(watch.path);
  if (_events) {
    addLinks(watch, path);
    // While the path leads to nothing, the last resolved path is kept and still watched, so the
    // return of a link's target is noticed.
    if (files::exists(path)) watch.resolvedPath = files::resolvingSymlinks(path);
    if (!watch.resolvedPath.empty() && watch.resolvedPath != path) addLinks(watch, watch.resolvedPath);
  }
  if (_looks) watch.seen = lookAt(path);
  release(previous);
}

// The kernel has one watch for each file, however many paths lead through it.
void OMInotifyPathWatcher::release(const std::vector<Link>& links) {
  for (const Link& link : links) {
    const bool isInUse = std::ranges::any_of(_watches, [&](const Watch& watch) {
      return std::ranges::count(watch.links, link.descriptor, &Link::descriptor) > 0;
    });
    if (!isInUse) inotify_rm_watch(_events.get(), link.descriptor);
  }
}

void OMInotifyPathWatcher::run() {
  // Without notices the second is -1, which poll() passes over.
  std::array<pollfd, 2> sources = {{{_stopSignal.get(), POLLIN, 0}, {_events.get(), POLLIN, 0}}};
  auto nextLook = Clock::now();
  while (sources.front().revents == 0) {
    // Stands if the round throws before it has worked out a timeout.
    int timeout = kLookInterval.count();
    // What fails, for want of memory say, is tried again at the next round.
    runLettingNothingOut(
        [&] {
          std::unique_lock lock(_mutex);
          if (_events) readEvents();
          if (_looks && Clock::now() >= nextLook) {
            lookAtEach();
            nextLook = Clock::now() + kLookInterval;
          }
          timeout = reportNextChange(lock);
          if (_looks) {
            const auto untilLook =
                std::chrono::ceil<std::chrono::milliseconds>(nextLook - Clock::now()).count();
            const int look = static_cast<int>(std::max<std::int64_t>(untilLook, 0));
            // A negative timeout means no limit, so it cannot simply go into min(): with nothing
            // to report, the next look alone sets the wait.
            timeout = timeout < 0 ? look : std::min(timeout, look);
          }
        },
        [](const std::exception_ptr&) { log("A round of the watch failed"); });
    poll(sources.data(), sources.size(), timeout);
  }
}

void OMInotifyPathWatcher::readEvents() {
  constexpr std::size_t kBufferSize = 16384;
  std::array<char, kBufferSize> buffer;
  // The descriptor does not block: with nothing to read the size is -1, and the loop below does
  // not run.
  const ssize_t size = read(_events.get(), buffer.data(), buffer.size());
  for (const char* next = buffer.data(); next - buffer.data() < size;) {
    inotify_event event;
    std::memcpy(&event, next, sizeof event);
    next += sizeof event;
    // The kernel pads the name with null bytes and counts them in len, so the name ends at the
    // first null while the step to the next event uses the whole len.
    handle(event, {next, strnlen(next, event.len)});
    next += event.len;
  }
}

void OMInotifyPathWatcher::handle(const inotify_event& event, std::string_view name) {
  for (Watch& watch : _watches) {
    // After an overflow anything may have happened.
    bool isReplaced = (event.mask & IN_Q_OVERFLOW) != 0;
    for (const Link& link : watch.links) {
      // An overflow event carries the descriptor -1, which matches no link; isReplaced is already
      // set for it.
      if (link.descriptor != event.wd) continue;
      if ((event.mask & IN_UNMOUNT) != 0) {
        watch.note(kWatchNeedsRenewal);
      } else if (!link.nextName.empty()) {
        isReplaced = isReplaced || ((event.mask & kEntryEvents) != 0 && name == link.nextName);
      } else if ((event.mask & kContentEvents) != 0) {
        watch.note(kContentsChanged);
      }
    }
    if (!isReplaced) continue;
    // The last link has no name if the end of the path could be watched. If "/a" is made while
    // "/a/b" is still missing, the watch is relinked one folder deeper but nothing is reported.
    const auto namesSomething = [&] { return !watch.links.empty() && watch.links.back().nextName.empty(); };
    const bool namedSomething = namesSomething();
    // Must come after the loop over the links, since relink() replaces them.
    relink(watch);
    if (namedSomething || namesSomething()) watch.note(kItemReplaced);
  }
}

int OMInotifyPathWatcher::reportNextChange(std::unique_lock<std::mutex>& lock) {
  const auto dueTime = [](const Watch& watch) {
    return watch.unreported ? watch.unreported->due : Clock::time_point::max();
  };
  const auto first = std::ranges::min_element(_watches, {}, dueTime);
  if (first == _watches.end() || !first->unreported) return kNoTimeout;
  // Rounded up, so that a change due in 0.4 ms waits 1 ms and is not reported early.
  const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(dueTime(*first) - Clock::now());
  if (remaining.count() > 0) return static_cast<int>(remaining.count());

  // Path, flags and observer are copied out and the change is cleared before the mutex is
  // released, because the observer may remove this very watch, and changes noted during the call
  // must start afresh.
  const std::string path = first->path;
  const OMFileEventFlags flags = std::exchange(first->unreported, std::nullopt)->flags;
  OMPathObserver& observer = *first->observer;
  _beingCalled = &observer;
  lock.unlock();
  try {
    observer.watchedPathChanged_fileChangedEventFlags(path, flags);
  } catch (const std::exception& error) {
    log(fmt::format("The observer of {} failed: {}", path, error.what()));
  }
  lock.lock();
  _beingCalled = nullptr;
  _callEnded.notify_all();
  // Zero lets poll() return at once, so the next due change follows without delay but the stop
  // signal is still checked in between.
  return 0;
}

}  // namespace ombrel
