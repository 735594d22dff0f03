/*
 * Finds the folder around a module or the program, and looks texts up in the string tables under
 * it. A lookup goes from localizedString() to table(), which answers from what was read before or
 * tries the folders in the order of preferredLocalizations(). The results live in a Tables object
 * that the Bundles of one folder share through a registry, and its mutex is held for the whole
 * lookup, disk reads included. A failed read is remembered too, until whyTableCannotBeRead()
 * clears it.
 */
#include "platform/Bundle.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <dlfcn.h>
#include <fmt/format.h>
#include <link.h>

#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/text/Locale.h"
#include "platform/text/Strings.h"
#include "platform/threads/Immortal.h"
#include "platform/threads/Lazy.h"
#include "platform/values/PropertyList.h"

namespace ombrel {
namespace {

constexpr std::string_view kResourcesFolder = "Resources";
constexpr std::string_view kBaseLanguage = "en";

Cached<Bundle>& mainBundle() {
  static Immortal<Cached<Bundle>> bundle;
  return *bundle;
}

// Empty for an address in the program itself.
std::string_view moduleHolding(const void* address) {
  Dl_info symbol{};
  void* module = nullptr;
  // An address that no module holds gives an empty name as well, and so leads to the main bundle.
  if (::dladdr1(address, &symbol, &module, RTLD_DL_LINKMAP) == 0 || !module) return "";
  return static_cast<const link_map*>(module)->l_name;
}

std::shared_ptr<const Bundle> bundleAround(std::string_view file) {
  struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const Bundle>, std::less<>> bundles;
  };
  static Immortal<Registry> registry;
  const std::scoped_lock lock(registry->mutex);
  // Looked up by the name as given, so symlinks are resolved only at the first request for it.
  if (const auto known = registry->bundles.find(file); known != registry->bundles.end()) return known->second;
  const std::string folder(paths::deletingLastComponent(files::resolvingSymlinks(file)));
  return registry->bundles[std::string(file)] = std::make_shared<Bundle>(folder);
}

}  // namespace

Bundle::Bundle(std::string path) : _path(std::move(path)) {
  struct Registry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Tables>, std::less<>> tables;
  };
  static Immortal<Registry> registry;
  const std::scoped_lock lock(registry->mutex);
  // Keyed by the resolved path, so that two spellings of one folder meet in one entry. The pointer
  // is weak: the tables go with the last Bundle that uses them, and a later one reads afresh.
  std::weak_ptr<Tables>& shared = registry->tables[files::resolvingSymlinks(_path)];
  _tables = shared.lock();
  if (!_tables) shared = _tables = std::make_shared<Tables>();
}

std::shared_ptr<const Bundle> Bundle::containing(const void* address) {
  const std::string_view module = moduleHolding(address);
  return module.empty() ? main() : bundleAround(module);
}

std::shared_ptr<const Bundle> Bundle::main() {
  auto bundle = mainBundle().peek();
  // On Linux this is a link to the running program, which bundleAround() resolves to get the
  // folder.
  return bundle ? bundle : bundleAround("/proc/self/exe");
}

void Bundle::setMain(std::shared_ptr<const Bundle> bundle) { mainBundle().reset(std::move(bundle)); }

std::optional<std::string> Bundle::pathForResource(std::string_view fileName) const {
  std::string path = paths::append(_path, kResourcesFolder, fileName);
  return files::exists(path) ? std::optional(std::move(path)) : std::nullopt;
}

std::optional<std::string> Bundle::localizedString(std::string_view key, std::string_view table) const {
  const std::scoped_lock lock(_tables->mutex);
  const Dictionary* texts = this->table(table);
  return texts ? (*texts)[key].asString() : std::nullopt;
}

std::optional<std::string> Bundle::whyTableCannotBeRead(std::string_view table) const {
  const std::scoped_lock lock(_tables->mutex);
  // Forgetting the old failure is what sends table() to the disk again; a table in `read` is still
  // answered from memory.
  _tables->unread.erase(std::string(table));
  std::string why;
  return this->table(table, &why) ? std::nullopt : std::optional(std::move(why));
}

std::vector<std::string> Bundle::preferredLocalizations() const {
  std::vector<std::string> localizations;
  // For "pt-BR" the names "pt-BR", "pt_BR" and "pt" are offered in turn. For "fr" all three are
  // the same, and the check for repeats keeps one.
  const auto offer = [&](std::string name) {
    const bool isNew = std::ranges::count(localizations, name) == 0;
    if (isNew && files::isDirectory(paths::append(_path, kResourcesFolder, name))) {
      localizations.push_back(std::move(name));
    }
  };
  for (const std::string& language : locale::preferredLanguages()) {
    offer(language);
    offer(strings::replacing(language, "-", "_"));
    offer(language.substr(0, language.find('-')));
  }
  offer(std::string(kBaseLanguage));
  return localizations;
}

// Call this with the mutex of _tables held. The pointer stays good as long as _tables does, since
// entries of `read` are neither moved nor erased.
const Dictionary* Bundle::table(std::string_view table, std::string* why) const {
  if (const auto known = _tables->read.find(table); known != _tables->read.end()) return &known->second;
  if (const auto unread = _tables->unread.find(table); unread != _tables->unread.end()) {
    if (why) *why = unread->second;
    return nullptr;
  }
  Dictionary found;
  for (const std::string& language : preferredLocalizations()) {
    const std::string path =
        paths::append(_path, kResourcesFolder, language, paths::appendingExtension(table, "plist"));
    if (!files::exists(path)) continue;
    // Cleared so that a read that fails without setting errno does not report an older error. The
    // value is saved below before formatting can change it.
    errno = 0;
    const auto bytes = files::read(path);
    if (!bytes) {
      const int error = errno;
      std::string reason = fmt::format("{}: the file cannot be read{}", path,
                                       error == 0 ? "" : ": " + std::generic_category().message(error));
      if (why) *why = reason;
      // An unreadable file ends the search, since falling back to the next language would hide the
      // failure.
      _tables->unread.emplace(table, std::move(reason));
      return nullptr;
    }
    const auto texts = parsePropertyList(*bytes);
    // A file that does not parse to a dictionary is passed over for the next language.
    if (texts && texts->asDictionary()) {
      found = *texts->asDictionary();
      break;
    }
  }
  // When no language had a usable file, the empty dictionary is kept, and later lookups find no
  // key without searching the disk.
  return &_tables->read.emplace(table, std::move(found)).first->second;
}

}  // namespace ombrel
