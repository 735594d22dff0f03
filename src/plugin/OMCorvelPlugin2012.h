#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/CorvelPresentation.h"
#include "plugin/loading/CurrentLibrary.h"
#include "plugin/loading/LibraryLocation.h"
#include "plugin/loading/LibraryWarmer.h"
#include "plugin/providers/OMMediaGroupOperationCanceler.h"

namespace ombrel::plugin {

class OMPerfLoggerCorvel2012;

// The principal class: presents the one library that the host's preferences name. It finds and gates the
// library and drives its loads; what a load builds is in catalogue/ and groups/. Safe on any thread.
class OMCorvelPlugin2012 final : public CorvelPresentation {
 public:
  explicit OMCorvelPlugin2012(const OMPluginContext& context);

  std::string uniqueID() const override { return "Corvel Media Manager"; }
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
  void shutDown() override;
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

  // None while the preferences name no library.
  std::optional<LibraryLocation> libraryLocation() const;

 private:
  void setLibraryLocation(std::optional<LibraryLocation> location);
  void removeFolderPath() { setLibraryLocation(std::nullopt); }
  bool _showInvisibleItems() const;
  void prepareForFirstLoad();
  void tideFeedConfigChanged(const Notification& notification);

  OMMediaGroupRef performLoadData() override;
  OMMediaGroupRef openAndBuild(const LibraryLocation& location, SchemaVersion schema,
                               const std::shared_ptr<OMPerfLoggerCorvel2012>& perfLogger);
  void _finishedLoading(const OMMediaGroups& topLevelGroups) override;

  mutable std::mutex _mutex;  // Guards the three fields below.
  std::optional<LibraryLocation> _libraryLocation;
  std::optional<std::string> _corvelAppVersionString;
  OMMediaGroups _projectGroups;

  std::mutex _firstLoadMutex;  // Guards the two fields below.
  std::vector<NotificationCenter::Observation> _observations;
  std::optional<LibraryWarmer> _warmer;

  OMMediaGroupOperationCanceler _queryCanceler;
  CurrentLibrary _currentLibrary;
};

}  // namespace ombrel::plugin
