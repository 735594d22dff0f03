#include <utility>

#include <fmt/format.h>

#include "host/OMPluginManager.h"
#include "platform/files/Paths.h"
#include "platform/threads/KeyValueObserving.h"
#include "plugin/OMCorvelPlugin2012.h"

namespace ombrel::plugin {
namespace {

constexpr std::string_view kCanLoadDataKey = "canLoadData";

bool isOnVolume(const std::optional<LibraryLocation>& location, std::string_view volumePath) {
  return location && paths::isWithin(location->ombrelSharedPath(), volumePath);
}

}  // namespace

bool OMCorvelPlugin2012::_startWatchingLibraryPath() {
  const auto location = libraryLocation();
  if (!location) return false;
  _libraryPathToWatch = location->ombrelSharedPath();
  _pathWatcher->watchPath_observer(*_libraryPathToWatch, *this);
  return true;
}

void OMCorvelPlugin2012::_stopWatchingLibraryPath() {
  if (const auto path = std::exchange(_libraryPathToWatch, std::nullopt)) {
    _pathWatcher->removePath_observer(*path, *this);
  }
}

void OMCorvelPlugin2012::watchedPathChanged_fileChangedEventFlags(std::string_view path,
                                                                  OMFileEventFlags flags) {
  OMLogDef(fmt::format("watchedPathChanged:{}", path), OMLogMask::kPathWatching, kPluginClassName);
  std::unique_lock lock(_watchedPathChangedLock);
  const bool isLibrary = path == _libraryPathToWatch;
  if (!isLibrary && path != _preferencesPath) return;
  if (flags == kWatchNeedsRenewal) _pathWatcher->refreshPath_observer(path, *this);
  // A host that keeps the moment that it loaded loads when it asks: a load of the plug-in's own would
  // replace, under the host's fetches, the library whose moment it keeps.
  if (isLibrary) {
    if (!pluginManager().keepsLoadedMoment()) reloadOrMarkStale();
    return;
  }
  if (flags == kWatchNeedsRenewal || !followPreferences()) return;

  lock.unlock();
  kvo::willChangeValueForKey(asSender(), kCanLoadDataKey);
  kvo::didChangeValueForKey(asSender(), kCanLoadDataKey);
}

bool OMCorvelPlugin2012::followPreferences() {
  const auto location = LibraryLocation::fromChangedPreferences(pluginManager().sharedPreferences());
  if (location && location == libraryLocation()) return false;
  _stopWatchingLibraryPath();
  if (location) {
    setLibraryLocation(location);
  } else {
    removeFolderPath();
  }
  _startWatchingLibraryPath();
  reloadOrMarkStale();
  return location.has_value();
}

void OMCorvelPlugin2012::reloadOrMarkStale() {
  if (canLoadData()) return _loadDataIfNeeded();
  cancelLoad();  // Or one that is under way would still call the data current.
  _pathWatcher->refreshAllPaths(*this);
  setModificationDate(Date::distantPast());
  _loadDataIfNeeded();
}

void OMCorvelPlugin2012::volumeWillUnmount(std::string_view volumePath) {
  const std::scoped_lock lock(_watchedPathChangedLock);
  if (!isOnVolume(libraryLocation(), volumePath)) return;
  _stopWatchingLibraryPath();
  _warmer.reset();
  cancelLoad();  // Or one that waits for the loading lock would open the files again.
  {
    const std::scoped_lock loadingLock(
        OMPluginManager::loadLockForIdentifier(OMTavrin9Corvel31LoadingLockIdentifier));
    _currentLibrary.close();  // Which logs a failure to close, and goes on.
  }
  unloadData();
}

void OMCorvelPlugin2012::volumeDidMount(std::string_view volumePath) {
  const std::scoped_lock lock(_watchedPathChangedLock);
  if (isOnVolume(libraryLocation(), volumePath) && _startWatchingLibraryPath()) _loadDataIfNeeded();
}

}  // namespace ombrel::plugin
