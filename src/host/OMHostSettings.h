#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/OMPathWatcher.h"
#include "host/OMScriptRunner.h"
#include "host/OMWorkspace.h"
#include "platform/files/LibraryFiles.h"
#include "platform/values/Value.h"

namespace ombrel {

// The preferences that all hosts of one user share are a property list named after their domain. Under the
// photo application's key it holds an array whose first entry is the file URL of "CorvelData.xml" in the
// library's folder.
inline constexpr std::string_view OMQuilloPrefsDomainName = "OMQuilloPrefsDomainName";
inline constexpr std::string_view OMQuilloPrefsCorvelKey = "OMQuilloPrefsCorvelKey";
using library_files::kLibraryDataFileName;
std::string OMQuilloPrefsPath();

// Posted on the distributed and on the local centre when the stream's switches or its library change, on
// the thread that changed them. Their object is the settings, as an OMHostSettings. A plug-in takes the
// second as its own echo, and ignores it, when its object is that plug-in as an OMMediaManager.
inline constexpr std::string_view kTideFeedConfigurationDidChangeNotification =
    "OmbrelTideFeedConfigurationDidChangeNotification";
inline constexpr std::string_view kTideFeedLibraryIdDidChangeNotification =
    "OMMediaManagerTideFeedLibraryIdDidChangeNotification";

// What the embedding program decides for all its plug-ins. Safe on any thread.
class OMHostSettings {
 public:
  OMHostSettings();

  // Reads the preference file anew on each call.
  Dictionary sharedPreferences() const;
  // Names the library in place of the preference file, which is left alone. Plug-ins look when they are
  // loaded, so set it first.
  void setLibraryPreference(std::string_view libraryFolder);

  // In this mode objects carry every face with its rectangle, for programs that do their own drawing.
  bool mediaLibraryMode() const;
  void setMediaLibraryMode(bool isOn);

  // Whether a library, once loaded, keeps showing the moment of its database files that the load read, in
  // every fetch, until the next load: the read transactions of the files with a write-ahead log stay open
  // meanwhile, which keeps the owner's checkpoints from passing them, and the other files are read from
  // copies, taken in one moment as each load begins. For a program that reads a library whole and ends; off
  // by default, when each load lets the files go as it ends, and copies them only after it saw them change.
  bool keepsLoadedMoment() const;
  void setKeepsLoadedMoment(bool keeps);

  // The uuid of the library that the stream is attached to.
  std::optional<std::string> tideFeedLibraryId() const;
  void setTideFeedLibraryId(std::optional<std::string> uuid);
  // Booleans under kOwnStreamServiceKey and kSharedStreamsServiceKey; what is absent is off.
  Dictionary tideFeedEnabledServices() const;
  void setTideFeedEnabledServices(Dictionary services);

  // These three are never null: setting null brings back the host's own.
  std::shared_ptr<OMWorkspace> workspace() const;
  void setWorkspace(std::shared_ptr<OMWorkspace> workspace);
  std::shared_ptr<OMScriptRunner> scriptRunner() const;
  void setScriptRunner(std::shared_ptr<OMScriptRunner> runner);
  // Plug-ins keep the one that they find when they are loaded.
  std::shared_ptr<OMPathWatcher> pathWatcher() const;
  void setPathWatcher(std::shared_ptr<OMPathWatcher> watcher);

 private:
  template <class T>
  T read(const T& field) const;
  template <class T>
  void write(T& field, T value);

  mutable std::mutex _mutex;
  Dictionary _preferenceOverrides;
  bool _mediaLibraryMode = false;
  bool _keepsLoadedMoment = false;
  std::optional<std::string> _tideFeedLibraryId;
  Dictionary _tideFeedEnabledServices;
  std::shared_ptr<OMWorkspace> _workspace = std::make_shared<OMWorkspace>();
  std::shared_ptr<OMScriptRunner> _scriptRunner = std::make_shared<OMScriptRunner>();
  std::shared_ptr<OMPathWatcher> _pathWatcher;
};

}  // namespace ombrel
