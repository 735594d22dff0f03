/*
 * Drives the plug-in through its host, and runs the built command as a child process. A test fills
 * in its library first; group() and object() then load on demand through load(), and plugin()
 * writes the library and sets it as the host's preference before it loads the bundle. Commands go
 * through run(), which sends both output streams to files in a temporary folder and reads them
 * once the child has ended.
 */
#include "support/plugin/Browsing.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/Files.h"

namespace ombrel::test {

Names namesOf(const OMMediaObjects& objects) {
  Names names;
  // A missing name becomes an empty string, so the list keeps one entry per object, in order.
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
  // A library already at the path is left alone, so changes to the records after the first call do
  // not reach the disk.
  if (!files::exists(path)) sample::write(library, path);
  return path;
}

OMMediaManager& Browsing::plugin() {
  // Once the plug-in is loaded, neither the library nor the preference is written again.
  if (OMMediaManager* loaded = host->pluginForIdentifier("Corvel")) return *loaded;
  host->setLibraryPreference(writeLibrary());
  return host->loadPlugin(OMPluginManager::installedBundlePath("Corvel"));
}

OMMediaManager& Browsing::pluginThatHasNeverLoaded() {
  const std::string bundle = folder / "Corvel.bundle";
  // A second call in one test throws here, since copy does not overwrite the files of the first.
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
  // Null also stands for a load that failed, so the next call after a failure loads again; the
  // exception below carries the reason.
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

namespace {

CommandResult run(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                  const std::vector<std::string>& through, bool heldToFileModes) {
  const TempDir streams;
  // Both files must exist before the child starts, since they are opened below without O_CREAT.
  const std::string out = streams.write("out", "");
  const std::string err = streams.write("err", "");
  std::vector<std::string> words = arguments;
  words.insert(words.begin(), buildPath("bin/ombrel"));
  // Inserted last to stand in front: through {"/usr/bin/env", "A=1"} with the argument "list"
  // gives /usr/bin/env A=1 <build>/bin/ombrel list. The first word must be a path, as neither way
  // of starting the child searches PATH.
  words.insert(words.begin(), through.begin(), through.end());
  std::vector<char*> argv;
  // These point into the strings of words, which must stay unchanged until the child has started.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  int error = 0;
  // posix_spawn has no action that drops a capability, so this case forks and makes each step
  // itself.
  if (heldToFileModes) {
    const FileDescriptor output(::open(out.c_str(), O_WRONLY | O_CLOEXEC));
    const FileDescriptor errors(::open(err.c_str(), O_WRONLY | O_CLOEXEC));
    // Between fork and exec only calls that are safe in a signal handler, as the test has threads. Without
    // these two in its bounding set, the program that root runs may not pass over a file's mode.
    child = fork();
    if (child == 0) {
      if (dup2(output.get(), STDOUT_FILENO) < 0 || dup2(errors.get(), STDERR_FILENO) < 0 ||
          chdir(workingDirectory.c_str()) != 0) {
        _exit(127);
      }
      // The bounding set limits what execve grants to root, so the drop tells only in the new
      // program. Other users skip it, as they get no such power from execve.
      if (geteuid() == 0 && (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
                             prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0)) {
        _exit(126);
      }
      execve(argv.front(), argv.data(), environ);
      _exit(127);
    }
    error = child < 0 ? errno : 0;
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    error = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
  }
  int status = 0;
  // The error is tested first: after a failed fork child is -1, and waitpid(-1) would wait for any
  // child of the test.
  if (error != 0 || waitpid(child, &status, 0) != child) {
    throw std::runtime_error("cannot run " + words.front());
  }

  const auto contents = [](const std::string& path) {
    return std::string(charactersOf(files::read(path).value()));
  };
  // An exit with 3 gives 3; a death by SIGKILL gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contents(out), contents(err)};
}

}  // namespace

void removeUuidFromVersionFile(const std::string& versionFile) {
  const auto bytes = files::read(versionFile);
  // A failed ASSERT leaves only this function, so the calling test runs on unless it checks for
  // the failure.
  ASSERT_TRUE(bytes) << versionFile;
  std::string text(bytes->begin(), bytes->end());
  const std::string key = "<key>databaseUuid</key>";
  const std::size_t at = text.find(key);
  ASSERT_NE(at, std::string::npos) << versionFile;
  text.replace(at, key.size(), "<key>somethingElse</key>");
  ASSERT_TRUE(files::write(versionFile, bytesOf(text))) << versionFile;
}

CommandResult runOmbrel(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                        const std::vector<std::string>& through) {
  return run(arguments, workingDirectory, through, false);
}

CommandResult runOmbrelHeldToFileModes(const std::vector<std::string>& arguments) {
  return run(arguments, ".", {}, true);
}

}  // namespace ombrel::test
