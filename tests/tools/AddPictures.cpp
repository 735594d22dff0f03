// Plays the photo application for the tests: "add-pictures LIBRARY" copies the library's first version again
// and again, writes the timestamp file after each, and prints how many it has added. A second argument says
// how many; without one it ends with its standard input. Any commit that fails ends it with status 1.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>

#include "platform/files/Files.h"
#include "platform/text/Strings.h"
#include "sample/Writer.h"

namespace {

using namespace ombrel;

// The copy's id is the table's next, which the sample writer keeps the same in both tables.
std::string copyOfFirstRow(std::string_view table, std::string_view assignments) {
  return fmt::format(
      "begin immediate;"
      "create temp table copy as select * from {0} where modelId = 1;"
      "update copy set modelId = (select max(modelId) + 1 from {0});"
      "update copy set {1};"
      "insert into {0} select * from copy;"
      "commit",
      table, assignments);
}

void addPicture(const std::string& library) {
  sample::execute(
      library, "ImageProxies.cvdb",
      copyOfFirstRow("LXImageProxyState", "versionId = modelId, versionUuid = 'added-' || modelId"));
  sample::execute(library, "Library.cvdb", copyOfFirstRow("LXVersion", "uuid = 'added-' || modelId"));
  sample::reindex(library);
  files::write(library + "/OmbrelShared/CorvelDatabaseTimestamp", {});
}

bool inputHasEnded() {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0;
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc < 2) return EXIT_FAILURE;
  for (int added = 1; argc > 2 ? added <= strings::integerValue(argv[2]) : !inputHasEnded(); ++added) {
    addPicture(argv[1]);
    fmt::print("{}\n", added);
    std::fflush(stdout);
  }
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  std::fprintf(stderr, "add-pictures: %s\n", error.what());
  return EXIT_FAILURE;
}
