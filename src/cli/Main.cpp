#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <malloc.h>
#include <sqlite3.h>

#include "cli/Commands.h"
#include "platform/Log.h"
#include "platform/files/Files.h"
#include "platform/text/Strings.h"

namespace ombrel::cli {
namespace {

constexpr int kUsageError = 2;

struct Command {
  const char* word;
  const char* description;
  void (*run)(const Browser&);
  bool takesGroup = false;
};

constexpr Command kCommands[] = {
    {"tree", "Print the group tree: name, count, ID", printTree},
    {"list", "Print a group's objects: ID, type, name, path", printList, true},
    {"dump", "Print every group and object as JSON", printDump},
    {"load", "Load the library and print how long each phase took", printLoadTimes},
    {"watch", "Stay, and print the number of objects after every load", printEveryLoad},
};

void declare(CLI::App& app, const Command& command, Options& options) {
  CLI::App& parser = *app.add_subcommand(command.word, command.description);
  parser.add_option("LIBRARY", options.library,
                    "The library's folder; without it, the one in the preferences");
  if (command.takesGroup) {
    CLI::Option* group = parser.add_option("GROUP_ID", options.groupID, "The group's ID, as tree prints it");
    parser.callback([&options, group] {
      if (!group->empty()) return;
      // A lone word is the group, unless it is plainly the path of a library.
      const std::string word = std::exchange(options.library, std::nullopt).value_or("");
      if (word.empty() || (word.find('/') != std::string::npos && files::isDirectory(word))) {
        throw CLI::RequiredError(group->get_name());
      }
      options.groupID = word;
    });
  }
  parser.add_flag("--show-invisible", options.showInvisible, "Show hidden pictures too");
  parser.add_flag("--media-library-mode", options.mediaLibraryMode, "List every face with its rectangle");
  parser
      .add_option("--tidefeed", options.tideFeedLibraryId, "Attach the stream to the library with this uuid")
      ->type_name("UUID");
  parser.add_flag("--verbose", options.verbose, "Log to standard error");
}

void printError(std::string_view line) { std::fputs(fmt::format("{}\n", line).c_str(), stderr); }

// Does not return when the command succeeds: the system frees a million objects faster than we could.
void run(const Command& command, const Options& options) {
  if (options.verbose) setLogSink(printError);
  const Browser browser(options);
  command.run(browser);
  if (std::fflush(stdout) != 0) throw std::system_error(errno, std::generic_category(), "standard output");
  browser.plugin().shutDown();
  std::quick_exit(EXIT_SUCCESS);
}

int parseAndRun(int argc, char** argv) {
  CLI::App app("Browses a Corvel photo library, without changing it.", "ombrel");
  Options options;
  for (const Command& command : kCommands) declare(app, command, options);
  app.require_subcommand(1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == EXIT_SUCCESS ? EXIT_SUCCESS : kUsageError;
  }
  for (const Command& command : kCommands) {
    if (app.got_subcommand(command.word)) run(command, options);
  }
  return kUsageError;
}

}  // namespace
}  // namespace ombrel::cli

int main(int argc, char** argv) {
  // A load builds arrays of up to tens of MB, which glibc would otherwise place in its arenas once it has
  // freed one such block, and where what a later load keeps then pins the pages around them: a watch's
  // memory grew with each load. At a fixed threshold such arrays are mapped, and unmapped when freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // SQLite counts each of its allocations in statistics kept under one lock of the whole process, for which
  // the load's readers, each parsing the library's schema on its own thread, queue: a tree of a small library
  // spent about a third of its time there. Nothing here reads those statistics. The call holds only before
  // SQLite starts and with no other thread in it, so a host that embeds the plug-in makes it, or not, itself.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  try {
    return ombrel::cli::parseAndRun(argc, argv);
  } catch (const std::exception& error) {
    try {
      ombrel::cli::printError("ombrel: " + ombrel::strings::printable(error.what()));
    } catch (const std::bad_alloc&) {
      std::fputs("ombrel: the memory ran out\n", stderr);  // A line that needs no memory of its own.
    }
    return EXIT_FAILURE;
  }
}
