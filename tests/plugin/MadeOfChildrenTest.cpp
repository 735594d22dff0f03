#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/files/Files.h"
#include "support/Environment.h"
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

using namespace testing;

const std::string kAccount = "TVRPublishServiceFlickr_zed";

// Groups whose objects are those of other groups: an account of a service with three albums, and a folder
// with a manual and a smart album. One child that could not be read would otherwise leave its parent short of
// its objects, or empty, as if that were the answer.
class MadeOfChildren : public Browsing {
 protected:
  MadeOfChildren() {
    auto& photo = library.addPhoto("Forum", library.addProject("Rome").uuid);
    photo.iptc = {{"Caption/Abstract", "Sunset over the forum"}};
    library.addPhoto("Tiber", photo.projectUuid);
    library.addAlbum("By hand", {photo.id}, folder);
    library.addSmartAlbum("Sunsets", sample::query(sample::kAll, {sample::containingText("sunset")}), folder);
    for (const char* name : {"One", "Two", "Three"}) {
      auto& album = library.addAlbum(name, {photo.id}, sample::kPublishedProjects);
      album.type = 7;
      album.columns = {{"serviceName", "TVRPublishServiceFlickr"}, {"serviceAccountName", "zed"}};
    }
    library.webAccounts =
        Dictionary{{"TVRPublishServiceFlickr", Dictionary{{"zed", Dictionary{{"enabled", true}}}}}};
  }

  static void expectOneLine(const CommandResult& result, const Matcher<const std::string&>& line) {
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, line);
    EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
  }

  const std::string folder = library.addFolder("Mixed", sample::kLibraryFolder).uuid;
};

TEST_F(MadeOfChildren, AGroupFailsWithTheLineOfAChildWhoseObjectsCouldNotBeRead) {
  writeLibrary();
  ASSERT_THAT(runOmbrel({"list", path, kAccount}).out, HasSubstr("Forum"));
  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
  const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", "step");
  const ScopedVariable statement("OMBREL_TEST_FAIL_STATEMENT", "select queryData from LXAlbum where rowId=?");
  const ScopedVariable code("OMBREL_TEST_FAIL_SQLITE", "266");
  const struct {
    std::vector<std::string> words;
    const char* nth;
  } kCases[] = {
      // The account's second and third albums; the folder's smart album.
      {{"list", path, kAccount}, "2"},
      {{"list", path, kAccount}, "3"},
      {{"tree", path}, "3"},
      {{"list", path, folder}, "1"},
  };
  for (const auto& [words, nth] : kCases) {
    SCOPED_TRACE(fmt::format("{} {}", fmt::join(words, " "), nth));
    const ScopedVariable failing("OMBREL_TEST_FAIL_NTH", nth);
    expectOneLine(runOmbrel(words),
                  AllOf(HasSubstr(sample::databaseFile(path, "Library.cvdb") + ": the objects of "),
                        HasSubstr(" could not be read: disk I/O error")));
  }
}

// Which of its albums an account shows is not known then.
TEST_F(MadeOfChildren, AnAccountWhoseFileCannotBeReadFailsWithTheFilesLine) {
  writeLibrary();
  const std::string accounts = path + "/Database/ActiveWebPublishingAccounts.plist";
  {
    const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
    const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", "read");
    const ScopedVariable file("OMBREL_TEST_FAIL_FILE", "ActiveWebPublishingAccounts.plist");
    expectOneLine(runOmbrel({"list", path, kAccount}),
                  HasSubstr(accounts + ": the file cannot be read: Input/output error"));
  }
  ASSERT_TRUE(files::write(accounts, {}));
  expectOneLine(runOmbrel({"list", path, kAccount}), HasSubstr(accounts + ": the file cannot be read"));

  // A host that does not wait hears the same.
  const auto account = group(kAccount);
  EXPECT_EQ(account->mediaObjectsAsync(), std::nullopt);
  EXPECT_THAT(account->mediaObjects(), IsEmpty());
  EXPECT_FALSE(account->isLoaded());
  EXPECT_THAT(account->mediaObjectsProvider()->fetchFailure(),
              HasSubstr(accounts + ": the file cannot be read"));
}

}  // namespace
}  // namespace ombrel::test
