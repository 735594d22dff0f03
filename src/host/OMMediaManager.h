#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/OMChangeManager.h"
#include "host/OMIconSet.h"
#include "host/OMMediaActions.h"
#include "host/OMMediaGroup.h"
#include "host/OMMediaPresentation.h"
#include "platform/Bundle.h"
#include "platform/threads/Notifications.h"
#include "platform/threads/Queues.h"

namespace ombrel {

class OMPluginManager;

// What a plug-in is created with.
struct OMPluginContext {
  OMPluginManager& pluginManager;
  std::shared_ptr<const Bundle> bundle;
};

// The base of every plug-in's principal class. It runs the plug-in's loads on a thread of their own, one at
// a time, and keeps the tree of the last one. Safe on any thread.
class OMMediaManager : public OMMediaPresentation,
                       public OMMediaActions,
                       public std::enable_shared_from_this<OMMediaManager> {
 public:
  explicit OMMediaManager(const OMPluginContext& context);

  virtual std::string uniqueID() const = 0;
  // By which plug-ins that share no code know each other.
  virtual std::string_view className() const { return "OMMediaManager"; }
  virtual std::optional<std::string> applicationVersion() const { return std::nullopt; }

  // Loading. Requests return at once, and those that arrive during a load fold into one further load.
  virtual bool canLoadData() = 0;
  virtual void loadData();
  // Loads again, if a load was ever asked for.
  void _loadDataIfNeeded();
  // Abandons the running load and any that is waiting; the previous tree stays, and is stale.
  void cancelLoad();
  // Cancels, and lets go of the tree.
  virtual void unloadData();
  bool isLoading() const;
  virtual std::optional<std::string> defaultLoadingMessage() const;
  // Returns when the loads asked for so far have ended, with rootMediaGroup().
  OMMediaGroupRef waitUntilLoaded();
  // The observer is called on the loading thread after each load that was not cancelled, failed ones too.
  [[nodiscard]] NotificationCenter::Observation addLoadObserver(std::function<void()> observer);
  // Why the last load gave no tree, as one line for people; empty when it gave one. The tree of the load
  // before may still be there, as after a failure that is not meant to last.
  std::string loadFailure() const;
  // Whether the plug-in tries the failed load again by itself, as after a lock, so that a library may still
  // come.
  bool loadFailureMayPass() const;
  // That of the source when it was last loaded; the distant past when the data is stale.
  Date modificationDate() const { return _modificationDate; }
  // The files of the shown library that fetches read at the moment that its load read them, whatever was
  // written to them since (OMHostSettings::keepsLoadedMoment); none by default.
  virtual std::vector<std::string> filesKeptAtLoadedMoment() const { return {}; }
  double loadThreadPriority() const { return _loadThreadPriority; }

  // A plug-in that keeps files open closes those on the volume before the first of these returns.
  virtual void volumeWillUnmount(std::string_view /*volumePath*/) {}
  virtual void volumeDidMount(std::string_view /*volumePath*/) {}

  // The tree. Null, or empty, without one.
  OMMediaGroupRef rootMediaGroup() const;
  OMMediaObjects mediaObjects() const;
  virtual OMMediaGroups mediaGroups() const = 0;
  virtual OMMediaGroups projectGroups() const { return {}; }

  // Fetching. Each way of stopping a fetch reaches a different part of it:
  // - signalQueryCancelerForMediaGroup aims the plug-in's one canceler at the group. The group's fetch ends
  //   cancelled, with OMMediaObjectsCanceledKey, where it next looks: before it begins, or, for an album,
  //   once its objects are worked out, which are then dropped. The group is left not loaded, and the next
  //   request starts afresh. It is for one group at a time: a second call aims it elsewhere, and the next
  //   album that is fetched takes it back.
  // - cancelMediaGroupLoadingExcludingMediaGroups spares these groups and those below them. Of the others,
  //   it drops the fetches that the change manager has queued, each ending cancelled, and aims the canceler
  //   at each that it runs, in turn, so that of several only the last gives up. A fetch that runs on the
  //   thread that asked for it is not reached.
  // - The provider's cancelEvaluation() only ends the wait: the fetch goes on, and what it finds is kept.
  virtual std::shared_ptr<OMMediaObjectsProvider> mediaObjectsProviderForGroup(
      const OMMediaGroupRef& group) = 0;
  virtual void signalQueryCancelerForMediaGroup(const OMMediaGroupRef& group) = 0;
  void cancelMediaGroupLoadingExcludingMediaGroups(const OMMediaGroups& groups);
  OMChangeManager& changeManager() { return _changeManager; }

  // Settings. The given entries replace those of the same key, and the others stay.
  virtual void setExtendedAttributes(const Dictionary& attributes);
  Value extendedAttributeForKey(std::string_view key) const;

  // Services for the plug-in.
  OMPluginManager& pluginManager() const { return _pluginManager; }
  const Bundle& pluginBundle() const { return *_bundle; }
  // Null when the bundle has no such icon.
  OMImageRef iconNamed(std::string_view name) const { return _icons.iconNamed(name); }
  // The key itself when the bundle has no text for it.
  std::string localizedString(std::string_view key) const;
  OMMediaGroupRef newMediaGroupWithTypeIdentifier_groupID(std::string_view typeIdentifier,
                                                          std::string_view groupID);
  static OMMediaObjectRef newMediaObjectWithType_name_objectID(OMMediaType type, std::optional<Text> name,
                                                               Text objectID);
  bool isCancelLoadRequestPending() const { return _cancelPending; }

  // Ends all work on other threads, for good. The plug-in manager calls it before it lets go of a plug-in,
  // so that no thread runs in an object that is being destroyed. Overrides call this one.
  virtual void shutDown();

 protected:
  // Both run on the loading thread. A load answers its root group, or null after setLoadFailure(). Once
  // the tree has replaced the last one, and only then, _finishedLoading gets its top level.
  virtual OMMediaGroupRef performLoadData() = 0;
  virtual void _finishedLoading(const OMMediaGroups& /*topLevelGroups*/) {}

  bool firstTimeCallingLoadData() const;
  void setLoadFailure(std::string reason);
  // For a failure that is not meant to last, as when another program keeps a file locked: the load's null
  // result then leaves the tree of the load before in place.
  void setLoadFailureKeepingTree(std::string reason);
  // For a failure that the plug-in will try again: with the tree of the load before, or none.
  void setLoadFailureThatMayPass(std::string reason, bool keepsTree);
  void setModificationDate(Date date) { _modificationDate = date; }
  // From 0 to 1; 0.5 is that of other threads. Going above it takes a privilege, and is ignored without.
  void setLoadThreadPriority(double priority) { _loadThreadPriority = priority; }

 private:
  void runLoad();
  bool beginLoad();
  bool endLoad(OMMediaGroupRef root);

  OMPluginManager& _pluginManager;
  const std::shared_ptr<const Bundle> _bundle;
  const OMIconSet _icons;
  std::atomic<Date> _modificationDate = Date::distantPast();
  std::atomic<double> _loadThreadPriority;
  std::atomic<bool> _cancelPending = false;

  mutable std::mutex _mutex;
  bool _loadWasEverRequested = false;
  bool _loadIsWaiting = false;
  bool _loadIsRunning = false;
  bool _isShutDown = false;
  OMMediaGroupRef _rootMediaGroup;
  std::string _loadFailure;
  bool _failureMayPass = false;
  bool _failureKeepsTree = false;
  Dictionary _extendedAttributes;

  NotificationCenter _observers;
  OMChangeManager _changeManager;
  SerialQueue _loadingThread;
};

}  // namespace ombrel
