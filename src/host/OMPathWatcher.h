#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel {

// What happened at a path. Changes that come close together are reported once, with all their flags.
using OMFileEventFlags = std::uint64_t;
// Nothing but that the watch itself was lost, with its file system, and should be refreshed.
inline constexpr OMFileEventFlags kWatchNeedsRenewal = 0;
// The file was written or touched; for a folder, something directly in it came, went or was written.
inline constexpr OMFileEventFlags kContentsChanged = 1;
// The path now names something else than before, or nothing.
inline constexpr OMFileEventFlags kItemReplaced = 2;

class OMPathObserver {
 public:
  // The path is the text that was given to the watcher. The watcher may be called from here.
  virtual void watchedPathChanged_fileChangedEventFlags(std::string_view path, OMFileEventFlags flags) = 0;

 protected:
  ~OMPathObserver() = default;
};

// Tells observers, on a thread of its own, of changes to files and folders. A watch belongs to the path, not
// to what is there: nothing need be there yet, and it outlasts removal and replacement. Safe on any thread.
class OMPathWatcher {
 public:
  virtual ~OMPathWatcher() = default;

  // Watching a path twice is watching it once.
  virtual void watchPath_observer(std::string_view path, OMPathObserver& observer) = 0;
  // Does not wait: a call that is already on its way may still arrive.
  virtual void removePath_observer(std::string_view path, OMPathObserver& observer) = 0;
  // Ends all the observer's watches, and waits for a call to it that is running on another thread.
  virtual void removeObserver(OMPathObserver& observer) = 0;

  // These look afresh at what watched paths lead to, as is needed after a mount. They report nothing.
  virtual void refreshPath_observer(std::string_view path, OMPathObserver& observer) = 0;
  virtual void refreshAllPaths(OMPathObserver& observer) = 0;

  // Why changes may go unnoticed, as one line for people; empty while all is well.
  virtual std::string failure() const { return {}; }
};

}  // namespace ombrel
