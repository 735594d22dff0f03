#include "cli/Commands.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cli/Dump.h"
#include "host/OMHostSettings.h"
#include "host/OMKeys.h"
#include "host/QORAPMRContext.h"
#include "platform/files/FileChanges.h"
#include "platform/files/FileUrl.h"
#include "platform/files/Files.h"
#include "platform/files/LibraryFiles.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"

namespace ombrel::cli {
namespace {

using strings::printable;

// The host's name of a media type, as `list` prints it; the number of one that it has no name for.
std::string mediaTypeName(OMMediaType type) {
  switch (type) {
    case OMMediaType::kAudio: return "audio";
    case OMMediaType::kImage: return "image";
    case OMMediaType::kMovie: return "movie";
  }
  return std::to_string(static_cast<int>(type));
}

// A fetch that failed, or was cancelled, has not given the group all of its objects.
OMMediaObjects fetchedObjects(OMMediaGroup& group) {
  OMMediaObjects objects = group.mediaObjects();
  if (group.isLoaded()) return objects;
  const auto provider = group.mediaObjectsProvider();
  const std::string failure = provider ? provider->fetchFailure() : std::string();
  throw std::runtime_error(failure.empty() ? fmt::format("{}: the objects were not read", group.groupID())
                                           : failure);
}

void fetchChildrenFirst(OMMediaGroup& group) {
  for (const auto& child : group.childGroups()) fetchChildrenFirst(*child);
  fetchedObjects(group);
}

using library_files::kMostReads;

// The files that a load reads: its database files, or the others.
std::vector<std::string> filesRead(const std::string& library, bool databases) {
  std::vector<std::string> paths;
  for (std::string& path : library_files::pathsOfFilesALoadReads(library)) {
    const bool isDatabase =
        std::ranges::count(library_files::kDatabaseFileNames, paths::lastComponent(path)) > 0;
    if (isDatabase == databases) paths.push_back(std::move(path));
  }
  return paths;
}

std::string libraryOf(const OMMediaGroup& root) {
  return pathOfFileUrl(root.url().value_or("")).value_or("");
}

// Loads and reads what `read` reads of the tree, again while a file that a load reads moved meanwhile, or the
// way to the library's folder: a link on it switched, a folder on it exchanged; the database files only
// where the plug-in did not read them at one moment throughout. A read that failed while they moved failed
// for the move, and is read again too. Answers the root group of the read that saw no change.
template <class Read>
OMMediaGroupRef inOneState(const Browser& browser, const Read& read) {
  browser.keepLoadedMoments();
  std::string library = browser.libraryFolder();
  for (int reads = 1;; ++reads) {
    files::FileChanges databases(filesRead(library, true));
    files::FileChanges others(filesRead(library, false), library);
    auto root = browser.load();
    std::optional<std::string> failure;
    try {
      read(root);
    } catch (const std::runtime_error& error) {
      failure = error.what();
    }
    // Until a load has told, the library is the command's guess; then the one that the plug-in loaded.
    const std::string loaded = libraryOf(*root);
    const bool watchedIt = files::resolvingSymlinks(loaded) == files::resolvingSymlinks(library);
    const bool isHeld = !browser.plugin().filesKeptAtLoadedMoment().empty();
    if (watchedIt && !others.haveChanged() && (isHeld || !databases.haveChanged())) {
      if (failure) throw std::runtime_error(*failure);
      return root;
    }
    if (reads == kMostReads) {
      throw std::runtime_error(
          fmt::format("{}: the library changed during each of {} reads", loaded, kMostReads));
    }
    library = loaded;
  }
}

OMMediaGroupRef loadAndFetch(const Browser& browser) {
  return inOneState(browser, [](const OMMediaGroupRef& root) { fetchChildrenFirst(*root); });
}

void printBranch(OMMediaGroup& group, std::size_t depth) {
  fmt::print("{:{}}{} ({})  {}\n", "", 2 * depth, printable(group.name().value_or("")),
             group.mediaObjects().size(), printable(group.groupID()));
  for (const auto& child : group.childGroups()) printBranch(*child, depth + 1);
}

OMMediaGroupRef findGroup(const OMMediaManager& plugin, std::string_view groupID) {
  for (const OMMediaGroups& groups : {plugin.mediaGroups(), plugin.projectGroups()}) {
    for (const auto& group : groups) {
      if (group->groupID() == groupID) return group;
    }
  }
  return nullptr;
}

}  // namespace

Browser::Browser(Options options) : _options(std::move(options)) {
  if (_options.library) _host.setLibraryPreference(*_options.library);
  _host.setMediaLibraryMode(_options.mediaLibraryMode);
  if (_options.tideFeedLibraryId) {
    _host.setTideFeedLibraryId(_options.tideFeedLibraryId);
    _host.setTideFeedEnabledServices({{kOwnStreamServiceKey, true}, {kSharedStreamsServiceKey, true}});
  }
  _plugin = &_host.loadPlugin(OMPluginManager::installedBundlePath("Corvel"));
  _plugin->setExtendedAttributes({{OMTavrinShowInvisibleItemsAttributeKey, _options.showInvisible}});
}

std::string Browser::libraryFolder() const {
  std::string named = _options.library.value_or("");
  if (named.empty()) {
    const Dictionary preferences = _host.sharedPreferences();
    const auto libraries = preferences[OMQuilloPrefsCorvelKey].elements();
    const std::string entry(libraries.empty() ? "" : libraries.front().asText().value_or(""));
    named = pathOfFileUrl(entry).value_or(entry);
  }
  // A preference may name the library's data file, in its folder.
  if (!named.empty() && !files::isDirectory(named)) named = std::string(paths::deletingLastComponent(named));
  return paths::absolute(named);
}

OMMediaGroupRef Browser::load() const {
  _plugin->loadData();
  auto root = _plugin->waitUntilLoaded();
  if (auto failure = _plugin->loadFailure(); !root || !failure.empty()) throw std::runtime_error(failure);
  return root;
}

void printTree(const Browser& browser) { printBranch(*loadAndFetch(browser), 0); }

void printList(const Browser& browser) {
  OMMediaObjects objects;
  inOneState(browser, [&](const OMMediaGroupRef& root) {
    const auto group = findGroup(browser.plugin(), browser.options().groupID);
    if (!group) {
      throw std::runtime_error(
          fmt::format("{}: no such group: {}", libraryOf(*root), browser.options().groupID));
    }
    objects = fetchedObjects(*group);
  });
  for (const auto& object : objects) {
    fmt::print("{}\t{}\t{}\t{}\n", printable(object->objectID()), mediaTypeName(object->mediaType()),
               printable(object->name().value_or("")), printable(object->path().value_or("")));
  }
}

void printDump(const Browser& browser) {
  const auto root = loadAndFetch(browser);
  writeDump(*root, browser.plugin().projectGroups(), stdout);
}

void printLoadTimes(const Browser& browser) {
  // Held back until the load has succeeded: a failed one measures its phases too.
  std::string report;
  const auto observation =
      hostInstrument().addObserver([&](std::string_view name, std::string_view detail, double seconds) {
        if (detail == kPhaseTimeDetail) report += fmt::format("{}\t{:.6f}\n", name, seconds);
      });
  browser.load();
  fmt::print("{}", report);
}

}  // namespace ombrel::cli
