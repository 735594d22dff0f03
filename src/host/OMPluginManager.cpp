/*
 * Finds, loads and keeps plug-ins, one for each identifier. loadPlugin() turns a bundle path into
 * an identifier, calls the factory that the bundle's module exports, and hands the result to
 * addPlugin(), which settles the matter when two threads load the same one. Entries are not
 * removed while the manager lives, so the pointers and references handed out stay good until then.
 * Plug-ins are called with the mutex released.
 */
#include "host/OMPluginManager.h"

#include <utility>

#include <dlfcn.h>

#include "platform/Exception.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"

namespace ombrel {
namespace {

// The module is never unloaded: objects that it made, and their code, may outlive the plug-in.
OMPluginFactory& factoryOfModule(const std::string& path) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  void* factory = module ? dlsym(module, kPluginFactoryName) : nullptr;
  if (!factory) {
    const char* reason = dlerror();
    throw Exception(kPluginLoadException, reason ? reason : path + ": not a plug-in");
  }
  return *reinterpret_cast<OMPluginFactory*>(factory);
}

std::string folderOfHostLibrary() {
  // Its address lies in the library that this code is linked into, which is how dladdr() finds
  // that library's file.
  static const char kAnchor = 0;
  Dl_info library{};
  if (dladdr(&kAnchor, &library) == 0) return {};
  return std::string(paths::deletingLastComponent(files::resolvingSymlinks(library.dli_fname)));
}

}  // namespace

OMPluginManager::~OMPluginManager() {
  for (const auto& [identifier, plugin] : _plugins) plugin->shutDown();
}

std::string OMPluginManager::installedBundlePath(std::string_view identifier) {
  return paths::append(folderOfHostLibrary(), "ombrel", paths::appendingExtension(identifier, "bundle"));
}

OMMediaManager& OMPluginManager::loadPlugin(std::string_view bundlePath) {
  const auto bundle = std::make_shared<const Bundle>(paths::absolute(bundlePath));
  // A view into the bundle's path, good while `bundle` lives: "/x/Foo.bundle" gives "Foo", and
  // then the module "/x/Foo.bundle/Foo.so".
  const std::string_view identifier = paths::deletingExtension(paths::lastComponent(bundle->path()));
  if (OMMediaManager* loaded = pluginForIdentifier(identifier)) return *loaded;

  const std::string module = paths::append(bundle->path(), paths::appendingExtension(identifier, "so"));
  std::shared_ptr<OMMediaManager> plugin;
  // No lock is held here, so two threads may both create a plug-in for one identifier; addPlugin()
  // then keeps the first.
  factoryOfModule(module)({*this, bundle}, plugin);
  if (!plugin) throw Exception(kPluginLoadException, module + ": the plug-in could not be created");
  return addPlugin(identifier, std::move(plugin));
}

OMMediaManager& OMPluginManager::addPlugin(std::string_view identifier,
                                           std::shared_ptr<OMMediaManager> plugin) {
  std::unique_lock lock(_pluginsMutex);
  const auto [kept, isNew] = _plugins.try_emplace(std::string(identifier), plugin);
  lock.unlock();
  // The plug-in that came second is shut down, but adding again the very one that is kept must not
  // stop it. try_emplace() was given a copy, so `plugin` is still there to compare.
  if (!isNew && kept->second != plugin) plugin->shutDown();
  return *kept->second;
}

OMMediaManager* OMPluginManager::pluginForIdentifier(std::string_view identifier) const {
  const std::scoped_lock lock(_pluginsMutex);
  const auto found = _plugins.find(identifier);
  return found != _plugins.end() ? found->second.get() : nullptr;
}

std::vector<OMMediaManager*> OMPluginManager::plugins() const {
  const std::scoped_lock lock(_pluginsMutex);
  std::vector<OMMediaManager*> plugins;
  for (const auto& [identifier, plugin] : _plugins) plugins.push_back(plugin.get());
  return plugins;
}

void OMPluginManager::volumeWillUnmount(std::string_view volumePath) const {
  for (OMMediaManager* plugin : plugins()) plugin->volumeWillUnmount(volumePath);
}

void OMPluginManager::volumeDidMount(std::string_view volumePath) const {
  for (OMMediaManager* plugin : plugins()) plugin->volumeDidMount(volumePath);
}

std::mutex& OMPluginManager::loadLockForIdentifier(std::string_view identifier) {
  static std::mutex tableMutex;
  static std::map<std::string, std::mutex> locks;
  const std::scoped_lock lock(tableMutex);
  // Elements of a map do not move and none is erased here, so the reference outlasts the lock on
  // the table.
  return locks[std::string(identifier)];
}

}  // namespace ombrel
