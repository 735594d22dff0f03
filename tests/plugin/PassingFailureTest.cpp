#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "sample/Generate.h"
#include "support/Environment.h"
#include "support/plugin/Browsing.h"
#include "support/plugin/Process.h"

namespace ombrel::test {
namespace {

using namespace testing;

// A load that fails for what may pass, wherever in the load it meets that failure, keeps the previous tree
// and is tried again without a further change.
class PassingFailure : public Browsing {
 protected:
  PassingFailure() { library = sample::demoLibrary(); }
};

// Read once by each read of the catalogue, on the thread that then starts the first of its side tables'.
constexpr const char* kStreamVersions = "from LXVersion where projectUuid=? and isOriginal is not 1";

TEST_F(PassingFailure, AFailureThatMayPassIsTriedAgainWhereverTheLoadMeetsIt) {
  writeLibrary();
  // A read of the disk that fails, as SQLite says of it; its read of a page that fails with EIO it takes
  // for a damaged file.
  const std::optional<std::string> kReadError = "266";
  const struct {
    const char* name;
    const char* at;
    const char* statement;  // Its second step is in the second load.
    std::optional<std::string> sqliteCode;
    std::string failure;  // The start of the line.
  } kCases[] = {
      {"a disk error at the faces of the tree", "step", "from LXFaceName", kReadError,
       "ombrel: " + sample::databaseFile(path, "Faces.db") + ": LXFaceName cannot be read: disk I/O error"},
      {"a read of the faces that the system fails below SQLite", "step", "from LXFaceName", std::nullopt,
       "ombrel: " + sample::databaseFile(path, "Faces.db") +
           ": LXFaceName cannot be read: Input/output error"},
      // The versions of the stream are read just before the first of the side tables' threads starts.
      {"a thread of the catalogue that could not start", "thread", kStreamVersions, kReadError,
       "ombrel: " + path + ": Resource temporarily unavailable"},
  };
  for (const auto& [name, at, statement, sqliteCode, failure] : kCases) {
    SCOPED_TRACE(name);
    std::optional<Process> watch;
    {
      const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
      const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", at);
      const ScopedVariable failedStatement("OMBREL_TEST_FAIL_STATEMENT", statement);
      const ScopedVariable second("OMBREL_TEST_FAIL_NTH", "2");
      const ScopedVariable readError("OMBREL_TEST_FAIL_SQLITE", sqliteCode);
      watch.emplace("ombrel", std::vector<std::string>{"watch", path});
    }
    const std::string loaded = watch->nextLine().value_or("");
    ASSERT_THAT(loaded, StartsWith("loaded "));
    ASSERT_EQ(Process("add-pictures", {path, "1"}).wait(), 0);
    EXPECT_THAT(watch->nextLine(), Optional(StartsWith(failure)));
    EXPECT_EQ(watch->nextLine(), fmt::format("loaded {}", std::stoi(loaded.substr(7)) + 1));
    watch->signal(SIGINT);
    EXPECT_EQ(watch->wait(), 0);
  }
}

// Copies that fit may leave too little memory for the read: a read of copies that meets a thread that could
// not start reads the files instead, and the command prints the tree as without the failure. The first read
// sees a commit at its first statement and stops, so that the second, of copies, is the first to read the
// stream's versions and then to start a thread.
TEST_F(PassingFailure, AReadOfCopiesShortOfMemoryReadsTheFiles) {
  writeLibrary();
  const CommandResult plain = runOmbrel({"tree", path});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const ScopedVariable preload(
      "LD_PRELOAD", buildPath("lib/libcommit-at-statement.so") + ":" + buildPath("lib/libfail-at.so"));
  const ScopedVariable at("OMBREL_TEST_COMMIT_AT", "sqlite_master");
  const ScopedVariable into("OMBREL_TEST_COMMIT_INTO", sample::databaseFile(path, "Library.cvdb"));
  const ScopedVariable commit("OMBREL_TEST_COMMIT_SQL", "pragma user_version = 7");
  const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", "thread");
  const ScopedVariable failedStatement("OMBREL_TEST_FAIL_STATEMENT", kStreamVersions);
  const CommandResult tree = runOmbrel({"tree", "--verbose", path});
  EXPECT_EQ(tree.status, 0) << tree.err;
  EXPECT_EQ(tree.out, plain.out);
  EXPECT_THAT(tree.err, HasSubstr("The memory ran out for the copies of " + path + "; reading the files"));
}

}  // namespace
}  // namespace ombrel::test
