#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/OMHostSettings.h"
#include "host/OMMediaManager.h"

namespace ombrel {

// The one function that a plug-in's module exports, with C linkage.
using OMPluginFactory = void(const OMPluginContext& context, std::shared_ptr<OMMediaManager>& plugin);
inline constexpr const char* kPluginFactoryName = "OMCreatePlugin";

inline constexpr std::string_view OMTavrin9Corvel31LoadingLockIdentifier = "Tavrin9Corvel31LoadingLock";
inline constexpr std::string_view kPluginLoadException = "PluginLoadException";

// The host: where an embedding program starts. It owns its plug-ins, which live as long as it does. Their
// groups and objects may be kept longer; a group that had not been fetched by then stays empty.
// Safe on any thread, but do not destroy it from one of its observers.
class OMPluginManager : public OMHostSettings {
 public:
  OMPluginManager() = default;
  ~OMPluginManager();

  // The bundle of that name among those installed beside the host's library.
  static std::string installedBundlePath(std::string_view identifier);

  // Loads "X.so" of the bundle "X.bundle", and creates its plug-in under the identifier "X" unless there is
  // one. Throws kPluginLoadException.
  OMMediaManager& loadPlugin(std::string_view bundlePath);
  // The same for a plug-in that is part of the program.
  OMMediaManager& addPlugin(std::string_view identifier, std::shared_ptr<OMMediaManager> plugin);
  // Null when there is none.
  OMMediaManager* pluginForIdentifier(std::string_view identifier) const;

  // The embedding program calls these with a mount point, and every plug-in is told. When the first returns,
  // they have closed their files there and stopped watching them.
  void volumeWillUnmount(std::string_view volumePath) const;
  void volumeDidMount(std::string_view volumePath) const;

  // One for each identifier in the process, for plug-ins that must not load at the same time.
  static std::mutex& loadLockForIdentifier(std::string_view identifier);

 private:
  std::vector<OMMediaManager*> plugins() const;

  mutable std::mutex _pluginsMutex;
  std::map<std::string, std::shared_ptr<OMMediaManager>, std::less<>> _plugins;
};

}  // namespace ombrel
