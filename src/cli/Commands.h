#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/OMPluginManager.h"

// A command prints its results on standard output, and throws when it fails. What tree, list and dump print
// is one state of the library: its files are watched from before the load to the end of the last fetch, and
// when any of them moved meanwhile, all is read again, a few times at most.
namespace ombrel::cli {

struct Options {
  std::optional<std::string> library;
  std::string groupID;
  bool showInvisible = false;
  bool mediaLibraryMode = false;
  std::optional<std::string> tideFeedLibraryId;
  bool verbose = false;
};

// The host as the options set it up, with the plug-in loaded and the library not yet.
class Browser {
 public:
  explicit Browser(Options options);

  const Options& options() const { return _options; }
  OMMediaManager& plugin() const { return *_plugin; }
  // Lets the loads hold the library at the moment that each read for the fetches after it
  // (OMHostSettings::keepsLoadedMoment).
  void keepLoadedMoments() const { _plugin->pluginManager().setKeepsLoadedMoment(true); }
  // Answers the root group, or throws the reason why there is none.
  OMMediaGroupRef load() const;
  // The folder that the options or the preferences name, as far as the command can tell before a load.
  std::string libraryFolder() const;

 private:
  Options _options;
  OMPluginManager _host;
  OMMediaManager* _plugin;
};

void printTree(const Browser& browser);
void printList(const Browser& browser);
void printDump(const Browser& browser);
void printLoadTimes(const Browser& browser);
// Returns on SIGINT or SIGTERM. Of the loads that fail, only the first makes it fail.
void printEveryLoad(const Browser& browser);

}  // namespace ombrel::cli
