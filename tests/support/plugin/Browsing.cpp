#include "support/plugin/Browsing.h"

#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/Files.h"

namespace ombrel::test {

Names namesOf(const OMMediaObjects& objects) {
  Names names;
  for (const auto& object : objects) names.push_back(object->name().value_or("").str());
  return names;
}

Names namesOf(const OMMediaGroups& groups) {
  Names names;
  for (const auto& group : groups) names.push_back(group->name().value_or("").str());
  return names;
}

Names idsOf(const OMMediaGroups& groups) {
  Names ids;
  for (const auto& group : groups) ids.push_back(group->groupID());
  return ids;
}

const std::string& Browsing::writeLibrary() {
  if (!files::exists(path)) sample::write(library, path);
  return path;
}

OMMediaManager& Browsing::plugin() {
  if (OMMediaManager* loaded = host->pluginForIdentifier("Corvel")) return *loaded;
  host->setLibraryPreference(writeLibrary());
  return host->loadPlugin(OMPluginManager::installedBundlePath("Corvel"));
}

OMMediaManager& Browsing::pluginThatHasNeverLoaded() {
  const std::string bundle = folder / "Corvel.bundle";
  std::filesystem::copy(OMPluginManager::installedBundlePath("Corvel"), bundle,
                        std::filesystem::copy_options::recursive);
  host->setLibraryPreference(writeLibrary());
  return host->loadPlugin(bundle);
}

OMMediaGroupRef Browsing::load() {
  plugin().loadData();
  return plugin().waitUntilLoaded();
}

OMMediaGroupRef Browsing::group(std::string_view groupID) {
  if (!plugin().waitUntilLoaded()) load();
  for (const auto& group : plugin().mediaGroups()) {
    if (group->groupID() == groupID) return group;
  }
  throw std::out_of_range("no group " + std::string(groupID) + " " + plugin().loadFailure());
}

OMMediaObjectRef Browsing::object(const sample::Version& version, std::string_view groupID) {
  for (const auto& object : group(groupID)->mediaObjects()) {
    if (object->objectID() == version.uuid) return object;
  }
  throw std::out_of_range("no object " + version.name);
}

CommandResult runOmbrel(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  const TempDir streams;
  const std::string out = streams.write("out", "");
  const std::string err = streams.write("err", "");
  std::vector<std::string> words = arguments;
  words.insert(words.begin(), buildPath("bin/ombrel"));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  pid_t child = 0;
  const int error = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (error != 0 || waitpid(child, &status, 0) != child) {
    throw std::runtime_error("cannot run " + words.front());
  }

  const auto contents = [](const std::string& path) {
    return std::string(charactersOf(files::read(path).value()));
  };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contents(out), contents(err)};
}

}  // namespace ombrel::test
