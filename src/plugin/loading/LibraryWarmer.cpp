/*
 * Reads database files through ahead of their use: the image proxies before the constructor
 * returns, then the main file on a thread of its own.
 */
#include "plugin/loading/LibraryWarmer.h"

#include <stop_token>

#include "MorainDatabase/Database/LXLibraryLayout.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/threads/Looker.h"
#include "plugin/Plugin.h"
#include "sqlaccess/connection/DatabaseFile.h"

namespace ombrel::plugin {
namespace {

// It is noexcept and a thread's entry, where an escaping exception would end the process, so a
// failure is only logged.
void warmDatabaseFile(const std::stop_token& stop, const std::string& path) noexcept {
  runLettingNothingOut(
      [&] {
        logLoadEvent("Starting to warm library file " + path);
        readThroughDatabaseFile(path, stop);
        logLoadEvent("Completed to warm library file " + path);
      },
      [&](const std::exception_ptr&) { logLoadEvent("Error in warmDatabaseFile " + path); });
}

}  // namespace

LibraryWarmer::LibraryWarmer(const std::string& mainDatabasePath) {
  if (!files::exists(mainDatabasePath)) return;
  warmDatabaseFile({}, paths::append(paths::deletingLastComponent(mainDatabasePath), kImageProxiesFileName));
  // The jthread passes its own stop token first, so its destruction asks this read to stop and
  // then joins; the empty token above never asks.
  _thread = std::jthread(warmDatabaseFile, mainDatabasePath);
}

}  // namespace ombrel::plugin
