#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/OMPathWatcher.h"
#include "platform/time/Date.h"
#include "plugin/CorvelPresentation.h"
#include "plugin/loading/CurrentLibrary.h"
#include "plugin/loading/LibraryLocation.h"
#include "plugin/loading/LibraryWarmer.h"
#include "plugin/loading/LockRetries.h"
#include "plugin/providers/OMMediaGroupOperationCanceler.h"

namespace ombrel::plugin {

class FaceRectangles;
class OMPerfLoggerCorvel2012;

// The principal class: presents the one library that the host's preferences name. It finds and gates the
// library and drives its loads; what a load builds is in catalogue/ and groups/. Safe on any thread.
class OMCorvelPlugin2012 final : public CorvelPresentation, private OMPathObserver {
 public:
  explicit OMCorvelPlugin2012(const OMPluginContext& context);

  std::string uniqueID() const override { return "Corvel Media Manager"; }
  std::string_view className() const override { return kPluginClassName; }
  // None until a load has passed the gate.
  std::optional<std::string> applicationVersion() const override { return corvelApplicationVersion(); }
  std::optional<std::string> corvelApplicationVersion() const;
  void setCorvelApplicationVersion(std::string version);
  std::optional<std::string> humanReadableFileType(std::string_view path) const;

  bool canLoadData() override;
  void loadData() override;
  void unloadData() override;
  std::optional<std::string> defaultLoadingMessage() const override;
  void setExtendedAttributes(const Dictionary& attributes) override;
  void volumeWillUnmount(std::string_view volumePath) override;
  void volumeDidMount(std::string_view volumePath) override;
  void shutDown() override;
  std::vector<std::string> filesKeptAtLoadedMoment() const override {
    return _currentLibrary.filesReadInOneMoment();
  }
  // Whether any load of this process has passed the gate.
  static bool libraryGatePassed();

  // Parents before their children. The projects are listed where they lie, not under All Projects.
  OMMediaGroups mediaGroups() const override;
  OMMediaGroups albums() const { return mediaGroups(); }
  OMMediaGroups projectGroups() const override;
  OMMediaObjects allPhotos() const { return mediaObjects(); }

  std::shared_ptr<OMMediaObjectsProvider> mediaObjectsProviderForGroup(const OMMediaGroupRef& group) override;
  void signalQueryCancelerForMediaGroup(const OMMediaGroupRef& group) override {
    _queryCanceler.aimAt(group);
  }
  OMMediaGroupOperationCanceler& queryCanceler() { return _queryCanceler; }
  CurrentLibrary& currentLibrary() { return _currentLibrary; }
  // For loads and fetches that another program's lock has kept from reading the library.
  LockRetries& lockRetries() { return _lockRetries; }

  std::optional<OMMenu> contextMenuForMediaObject_inMediaGroup(const OMMediaObjectRef& object,
                                                               const OMMediaGroupRef& group) override;
  std::optional<OMMenu> contextMenuForMediaGroup(const OMMediaGroupRef& group) override;
  // Only launches the photo application while there is no library that it could be asked to open.
  void contextMenuOpen(const OMMenuItem& item) override;
  void contextMenuReveal(const OMMenuItem& item) override;

  Array supportedPasteboardTypes() const override;
  bool writeMediaGroups_toPasteboard(const OMMediaGroups& groups, OMPasteboard& pasteboard) override;
  bool writeMediaObjects_toPasteboard(const OMMediaObjects& objects, OMPasteboard& pasteboard) override;
  std::optional<OMMediaGroups> mediaGroupsFromPasteboard(const OMPasteboard& pasteboard) override;
  std::optional<OMMediaObjects> mediaObjectsFromPasteboard(const OMPasteboard& pasteboard) override;

  // None while the preferences name no library.
  std::optional<LibraryLocation> libraryLocation() const;

 private:
  void setLibraryLocation(std::optional<LibraryLocation> location);
  void removeFolderPath() { setLibraryLocation(std::nullopt); }
  bool _showInvisibleItems() const;
  void prepareForFirstLoad();
  void tideFeedConfigChanged(const Notification& notification);
  // The address under which the host knows the plug-in.
  const OMMediaManager* asSender() const { return this; }

  void watchedPathChanged_fileChangedEventFlags(std::string_view path, OMFileEventFlags flags) override;
  // These four are called with _watchedPathChangedLock held.
  bool _startWatchingLibraryPath();
  void _stopWatchingLibraryPath();
  // Answers whether the preferences name another library than before.
  bool followPreferences();
  void reloadOrMarkStale();

  // False, and nothing is added, when the title is empty.
  bool addItem(OMMenu& menu, std::string_view titleKey, OMMenuItem::Action action, Value represented);
  void _addOpenInTavrinToMenu_forMediaGroup_mediaObject(OMMenu& menu, const OMMediaGroupRef& group,
                                                        const OMMediaObjectRef& object) const;

  // The tree; else, when the load failed for what may pass by itself (another program kept a file locked,
  // the library changed during each read, the system refused a file for a while), that failure as one line,
  // and whether the library of the last load, which is this same one, stays as it was.
  struct Built {
    OMMediaGroupRef root;
    std::optional<std::string> passingFailure;
    bool keepsLastLoad = false;
  };

  OMMediaGroupRef performLoadData() override;
  // Sets the modification date before it lets the loading lock go.
  Built openAndBuild(const LibraryLocation& location, SchemaVersion schema,
                     const std::shared_ptr<OMPerfLoggerCorvel2012>& perfLogger,
                     std::optional<Date> changeDate);
  Built readAndBuild(const LibraryLocation& location, SchemaVersion schema,
                     const std::shared_ptr<OMPerfLoggerCorvel2012>& perfLogger,
                     FaceRectangles* faceRectangles, const std::shared_ptr<ThreadSet>& threads);
  // A failure that may pass keeps the library of the last load only if this load would have read that same
  // library again; a library that is not yet shown is not stood in for by another one.
  Built failedForNow(CurrentLibrary::Replacement& replacement, const LibraryLocation& location,
                     std::string failure);
  // Keeps the tree of the last load, if asked, and loads again later without waiting for a change.
  void retryLater(std::string failure, bool keepsTree);
  void _finishedLoading(const OMMediaGroups& topLevelGroups) override;

  mutable std::mutex _mutex;  // Guards the five fields below.
  std::optional<LibraryLocation> _libraryLocation;
  std::optional<std::string> _corvelAppVersionString;
  OMMediaGroups _projectGroups;
  // The threads that built the tree of the last load and the tree that the host shows (ThreadSet.h).
  std::shared_ptr<ThreadSet> _threadsOfLastTree;
  std::shared_ptr<ThreadSet> _threadsOfShownTree;

  const std::shared_ptr<OMPathWatcher> _pathWatcher;
  const std::string _preferencesPath;

  // Lets one outside event in at a time: a load request, a changed path, a mount, an unmount. It is taken
  // before the loading lock, and guards the three fields below.
  std::mutex _watchedPathChangedLock;
  std::optional<std::string> _libraryPathToWatch;  // None while the library is not watched.
  std::vector<NotificationCenter::Observation> _observations;
  std::optional<LibraryWarmer> _warmer;

  OMMediaGroupOperationCanceler _queryCanceler;
  CurrentLibrary _currentLibrary;
  LockRetries _lockRetries;
  int _failedLoadsInARow = 0;  // Of those that are tried again. Belongs to the loading thread.
  // Grows with each load and unload. A retry that finds it grown since it was scheduled leaves it to them.
  std::atomic<std::uint64_t> _loadEpoch = 0;
};

}  // namespace ombrel::plugin
