#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "host/OMKeys.h"
#include "host/OMPluginManager.h"
#include "sample/Library.h"
#include "sample/StoredQuery.h"
#include "sample/Writer.h"
#include "support/Environment.h"
#include "support/TempDir.h"

namespace ombrel::test {

using Names = std::vector<std::string>;

Names namesOf(const OMMediaObjects& objects);
Names namesOf(const OMMediaGroups& groups);
Names idsOf(const OMMediaGroups& groups);

// Renames the uuid's key in a library's version file, so that the file keeps no uuid; a failure of the test
// where the file holds none.
void removeUuidFromVersionFile(const std::string& versionFile);

// A library that a test fills in, and a host that browses it through the built module.
class Browsing : public testing::Test {
 protected:
  // Each of these three first does what the one before it does, unless that has been done.
  const std::string& writeLibrary();
  OMMediaManager& plugin();
  // Null when the load fails.
  OMMediaGroupRef load();

  // In place of plugin(), from a copy of the module: what it keeps for the whole process starts afresh.
  OMMediaManager& pluginThatHasNeverLoaded();

  // Of the last load, which the first call makes. Both throw when there is none.
  OMMediaGroupRef group(std::string_view groupID);
  OMMediaObjectRef object(const sample::Version& version, std::string_view groupID = "Corvel");
  Names namesIn(std::string_view groupID) { return namesOf(group(groupID)->mediaObjects()); }

  const TempDir folder;
  const std::string path = folder / "My Photos.cvlibrary";
  sample::Library library;
  std::unique_ptr<OMPluginManager> host = std::make_unique<OMPluginManager>();
};

struct CommandResult {
  int status = 0;  // -1 for a signal.
  std::string out;
  std::string err;
};

// Runs the built command to its end; through another program, if given, that takes the command's words after
// its own.
CommandResult runOmbrel(const std::vector<std::string>& arguments, const std::string& workingDirectory = ".",
                        const std::vector<std::string>& through = {});
// The same, but the command reads no file that its mode refuses, though the test may run as root. Status 126
// when the system does not let it give that power up.
CommandResult runOmbrelHeldToFileModes(const std::vector<std::string>& arguments);

}  // namespace ombrel::test
