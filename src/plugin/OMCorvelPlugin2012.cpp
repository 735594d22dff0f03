/*
 * Ties the plug-in's life to events from outside: it takes the library's location from the
 * preferences, watches for changes, passes load requests to the base class and takes over the
 * finished tree. Two locks divide the state: _watchedPathChangedLock lets one event in at a time,
 * and _mutex covers short reads and writes of the shared fields. shutDown first stops what could
 * start new work and closes the library last.
 */
#include "plugin/OMCorvelPlugin2012.h"

#include <utility>

#include "host/OMKeys.h"
#include "host/OMPluginManager.h"
#include "platform/UserDefaults.h"
#include "platform/files/Paths.h"
#include "plugin/groups/GroupWalks.h"
#include "plugin/providers/OMCorvelMediaObjectsProvider2012.h"

namespace ombrel::plugin {
namespace {

// A missing setting gives 0.5, and so does one outside 0 to 1, such as 1.5. Both ends of the range
// are accepted.
double preferredLoadThreadPriority() {
  constexpr double kDefaultPriority = 0.5;
  const Value setting = UserDefaults::standard().valueForKey("MediaBrowserThreadPriorityPhotosGrabber");
  const double priority = setting.isNull() ? kDefaultPriority : setting.doubleValue();
  return priority >= 0 && priority <= 1 ? priority : kDefaultPriority;
}

// How long a load or fetch that found a file locked waits before it tries again, at first.
LockRetries::Delay firstLockRetryDelay() {
  constexpr double kDefaultSeconds = 0.5;
  constexpr double kLongestSeconds = 8;
  const Value setting = UserDefaults::standard().valueForKey("MediaBrowserLockRetryDelay");
  const double seconds = setting.doubleValue();
  // Zero and negative delays are refused and 8 is still taken; a setting of 9 falls back to 0.5
  // seconds.
  const bool isTaken = setting.isNumber() && seconds > 0 && seconds <= kLongestSeconds;
  return std::chrono::duration_cast<LockRetries::Delay>(
      std::chrono::duration<double>(isTaken ? seconds : kDefaultSeconds));
}

}  // namespace

OMCorvelPlugin2012::OMCorvelPlugin2012(const OMPluginContext& context)
    : CorvelPresentation(context),
      _libraryLocation(LibraryLocation::fromPreferences(pluginManager().sharedPreferences())),
      _pathWatcher(pluginManager().pathWatcher()),
      _preferencesPath(paths::expandingTilde(OMQuilloPrefsPath())),
      _lockRetries(firstLockRetryDelay()) {
  // Stands until a load or unloadData sets another date.
  setModificationDate(Date::distantFuture());
  setLoadThreadPriority(preferredLoadThreadPriority());
  _pathWatcher->watchPath_observer(_preferencesPath, *this);
}

void OMCorvelPlugin2012::shutDown() {
  // Retries end before anything is taken down, as a retry would ask for a new load.
  _lockRetries.stop();
  OMMediaManager::shutDown();
  _pathWatcher->removeObserver(*this);
  {
    // Taken just for the two fields that it guards, and released before the library is closed.
    const std::scoped_lock lock(_watchedPathChangedLock);
    _observations.clear();
    _warmer.reset();
  }
  _currentLibrary.close();
}

void OMCorvelPlugin2012::loadData() {
  // Held across the check, the preparation and the base class's load, so that two first requests
  // cannot interleave and register the observers twice.
  const std::scoped_lock lock(_watchedPathChangedLock);
  if (firstTimeCallingLoadData()) prepareForFirstLoad();
  OMMediaManager::loadData();
}

void OMCorvelPlugin2012::prepareForFirstLoad() {
  // The callback holds a bare pointer to the plug-in; shutDown clears the observations that carry
  // it.
  const auto reload = [this](const Notification& notification) { tideFeedConfigChanged(notification); };
  _observations.push_back(
      NotificationCenter::distributed().addObserver(kTideFeedConfigurationDidChangeNotification, reload));
  _observations.push_back(
      NotificationCenter::local().addObserver(kTideFeedLibraryIdDidChangeNotification, reload));

  _pathWatcher->watchPath_observer(_preferencesPath, *this);
  // Without a watched library there is nothing to warm, so the warmer is not created.
  if (!_startWatchingLibraryPath()) return;
  if (const auto mainFile = libraryLocation()->dBasePath()) _warmer.emplace(*mainFile);
}

// A change of library id that this plug-in announced itself starts no load. The same local
// notification from another sender does, and so does the distributed one, whoever sent it.
void OMCorvelPlugin2012::tideFeedConfigChanged(const Notification& notification) {
  const bool isOwnEcho =
      notification.name == kTideFeedLibraryIdDidChangeNotification && notification.object == asSender();
  if (!isOwnEcho) _loadDataIfNeeded();
}

void OMCorvelPlugin2012::unloadData() {
  // Makes pending retries void: one scheduled at epoch 4 now finds 5 and loads nothing.
  ++_loadEpoch;
  OMMediaManager::unloadData();
  _pathWatcher->refreshAllPaths(*this);
  setModificationDate(Date::distantPast());
}

std::optional<std::string> OMCorvelPlugin2012::defaultLoadingMessage() const {
  return isLoading() ? OMMediaManager::defaultLoadingMessage() : std::nullopt;
}

void OMCorvelPlugin2012::setExtendedAttributes(const Dictionary& attributes) {
  // Read before the attributes are replaced, as the old value is gone afterwards. Only a flip of
  // this flag asks for a reload here, because the catalogue is built with it.
  const bool showedInvisibleItems = _showInvisibleItems();
  OMMediaManager::setExtendedAttributes(attributes);
  if (_showInvisibleItems() != showedInvisibleItems) _loadDataIfNeeded();
}

bool OMCorvelPlugin2012::_showInvisibleItems() const {
  return extendedAttributeForKey(OMTavrinShowInvisibleItemsAttributeKey).boolValue();
}

std::optional<std::string> OMCorvelPlugin2012::corvelApplicationVersion() const {
  const std::scoped_lock lock(_mutex);
  return _corvelAppVersionString;
}

void OMCorvelPlugin2012::setCorvelApplicationVersion(std::string version) {
  const std::scoped_lock lock(_mutex);
  _corvelAppVersionString = std::move(version);
}

// Returns a copy, so a load keeps working with one location even if another thread sets a new one
// meanwhile.
std::optional<LibraryLocation> OMCorvelPlugin2012::libraryLocation() const {
  const std::scoped_lock lock(_mutex);
  return _libraryLocation;
}

void OMCorvelPlugin2012::setLibraryLocation(std::optional<LibraryLocation> location) {
  const std::scoped_lock lock(_mutex);
  _libraryLocation = std::move(location);
}

std::optional<std::string> OMCorvelPlugin2012::humanReadableFileType(std::string_view path) const {
  return pluginManager().workspace()->kindOfFile(paths::expandingTilde(path));
}

void OMCorvelPlugin2012::_finishedLoading(const OMMediaGroups& topLevelGroups) {
  // Let go last, once the host and this have let go of the tree that the new one replaces: the threads that
  // built that tree then end, and give back its memory (ThreadSet.h).
  std::shared_ptr<ThreadSet> threadsOfReplacedTree;
  {
    const std::scoped_lock lock(_mutex);
    // The last tree's threads become those of the shown tree, and _threadsOfLastTree is left null
    // for the next load to fill.
    threadsOfReplacedTree = std::exchange(_threadsOfShownTree, std::move(_threadsOfLastTree));
  }
  const auto allProjects = firstGroupOfType(topLevelGroups, OMCorvelAllProjectsTypeIdentifier);
  if (!allProjects) return;
  OMMediaGroups projects = allProjects->childGroups();
  // The projects move from All Projects to _projectGroups, so that a walk of the tree does not
  // meet them under All Projects as well.
  allProjects->setChildGroups({});
  const std::scoped_lock lock(_mutex);
  // The swap leaves the former projects in the local list, which was declared before the lock and
  // so is destroyed after the mutex is released.
  _projectGroups.swap(projects);
}

OMMediaGroups OMCorvelPlugin2012::projectGroups() const {
  const std::scoped_lock lock(_mutex);
  return _projectGroups;
}

// Walks the tree afresh at each call; without a root group the list is empty.
OMMediaGroups OMCorvelPlugin2012::mediaGroups() const {
  OMMediaGroups groups;
  std::unordered_set<const OMMediaGroup*> seen;
  if (const auto root = rootMediaGroup()) {
    _recursiveForMediaGroup_objsSet_groupsSet_groupsArray(root, nullptr, seen, groups);
  }
  return groups;
}

std::shared_ptr<OMMediaObjectsProvider> OMCorvelPlugin2012::mediaObjectsProviderForGroup(
    const OMMediaGroupRef& group) {
  // shared_from_this requires that a shared pointer owns the plug-in, as the one made in
  // OMCreatePlugin does.
  return std::make_shared<OMCorvelMediaObjectsProvider2012>(
      std::static_pointer_cast<OMCorvelPlugin2012>(shared_from_this()), group);
}

}  // namespace ombrel::plugin
