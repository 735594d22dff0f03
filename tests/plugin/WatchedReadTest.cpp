#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/Environment.h"
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

using namespace testing;

// A statement of the command that fails with SQLite's read error at its Nth step.
struct FailedStatement {
  const char* statement;
  int nth = 1;
};

// Runs of the command in which one statement fails: each ends with status 1 and one line, or with what the
// command prints when nothing fails.
class WatchedRead : public Browsing {
 protected:
  CommandResult runFailing(const std::vector<std::string>& words, const FailedStatement& failure) const {
    return runOmbrel(
        words, ".",
        {"/usr/bin/env", "LD_PRELOAD=" + buildPath("lib/libfail-at.so"), "OMBREL_TEST_FAIL_AT=step",
         fmt::format("OMBREL_TEST_FAIL_STATEMENT={}", failure.statement),
         fmt::format("OMBREL_TEST_FAIL_NTH={}", failure.nth), "OMBREL_TEST_FAIL_SQLITE=266"});
  }

  static void expectOneLine(const CommandResult& result, const Matcher<const std::string&>& line) {
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, line);
    EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
  }

  static bool isOneLine(const CommandResult& result) {
    return result.status == 1 && result.out.empty() && std::ranges::count(result.err, '\n') == 1;
  }
};

// Where a library lacks the stored set of its hidden, trashed or blank-master versions, the rows stand in for
// it; a read of them that failed would have shown what the set holds.
TEST_F(WatchedRead, ARowReadInPlaceOfAStoredSetFailsTheLoad) {
  const std::string project = library.addProject("Rome").uuid;
  library.addPhoto("shown", project);
  library.addPhoto("hidden", project).isHidden = true;
  library.addPhoto("trashed", project).isInTrash = true;
  library.masterOf(library.addPhoto("blank", project)).uuid = "blankMaster";
  writeLibrary();
  sample::execute(path, "Library.cvdb",
                  "delete from LXVersion_RidIndexes where value = '1' and indexName in "
                  "('isHidden', 'isInTrash', 'blankMasterVersions')");
  const std::vector<std::string> tree = {"tree", path};
  const CommandResult intact = runOmbrel(tree);
  ASSERT_EQ(intact.status, 0) << intact.err;
  ASSERT_THAT(intact.out, StartsWith("Corvel (1)"));

  for (const char* statement : {"from LXVersion where isHidden=?", "from LXVersion where isInTrash=?",
                                "from LXVersion where masterUuid=? and isOriginal=0"}) {
    SCOPED_TRACE(statement);
    expectOneLine(runFailing(tree, {statement}),
                  AllOf(HasSubstr("Library.cvdb: LXVersion cannot be read"), HasSubstr("disk I/O error")));
  }
}

// What the catalogue looks up as it reads the versions: the dates of a project that keeps none, and the size
// of an edited picture's preview.
TEST_F(WatchedRead, ALookupOfTheCatalogueThatFailedFailsTheLoad) {
  auto& undated = library.addProject("Undated");
  undated.columns = {{"minImageDate", Value()}, {"maxImageDate", Value()}};
  auto& edited = library.addPhoto("edited", undated.uuid);
  edited.columns = {{"editState", 2}, {"processedWidth", Value()}};
  writeLibrary();
  const std::vector<std::string> dump = {"dump", path};
  const CommandResult intact = runOmbrel(dump);
  ASSERT_EQ(intact.status, 0) << intact.err;

  const struct {
    const char* statement;
    const char* line;
  } kCases[] = {
      {"select min(imageDate), max(imageDate)", "Library.cvdb: LXFolder with LXVersion cannot be read"},
      {"from LXImageProxyState where versionId = ?", "ImageProxies.cvdb: LXImageProxyState cannot be read"},
  };
  for (const auto& [statement, line] : kCases) {
    SCOPED_TRACE(statement);
    expectOneLine(runFailing(dump, {statement}), AllOf(HasSubstr(line), HasSubstr("disk I/O error")));
  }
}

// A stream with no objects is left out of TideFeed. One whose read failed is read again before that is
// decided, and a read that fails again fails the folder's fetch: a later fetch that passed would not take it
// out of the tree.
TEST_F(WatchedRead, WhetherAStreamIsEmptyIsDecidedOnceItsObjectsHaveBeenRead) {
  const sample::Id first = library.addPhoto("first", library.addProject("Rome").uuid).id;
  for (const auto& [name, versions] : {std::pair{"Full", std::vector<sample::Id>{first}}, {"VOID", {}}}) {
    auto& album = library.addAlbum(name, versions, sample::kPublishedProjects);
    album.type = 7;
    album.columns = {{"serviceName", "TVRPublishServiceSharedTideFeed"}, {"serviceAccountName", "ann"}};
    album.viewData = Dictionary{
        {"TVPublishedAlbum",
         Dictionary{{"settings",
                     Dictionary{{"TVRPublishServiceSharedTideFeed",
                                 Dictionary{{"TVRPublishSetSharedTideFeedRelationshipStateKey", 0}}}}}}}};
  }
  writeLibrary();
  const std::vector<std::string> tree = {"tree", "--tidefeed", library.databaseUuid, path};
  const CommandResult intact = runOmbrel(tree);
  ASSERT_EQ(intact.status, 0) << intact.err;
  ASSERT_THAT(intact.out, HasSubstr("Full (1)"));
  ASSERT_THAT(intact.out, Not(HasSubstr("VOID")));

  const FailedStatement kFailures[] = {
      {"select distinct versionId from LXAlbumVersion where albumId=?", 1},
      {"select distinct versionId from LXAlbumVersion where albumId=?", 2},
      {"select queryData from LXAlbum where rowId=?", 3},
      {"select queryData from LXAlbum where rowId=?", 4},
      {"select queryData from LXAlbum where rowId=?", 5},
  };
  int intactRuns = 0;
  for (const FailedStatement& failure : kFailures) {
    SCOPED_TRACE(fmt::format("{} {}", failure.statement, failure.nth));
    const CommandResult run = runFailing(tree, failure);
    if (run.status == 0) {
      EXPECT_EQ(run.out, intact.out);
      ++intactRuns;
    } else {
      EXPECT_TRUE(isOneLine(run)) << run.err;
    }
  }
  // The read that is tried again passes where one failure was made.
  EXPECT_GT(intactRuns, 0);
}

}  // namespace
}  // namespace ombrel::test
