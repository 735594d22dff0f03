#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/OMPathWatcher.h"
#include "platform/files/Files.h"

struct inotify_event;

namespace ombrel {

// The system's watcher. The kernel watches files, not names, so every folder on the way to a path is watched
// too, for the one name that leads on. It takes no thread and no descriptor before the first watch. Where the
// system lends it no notices (no instance or no watch to spare), it looks at the paths instead, every
// kLookInterval: at what each leads to, and for a folder at each file in it, by identity, size and dates.
class OMInotifyPathWatcher final : public OMPathWatcher {
 public:
  // A change is reported once its path has been quiet for a moment, or has been busy for long enough.
  static constexpr std::chrono::milliseconds kQuietTime{100};
  static constexpr std::chrono::milliseconds kLongestDelay{1000};
  static constexpr std::chrono::milliseconds kLookInterval{250};

  // Not from an observer.
  ~OMInotifyPathWatcher() override;

  void watchPath_observer(std::string_view path, OMPathObserver& observer) override;
  void removePath_observer(std::string_view path, OMPathObserver& observer) override;
  void removeObserver(OMPathObserver& observer) override;
  void refreshPath_observer(std::string_view path, OMPathObserver& observer) override;
  void refreshAllPaths(OMPathObserver& observer) override;
  std::string failure() const override;

 private:
  using Clock = std::chrono::steady_clock;

  // One of the kernel's watches: on a folder above the path, or, without a name, on what the path names.
  struct Link {
    int descriptor;
    std::string nextName;
  };
  struct Change {
    OMFileEventFlags flags;
    Clock::time_point began;
    Clock::time_point due;
  };
  // What a look at a path saw of one file: the path's own, named "", and for a folder each one in it.
  struct Sight {
    std::string name;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // of the inode, nanoseconds
    bool operator==(const Sight&) const = default;
  };
  struct Watch {
    std::string path;
    OMPathObserver* observer;
    std::string resolvedPath;  // Where its symbolic links last led to something.
    std::vector<Link> links;
    std::vector<Sight> seen;  // Where the watcher looks; empty while nothing is there.
    std::optional<Change> unreported;

    bool is(std::string_view otherPath, const OMPathObserver& other) const {
      return observer == &other && path == otherPath;
    }
    void note(OMFileEventFlags flags);
  };

  void run();
  static std::vector<Sight> lookAt(const std::string& path);

  // All of these are called with the mutex held.
  bool start();
  void fail(std::string_view path);
  // Has the paths looked at from now on, as no notices can be had.
  void lookInstead();
  void lookAtEach();
  void addLinks(Watch& watch, std::string_view path);
  void relink(Watch& watch);
  void release(const std::vector<Link>& links);
  template <class Predicate>
  void removeWatches(Predicate matches);
  void readEvents();
  void handle(const inotify_event& event, std::string_view name);
  // Reports one change if one is due. Answers how long there will be nothing to report, as poll() takes it.
  int reportNextChange(std::unique_lock<std::mutex>& lock);

  mutable std::mutex _mutex;
  std::condition_variable _callEnded;
  std::list<Watch> _watches;
  const OMPathObserver* _beingCalled = nullptr;
  std::string _failure;
  bool _looks = false;
  FileDescriptor _events;
  FileDescriptor _stopSignal;
  std::thread _thread;
};

}  // namespace ombrel
