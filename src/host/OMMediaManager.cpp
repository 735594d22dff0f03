#include "host/OMMediaManager.h"

#include <cmath>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/Log.h"

namespace ombrel {
namespace {

constexpr std::string_view kLoadEnded = "loadEnded";
constexpr double kOrdinaryPriority = 0.5;

void applyPriorityToThisThread(double priority) {
  constexpr double kNicenessPerUnit = -20;
  const auto change = static_cast<int>(std::lround((priority - kOrdinaryPriority) * kNicenessPerUnit));
  if (change == 0) return;
  const int ordinary = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), ordinary + change);
}

}  // namespace

OMMediaManager::OMMediaManager(const OMPluginContext& context)
    : _pluginManager(context.pluginManager),
      _bundle(context.bundle),
      _icons(*context.bundle),
      _loadThreadPriority(kOrdinaryPriority),
      _changeManager([this](const OMMediaGroupRef& group) { signalQueryCancelerForMediaGroup(group); }) {}

void OMMediaManager::shutDown() {
  {
    const std::scoped_lock lock(_mutex);
    _isShutDown = true;
  }
  cancelLoad();
  _loadingThread.wait();
  _changeManager.shutDown();
}

void OMMediaManager::loadData() {
  {
    const std::scoped_lock lock(_mutex);
    _loadWasEverRequested = true;
  }
  _loadDataIfNeeded();
}

void OMMediaManager::_loadDataIfNeeded() {
  const std::scoped_lock lock(_mutex);
  if (!_loadWasEverRequested || _loadIsWaiting || _isShutDown) return;
  _loadIsWaiting = true;
  try {
    _loadingThread.async([this] { runLoad(); });
  } catch (const std::system_error&) {
    _loadIsWaiting = false;  // No thread to load on: the caller hears of it, and may ask again.
    throw;
  }
}

void OMMediaManager::cancelLoad() {
  const std::scoped_lock lock(_mutex);
  if (std::exchange(_loadIsWaiting, false)) _modificationDate = Date::distantPast();
  _cancelPending = _loadIsRunning;
}

void OMMediaManager::unloadData() {
  cancelLoad();
  OMMediaGroupRef tree;  // Taken apart outside the lock.
  const std::scoped_lock lock(_mutex);
  tree.swap(_rootMediaGroup);
}

void OMMediaManager::runLoad() {
  if (!beginLoad()) return;
  applyPriorityToThisThread(_loadThreadPriority);
  OMMediaGroupRef root;
  try {
    root = performLoadData();
  } catch (const std::exception& error) {
    root = nullptr;
    setLoadFailure(error.what());
  }
  if (!endLoad(root)) return;
  // Only once the tree is kept: a cancel that came later would leave the plug-in with parts of a dropped one.
  if (root) {
    try {
      _finishedLoading(root->childGroups());
    } catch (const std::exception& error) {
      logMessage(std::string("Finishing a load failed: ") + error.what());
    }
  }
  // The tree that was shown (the plug-in lets its groups go as it finishes), the library under it and what
  // the load read to replace them are freed by now, on many threads and so in many of the allocator's arenas,
  // which keep the freed pages until told.
  malloc_trim(0);
  _observers.post(kLoadEnded, this);
}

bool OMMediaManager::beginLoad() {
  const std::scoped_lock lock(_mutex);
  _failureKeepsTree = false;
  _loadIsRunning = std::exchange(_loadIsWaiting, false);
  return _loadIsRunning;
}

bool OMMediaManager::endLoad(OMMediaGroupRef root) {
  const std::scoped_lock lock(_mutex);
  _loadIsRunning = false;
  if (_cancelPending.exchange(false)) {
    _modificationDate = Date::distantPast();
    return false;
  }
  if (root) {
    _loadFailure.clear();
    _failureMayPass = false;
  }
  if (root || !std::exchange(_failureKeepsTree, false)) _rootMediaGroup.swap(root);
  return true;
}

bool OMMediaManager::firstTimeCallingLoadData() const {
  const std::scoped_lock lock(_mutex);
  return !_loadWasEverRequested;
}

bool OMMediaManager::isLoading() const {
  const std::scoped_lock lock(_mutex);
  return _loadIsWaiting || _loadIsRunning;
}

std::optional<std::string> OMMediaManager::defaultLoadingMessage() const {
  return localizedString("loadingMessage");
}

OMMediaGroupRef OMMediaManager::waitUntilLoaded() {
  _loadingThread.wait();
  return rootMediaGroup();
}

NotificationCenter::Observation OMMediaManager::addLoadObserver(std::function<void()> observer) {
  return _observers.addObserver(kLoadEnded,
                                [observer = std::move(observer)](const Notification&) { observer(); });
}

std::string OMMediaManager::loadFailure() const {
  const std::scoped_lock lock(_mutex);
  return _loadFailure;
}

bool OMMediaManager::loadFailureMayPass() const {
  const std::scoped_lock lock(_mutex);
  return _failureMayPass;
}

void OMMediaManager::setLoadFailure(std::string reason) {
  const std::scoped_lock lock(_mutex);
  _loadFailure = std::move(reason);
  _failureKeepsTree = false;
  _failureMayPass = false;
}

void OMMediaManager::setLoadFailureKeepingTree(std::string reason) {
  const std::scoped_lock lock(_mutex);
  _loadFailure = std::move(reason);
  _failureKeepsTree = true;
  _failureMayPass = false;
}

void OMMediaManager::setLoadFailureThatMayPass(std::string reason, bool keepsTree) {
  const std::scoped_lock lock(_mutex);
  _loadFailure = std::move(reason);
  _failureKeepsTree = keepsTree;
  _failureMayPass = true;
}

OMMediaGroupRef OMMediaManager::rootMediaGroup() const {
  const std::scoped_lock lock(_mutex);
  return _rootMediaGroup;
}

OMMediaObjects OMMediaManager::mediaObjects() const {
  const auto root = rootMediaGroup();
  return root ? root->mediaObjects() : OMMediaObjects();
}

void OMMediaManager::cancelMediaGroupLoadingExcludingMediaGroups(const OMMediaGroups& groups) {
  _changeManager.cancelMediaGroupLoadingExcludingMediaGroups(groups);
}

void OMMediaManager::setExtendedAttributes(const Dictionary& attributes) {
  const std::scoped_lock lock(_mutex);
  _extendedAttributes.merge(attributes);
}

Value OMMediaManager::extendedAttributeForKey(std::string_view key) const {
  const std::scoped_lock lock(_mutex);
  return _extendedAttributes[key];
}

std::string OMMediaManager::localizedString(std::string_view key) const {
  return _bundle->localizedString(key).value_or(std::string(key));
}

OMMediaGroupRef OMMediaManager::newMediaGroupWithTypeIdentifier_groupID(std::string_view typeIdentifier,
                                                                        std::string_view groupID) {
  return std::make_shared<OMMediaGroup>(weak_from_this(), typeIdentifier, groupID);
}

OMMediaObjectRef OMMediaManager::newMediaObjectWithType_name_objectID(OMMediaType type,
                                                                      std::optional<Text> name,
                                                                      Text objectID) {
  return std::make_shared<OMMediaObject>(type, std::move(name), std::move(objectID));
}

}  // namespace ombrel
