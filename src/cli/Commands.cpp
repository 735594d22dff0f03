#include "cli/Commands.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "cli/Dump.h"
#include "host/OMKeys.h"
#include "host/QORAPMRContext.h"
#include "platform/files/FileUrl.h"
#include "platform/text/Strings.h"

namespace ombrel::cli {
namespace {

using strings::printable;

void fetchChildrenFirst(OMMediaGroup& group) {
  for (const auto& child : group.childGroups()) fetchChildrenFirst(*child);
  group.mediaObjects();
}

OMMediaGroupRef loadAndFetch(const Browser& browser) {
  auto root = browser.load();
  fetchChildrenFirst(*root);
  return root;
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

OMMediaGroupRef Browser::load() const {
  _plugin->loadData();
  auto root = _plugin->waitUntilLoaded();
  if (!root) throw std::runtime_error(_plugin->loadFailure());
  return root;
}

void printTree(const Browser& browser) { printBranch(*loadAndFetch(browser), 0); }

void printList(const Browser& browser) {
  const auto root = browser.load();
  const auto group = findGroup(browser.plugin(), browser.options().groupID);
  if (!group) {
    throw std::runtime_error(fmt::format("{}: no such group: {}",
                                         pathOfFileUrl(root->url().value_or("")).value_or(""),
                                         browser.options().groupID));
  }
  for (const auto& object : group->mediaObjects()) {
    fmt::print("{}\t{}\t{}\t{}\n", printable(object->objectID()), static_cast<int>(object->mediaType()),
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
