#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "sample/Generate.h"
#include "sample/Writer.h"
#include "support/TempDir.h"
#include "support/plugin/Process.h"

namespace ombrel::test {
namespace {

using namespace testing;

struct TreeRun {
  int status = 0;
  std::vector<std::string> lines;
};

// A load of a small library takes a second or two, even under a sanitizer; one that goes on for this long
// waits for ever.
constexpr std::chrono::seconds kLongestLoad{30};

TreeRun treeOf(const std::string& library, std::optional<unsigned> mostOpenFiles) {
  Process command("ombrel", {"tree", library}, mostOpenFiles);
  TreeRun run;
  while (auto line = command.nextLine(kLongestLoad)) run.lines.push_back(*line);
  run.status = command.wait();
  return run;
}

// With few descriptors the scans of a load cannot all have connections of their own, and optional files,
// string tables and the version file may not open. Every versions' project is missing, so that each version
// looks its project up on the library's shared connection while the others scan.
TEST(OpenFiles, WithFewDescriptorsALoadEndsWithItsTreeOrWithOneLineThatSaysWhy) {
  const TempDir folder;
  const std::string library = folder / "Few.cvlibrary";
  sample::write(sample::generate(sample::realLibraryRecipe(1200)), library);
  sample::execute(library, "Library.cvdb", "update LXVersion set projectUuid = 'nowhere-' || modelId");
  const TreeRun unlimited = treeOf(library, std::nullopt);
  ASSERT_EQ(unlimited.status, 0);
  ASSERT_THAT(unlimited.lines, Contains(StartsWith("Corvel (")));

  for (unsigned mostOpenFiles = 6; mostOpenFiles <= 40; ++mostOpenFiles) {
    SCOPED_TRACE(mostOpenFiles);
    TreeRun limited;
    ASSERT_NO_THROW(limited = treeOf(library, mostOpenFiles)) << "the load did not end";
    // The undefined-behaviour sanitizer needs descriptors of its own to check an object's type, and without
    // them takes a sound object for one of another type: such a run can only show that it ended.
    const bool sanitizerRanOut = std::ranges::any_of(limited.lines, [](const std::string& line) {
      return line.find("does not point to an object of type") != std::string::npos;
    });
    if (sanitizerRanOut) continue;
    if (limited.status == 0) {
      EXPECT_EQ(limited.lines, unlimited.lines);
    } else {
      EXPECT_EQ(limited.status, 1);
      EXPECT_THAT(limited.lines, ElementsAre(AllOf(StartsWith("ombrel: " + folder.path()),
                                                   EndsWith(": Too many open files"))));
    }
  }
}

}  // namespace
}  // namespace ombrel::test
