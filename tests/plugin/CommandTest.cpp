/*
 * Runs the command as a separate process on libraries written into the fixture's folder, and
 * checks its output, its exit status and the files it opens or leaves alone. A test typically
 * fills `library`, puts it on disk with writeLibrary(), which returns the path, and hands that
 * path to runOmbrel(). Later changes to `library` do not reach the disk until it is written again.
 * Environment variables held by ScopedVariable reach the command, where preloaded libraries log
 * the opened files or change the data in the middle of a read. Status 0 stands for success, 1 for
 * a failure told in one line, and 2 for wrong usage.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/files/FileUrl.h"
#include "platform/files/Files.h"
#include "platform/files/LibraryFiles.h"
#include "platform/files/Paths.h"
#include "platform/values/PropertyList.h"
#include "sample/Generate.h"
#include "sample/StoredQuery.h"
#include "support/plugin/Browsing.h"
#include "support/plugin/Process.h"

namespace ombrel::test {
namespace {

using namespace testing;
using Json = nlohmann::json;
using Command = Browsing;

// Holds a failed run to the form that scripts can rely on: status 1, nothing on standard output,
// and a single line of error with both the path and the reason. The count of newlines together
// with the newline at the end rules out a second line.
void expectFailure(const CommandResult& result, const std::string& path, const std::string& reason) {
  EXPECT_EQ(result.status, 1) << reason;
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, AllOf(HasSubstr(path), HasSubstr(reason), EndsWith("\n")));
  EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
}

TEST_F(Command, TreeAndListPrintWhatIsThereAndNothingThatATerminalWouldObey) {
  const auto& trips = library.addFolder("Trips");
  // The escape character would begin a sequence that clears a terminal. Only that character is
  // replaced by U+FFFD; the rest of the sequence, "[2J", is plain text and stays in the name.
  const auto& rome = library.addProject("Ro\x1b[2Jme", trips.uuid);
  library.addPhoto("Forum", rome.uuid);
  // A tab parts the columns of `list`, so a tab inside a name has to be replaced too, or the line
  // would gain a column. The preview's path given here takes the place of the default one, which
  // is made of the version's uuid and name.
  library.addPhoto("two\tcolumns", rome.uuid).previewPath = "b.jpg";

  const CommandResult tree = runOmbrel({"tree", writeLibrary()});
  EXPECT_EQ(tree.status, 0);
  EXPECT_EQ(tree.err, "");
  EXPECT_THAT(tree.out, StartsWith("Corvel (2)  Corvel\n"));
  EXPECT_THAT(tree.out,
              HasSubstr("\n  Trips (2)  " + trips.uuid + "\n    Ro\uFFFD[2Jme (2)  " + rome.uuid + "\n"));

  // The library is named relative to the working directory and with a slash at its end, yet the
  // printed paths must begin with `path`, whole and without a doubled slash.
  EXPECT_EQ(runOmbrel({"list", "./My Photos.cvlibrary/", trips.uuid}, folder.path()).out,
            "version-1\timage\tForum\t" + path + "/Previews/version-1/Forum.jpg\n" +
                "version-2\timage\ttwo\uFFFDcolumns\t" + path + "/Previews/b.jpg\n");
}

// The files of the library that a dump opens, each database file with the companions that SQLite keeps beside
// it, are all in the one list of the files that a load reads, from which the command's watch is made; bar the
// owner's lock file, whose contents nothing shows. So on the demo, and on an older library with every file
// that a library may have: the face rectangles (which only a host in media library mode reads), the accounts
// of a published album, and a second version file, which is read when the first holds no uuid.
TEST_F(Command, OpensNoFileOfTheLibraryThatItsWatchLeavesOut) {
  const std::string demo = folder / "Demo.cvlibrary";
  sample::write(sample::demoLibrary(), demo);
  sample::Library older = sample::demoLibrary();
  older.minorVersion = 220;
  // Without a uuid in the first version file, the load goes on to the second one, which is made
  // below by copying the first to its place.
  older.databaseUuid = "";
  const std::string everyFile = folder / "Every File.cvlibrary";
  sample::write(older, everyFile);
  const std::string secondVersionFile = paths::append(
      everyFile, library_files::kSecondVersionFileDirectoryName, library_files::kDataModelVersionFileName);
  ASSERT_TRUE(files::createDirectories(paths::deletingLastComponent(secondVersionFile)));
  std::filesystem::copy_file(paths::append(everyFile, "Database/DataModelVersion.plist"), secondVersionFile);
  const std::string log = folder / "opens";
  // The dynamic loader reads LD_PRELOAD when a program starts, so the variable acts on the
  // commands run from here on and not on the test itself, whose own opens stay out of the log.
  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
  const ScopedVariable logged("OMBREL_TEST_FAIL_LOG", log);
  for (const std::string& library : {demo, everyFile}) {
    SCOPED_TRACE(library);
    // The log starts afresh for each library, so that opens from the run before are not taken for
    // this one's. On the first turn there is no log yet, which remove() reports by its result and
    // not as an error.
    std::filesystem::remove(log);
    ASSERT_EQ(runOmbrel({"dump", library}).status, 0);
    const std::vector<std::string> listed = library_files::pathsOfFilesALoadReads(library);
    std::set<std::string> opened;
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      constexpr std::string_view kOpen = "open\t";
      if (!line.starts_with(kOpen)) continue;
      line.erase(0, kOpen.size());
      // Opens outside the library, such as those of shared objects, do not matter here. The slash
      // after the library's path keeps out a neighbour whose name merely begins in the same way.
      if (!line.starts_with(library + "/") || line.ends_with("/lockfile.pid")) continue;
      for (const std::string_view companion : {"-wal", "-shm", "-journal"}) {
        // A companion counts as its database: "Library.cvdb-wal" is looked up as "Library.cvdb".
        if (line.ends_with(companion)) line.resize(line.size() - companion.size());
      }
      opened.insert(line);
      // The check goes one way: an opened file must be listed, while a listed file may stay
      // unopened.
      EXPECT_TRUE(std::ranges::count(listed, line) > 0) << line;
    }
    // With an empty log the loop above would check nothing and pass. A file that a load has to
    // open shows that the log was really written.
    EXPECT_TRUE(opened.contains(paths::append(library, "Database/DataModelVersion.plist")));
    if (library == everyFile) {
      // The same proof for the rarer files: had they not been opened, their presence in the list
      // would not have been put to the test.
      EXPECT_THAT(opened,
                  IsSupersetOf({secondVersionFile,
                                paths::append(library, "Database/ActiveWebPublishingAccounts.plist")}));
    }
  }
}

TEST_F(Command, DumpIsJsonOfEveryGroupAndObject) {
  const auto& project = library.addProject("Quote \" and Zoë");
  // The reference is used again after another picture is added, so addPhoto must not move the
  // versions that it has already handed out.
  auto& photo = library.addPhoto("Forum", project.uuid);
  // JSON has no way to write infinity, so the value must come out as null and leave the document
  // parseable.
  photo.columns.set("exifLatitude", std::numeric_limits<double>::infinity());
  // A hidden picture is left out of the objects and of its project unless --show-invisible is
  // given: one object in the first dump, two in the last.
  library.addPhoto("Hidden", project.uuid).isHidden = true;

  const Json dump = Json::parse(runOmbrel({"dump", writeLibrary()}).out);
  const Json& root = dump["root"];
  EXPECT_EQ(root["id"], "Corvel");
  EXPECT_EQ(root["type"], "OMCorvelRootGroupTypeIdentifier");
  EXPECT_EQ(root["parent"], nullptr);
  EXPECT_EQ(root["icon"], "Corvel");
  EXPECT_EQ(root["attributes"]["OMCorvelAlbumTypeKey"], 598);
  EXPECT_EQ(root["children"].front()["children"], Json::array());
  EXPECT_EQ(root["children"].front()["objects"], Json::array({photo.uuid}));
  EXPECT_EQ(root["children"].back()["name"], "Quote \" and Zoe\u0308");  // As the library stores it.
  EXPECT_EQ(dump["projects"], Json::array({project.uuid}));

  ASSERT_EQ(dump["objects"].size(), 1);
  const Json& object = dump["objects"][photo.uuid];
  EXPECT_EQ(object["type"], 2);
  EXPECT_EQ(object["thumbnail"], path + "/Thumbnails/" + *photo.miniThumbnailPath);
  EXPECT_EQ(object["attributes"]["OMMediaObjectResolutionKey"], Json::array({6000, 4000}));
  EXPECT_EQ(object["properties"]["projectDate"], photo.imageDate->seconds());
  // at() throws if the key is missing, so this tells a key that is present with null from one that
  // was dropped.
  EXPECT_EQ(object["properties"].at("OMCorvelLatitudeKey"), nullptr);

  EXPECT_EQ(Json::parse(runOmbrel({"dump", "--show-invisible", path}).out)["objects"].size(), 2);
}

TEST_F(Command, LoadPrintsTwentyPhasesAndLogsOnlyWhenAsked) {
  const CommandResult quiet = runOmbrel({"load", writeLibrary()});
  EXPECT_EQ(std::ranges::count(quiet.out, '\n'), 20);
  EXPECT_THAT(quiet.out, StartsWith("OMCorvelPlugin2012 loadAlbumDataXML time\t0.000000\n"));
  EXPECT_EQ(quiet.err, "");
  // The log goes to standard error, and so the phases on standard output stay readable by a
  // program. The library written above is loaded a second time.
  EXPECT_THAT(runOmbrel({"load", "--verbose", path}).err,
              HasSubstr("Completed to warm library file " + path));
}

TEST_F(Command, ThePreferenceFileNamesTheLibraryThatIsLeftOut) {
  library.addPhoto("Forum");
  // Moves the preferences into the test's folder, so that the user's own are neither read nor
  // overwritten. It has to be set before OMQuilloPrefsPath() is called, which must give the same
  // path here as in the command.
  const ScopedVariable configuration("XDG_CONFIG_HOME", folder.path());
  expectFailure(runOmbrel({"tree"}), OMQuilloPrefsPath(), "name no library");

  ASSERT_TRUE(files::createDirectories(folder / "ombrel"));
  // The preference holds an array of file URLs, and each points at CorvelData.xml inside a
  // library, not at the library's folder. The command has to find the library from that.
  const Value url = fileUrlForPath(writeLibrary() + "/CorvelData.xml");
  ASSERT_TRUE(writePropertyList(Dictionary{{OMQuilloPrefsCorvelKey, Array(1, url)}}, OMQuilloPrefsPath()));
  EXPECT_THAT(runOmbrel({"list", "allPhotosAlbum"}).out, HasSubstr("Forum"));
}

TEST_F(Command, EachFailureIsOneLineWithThePathAndTheReason) {
  // Writes a library of the given version into a folder of its own, named by one number: 110 and
  // 181 give "110181". Minor versions below 1000 cannot collide.
  const auto written = [&](int major, int minor) {
    sample::Library other(minor);
    other.majorVersion = major;
    std::string otherPath = folder / std::to_string(major * 1000 + minor);
    sample::write(other, otherPath);
    return otherPath;
  };
  // Nothing has been written at `path` yet, so this case must come before the call of
  // writeLibrary() further down.
  expectFailure(runOmbrel({"dump", path}), path, "no library there");
  // The lower bound is tried from both sides: 110.181 is refused and 110.182, two lines on, opens.
  // Above, 111.221 is refused.
  expectFailure(runOmbrel({"dump", written(110, 181)}), folder.path(), "version 110.181");
  expectFailure(runOmbrel({"load", written(111, 221)}), folder.path(), "version 111.221");
  EXPECT_EQ(runOmbrel({"tree", written(110, 182)}).status, 0);
  expectFailure(runOmbrel({"list", writeLibrary(), "nowhere"}), path, "no such group");

  // Overwrites the database with bytes that lack SQLite's header. It stays that way for the rest
  // of the test, which the permission case can bear, because it is refused before a database is
  // opened.
  ASSERT_TRUE(files::write(sample::databaseFile(path, "Library.cvdb"), bytesOf(std::string(5000, 'x'))));
  expectFailure(runOmbrel({"tree", path}), path, "does not open");

  // A folder on the way that cannot be entered hides whether a library is there. The system lets its
  // administrator in anywhere, so that one runs the command as nobody.
  const bool isAdministrator = ::geteuid() == 0;
  if (!isAdministrator) std::filesystem::permissions(folder.path(), std::filesystem::perms::none);
  // Changing the user and group ids leaves the supplementary groups in place, hence
  // --clear-groups. In this case the folder's permissions were not changed, so it relies on the
  // folder being closed to that user already.
  const CommandResult refused = runOmbrel(
      {"tree", path}, ".",
      isAdministrator ? Names{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}
                      : Names{});
  // Given back before anything is checked, so that the folder can be entered and cleared away
  // whatever the outcome.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
  expectFailure(refused, path, "Permission denied");

  // Wrong usage has a status of its own, apart from the 1 of a failure. `list` with only a library
  // is wrong, although `list` with only a group is allowed and takes the library from the
  // preferences.
  for (const Names& words : {Names{}, Names{"show", path}, Names{"list"}, Names{"list", path},
                             Names{"tree", "--what"}, Names{"tree", path, path}}) {
    EXPECT_EQ(runOmbrel(words).status, 2) << PrintToString(words);
  }
}

TEST_F(Command, AFileThatAnotherProgramKeepsLockedIsNamed) {
  library.addPhoto("Forum");
  writeLibrary();
  const struct {
    const char* command;
    const char* file;
  } kCases[] = {{"tree", "Library.cvdb"},
                {"list", "Properties.cvdb"},
                {"dump", "ImageProxies.cvdb"},
                {"load", "Faces.db"}};
  // Each command is paired with a database that it has to read, so a lock on that one file is
  // enough to stop it, and the message must name the file and not just the library.
  for (const auto& [command, file] : kCases) {
    Process writer("hold-lock", {sample::databaseFile(path, file)});
    // Waits until the other process reports that it holds the lock. Without this the command could
    // get to the file first and succeed.
    ASSERT_EQ(writer.nextLine(), "locked");
    Names words = {command, path};
    if (words.front() == "list") words.emplace_back("allPhotosAlbum");
    expectFailure(runOmbrel(words), sample::databaseFile(path, file), "locked");
  }
}

// Ids of versions and strings in both halves of SQLite's signed 64 bits, across the sign and at its ends, are
// shown as the same library with small positive ones is, in every group.
// Another program commits as the command reads the keywords' folders, in the load and in the fetch of a
// smart album: it takes the picture's keyword away, and with it the picture from the album, and puts it back,
// by turns, every time. What each command prints is whole, one of the two states, with rollback journals as
// with write-ahead logs: the picture has the keyword where the album shows it.
TEST_F(Command, WhatIsPrintedIsOneStateThoughAWriterCommitsDuringTheFetches) {
  auto& photo = library.addPhoto("a", library.addProject("Trip").uuid);
  const sample::Id rome = library.addKeyword("Rome").id;
  photo.keywordIds = {rome};
  const std::string roman =
      library.addSmartAlbum("Roman", sample::query(sample::kAll, {sample::withKeyword("Rome")})).uuid;
  writeLibrary();
  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libcommit-at-statement.so"));
  // The preloaded library commits when the command runs a statement that contains this text, so
  // the text has to match the command's own SQL. If that query is reworded, the commits no longer
  // happen and the test proves nothing.
  const ScopedVariable at("OMBREL_TEST_COMMIT_AT", "from LXKeyword where parentId in");
  const ScopedVariable into("OMBREL_TEST_COMMIT_INTO", sample::databaseFile(path, "Library.cvdb"));
  const std::string removal = "delete from LXKeywordForVersion";
  const std::string insertion =
      fmt::format("insert into LXKeywordForVersion (versionId, keywordId) values ({}, {})", photo.id, rome);
  const ScopedVariable commits("OMBREL_TEST_COMMIT_SQL", removal + "\n" + insertion);
  // Each command begins with the keyword on the picture.
  const auto withKeyword = [&] { sample::execute(path, "Library.cvdb", removal + ";" + insertion); };
  const ScopedVariable everyTime("OMBREL_TEST_COMMITS", "1000");
  for (const bool withLogs : {false, true}) {
    SCOPED_TRACE(withLogs ? "write-ahead logs" : "rollback journals");
    if (withLogs) {
      for (const char* file : {"Library.cvdb", "Properties.cvdb", "ImageProxies.cvdb", "Faces.db"}) {
        // The journal mode is kept in the database file itself, so it holds for the commands that
        // open it later. That is also why the pass with rollback journals comes first.
        sample::execute(path, file, "pragma journal_mode=wal");
      }
    }
    withKeyword();
    const CommandResult dump = runOmbrel({"dump", path});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const Json parsed = Json::parse(dump.out);
    const Json& keywords = parsed["objects"]["version-1"]["properties"]["OMMediaObjectKeywordsKey"];
    const auto& groups = parsed["root"]["children"];
    const auto album =
        std::find_if(groups.begin(), groups.end(), [&](const Json& group) { return group["id"] == roman; });
    ASSERT_NE(album, groups.end());
    // The project's name counts among the keywords of its pictures: "Rome" and "Trip" make two
    // while the stored keyword is there, and "Trip" alone remains once it is taken away. The smart
    // album must agree with whichever state the keywords show.
    if (keywords.size() == 2) {
      EXPECT_THAT(keywords, UnorderedElementsAre("Rome", "Trip"));
      EXPECT_THAT((*album)["objects"], ElementsAre("version-1"));
    } else {
      EXPECT_THAT(keywords, ElementsAre("Trip"));
      EXPECT_THAT((*album)["objects"], IsEmpty());
    }
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"tree", path}, {"list", path, roman}}) {
      withKeyword();
      const CommandResult result = runOmbrel(command);
      EXPECT_EQ(result.status, 0) << command.front() << ": " << result.err;
    }
  }
}

// Another program saves the accounts' list, as an application saves a file, during each read: the command
// reads again, and gives up after the third read as when the databases change.
TEST_F(Command, WhatIsPrintedIsOneStateOfEveryFileThatALoadReads) {
  library.addPhoto("a", library.addProject("Trip").uuid);
  library.webAccounts = Dictionary{};
  writeLibrary();
  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libcommit-at-statement.so"));
  const ScopedVariable at("OMBREL_TEST_COMMIT_AT", " from LXMaster");
  const ScopedVariable save("OMBREL_TEST_COMMIT_SQL",
                            "save\t" + path + "/Database/ActiveWebPublishingAccounts.plist");
  {
    // No number of commits is set yet, and the file is saved once: the first read is spoilt, and a
    // later one finds the library at rest.
    const CommandResult once = runOmbrel({"tree", path});
    EXPECT_EQ(once.status, 0) << once.err;
    EXPECT_THAT(once.out, HasSubstr("Trip (1)"));
  }
  // From here on each read is disturbed, so reading again cannot help and the command has to give
  // up.
  const ScopedVariable everyTime("OMBREL_TEST_COMMITS", "1000");
  expectFailure(runOmbrel({"tree", path}), path, "the library changed during each of 3 reads");
}

// The library's path is a link, which another program points at another library during the load's read of
// the catalogue, or at another library and back before the scan of the versions, whose scans open the files
// by the path again. Each command prints one library, whole, with the paths through the link.
TEST_F(Command, WhatIsPrintedIsOneLibraryThoughTheLinkToItIsSwitched) {
  const std::string trip = library.addProject("Trip").uuid;
  library.addPhoto("a", trip);
  const std::string a = folder / "A.cvlibrary";
  const std::string b = folder / "B.cvlibrary";
  sample::write(library, a);
  library.addPhoto("b", trip);
  sample::write(library, b);
  // Makes the two libraries differ in their names as well as in their number of pictures, so that
  // a mixture of both would match neither expected output.
  sample::execute(b, "Library.cvdb", "update LXVersion set name = 'renamed'");
  std::map<std::pair<std::string, std::string>, std::string> printed;  // By command and library.
  for (const std::string& target : {a, b}) {
    // The expected outputs are taken at rest and through the same link, so that the paths in them
    // equal those of the later runs. The link is removed after each target because create_symlink
    // fails where something already exists.
    std::filesystem::create_symlink(target, path);
    for (const char* command : {"tree", "dump"}) printed[{command, target}] = runOmbrel({command, path}).out;
    std::filesystem::remove(path);
  }
  const std::string dumpOfB = printed[{"dump", b}];
  ASSERT_THAT(dumpOfB, HasSubstr("renamed"));

  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libcommit-at-statement.so"));
  const ScopedVariable twice("OMBREL_TEST_COMMITS", "2");
  const struct {
    const char* statements;
    std::string switches;
    std::string shown;
  } kCases[] = {{" from LXMaster", "ln\t" + b + "\t" + path, b},
                {" from LXMaster\nselect modelId, uuid, name, fileName, stackUuid,",
                 "ln\t" + b + "\t" + path + "\nln\t" + a + "\t" + path, a}};
  for (const auto& [statements, switches, shown] : kCases) {
    const ScopedVariable at("OMBREL_TEST_COMMIT_AT", statements);
    const ScopedVariable relinks("OMBREL_TEST_COMMIT_SQL", switches);
    for (const char* command : {"tree", "dump"}) {
      SCOPED_TRACE(fmt::format("{} at {}", command, statements));
      // The run before may have left the link at B, so each command starts again from A.
      std::filesystem::remove(path);
      std::filesystem::create_symlink(a, path);
      const CommandResult result = runOmbrel({command, path});
      EXPECT_EQ(result.status, 0) << result.err;
      const std::string expected = printed[{command, shown}];
      EXPECT_EQ(result.out, expected);
      EXPECT_EQ(std::filesystem::read_symlink(path), shown) << "the link was not switched";
    }
  }
}

TEST_F(Command, IdsAnywhereInSixtyFourBitsShowAsSmallPositiveOnesDo) {
  // The ids lie around the places where a narrower or signed reading would go wrong: the first
  // that needs more than 32 bits, the largest positive one for SQLite (kTop - 1), the most
  // negative one (kTop), and those just below and at -1.
  constexpr sample::Id kHigh = sample::Id(1) << 32;
  constexpr sample::Id kTop = sample::Id(1) << 63;  // -2^63 to SQLite
  constexpr sample::Id kLast = ~sample::Id(0);      // -1
  const std::vector<sample::Id> oddIds = {0,        1,    2,        3,         kHigh,     kHigh + 1,
                                          kTop - 1, kTop, kTop + 1, kLast - 2, kLast - 1, kLast};
  const std::pair<std::string, Dictionary> kSmartAlbums[] = {
      {"Headline contains zebra", sample::criterion(10, 23, "Headline", "zebra")},
      {"Headline is zebra crossing 7", sample::criterion(10, 25, "Headline", "zebra crossing 7")},
      {"Headline does not contain crossing 1", sample::criterion(10, 24, "Headline", "crossing 1")},
      {"Any text contains zebra", sample::containingText("zebra")},
      {"A face name contains ann", sample::criterion(40, 23, "", "ann")},
      {"A face name is Ann Lee", sample::criterion(40, 25, "", "Ann Lee")}};
  // Writes the same library with the ids that `idOf` gives by index, and returns its dump. Apart
  // from the ids, nothing depends on the arguments, so two results can be compared whole.
  const auto written = [&](const std::function<sample::Id(std::size_t)>& idOf, sample::Id firstStringId) {
    sample::Library records;
    records.firstStringId = firstStringId;
    const std::string zoo = records.addProject("Zoo").uuid;
    const std::string barn = records.addProject("Barn").uuid;
    const sample::Person& ann = records.addPerson("Ann Lee");
    for (std::size_t index = 0; index < oddIds.size(); ++index) {
      sample::Version& photo = records.addPhoto(fmt::format("photo {}", index), index % 3 == 0 ? barn : zoo);
      photo.iptc.set("Headline", fmt::format("zebra crossing {}", index));
      if (index % 2 == 0) photo.faces.push_back({.faceKey = ann.faceKey});
    }
    std::vector<sample::Id> inAlbum;
    for (std::size_t index = 0; index < oddIds.size(); ++index) {
      // The ids are replaced before the album is made, since the album refers to its pictures by
      // id.
      records.versions[index].id = idOf(index);
      if (index % 4 != 1) inAlbum.push_back(idOf(index));
    }
    records.addAlbum("Some", inAlbum);
    for (const auto& [name, criterion] : kSmartAlbums) {
      const Value query = sample::query(sample::kAny, {criterion});
      records.addSmartAlbum(name, query);
      records.addSmartAlbum(name + " in Zoo", query, zoo).queryFolderUuid = zoo;
    }
    // Both libraries are written to the same path, so that the paths in the two dumps are equal.
    // Nothing of the first may remain when the second is written.
    std::filesystem::remove_all(path);
    sample::write(records, path);
    const CommandResult dump = runOmbrel({"dump", path});
    EXPECT_EQ(dump.status, 0) << dump.err;
    return Json::parse(dump.out);
  };
  // As a signed number, ~999'999 is -1,000,000, so the string ids begin in the negative half.
  Json odd = written([&](std::size_t index) { return oddIds[index]; }, ~sample::Id(999'999));
  Json plain = written([](std::size_t index) { return index + 1; }, 1);
  // Objects show their ids as SQLite stores them, and nothing else of them.
  for (std::size_t index = 0; index < oddIds.size(); ++index) {
    const std::string uuid = fmt::format("version-{}", index + 1);
    EXPECT_EQ(odd["objects"][uuid]["properties"]["modelId"], static_cast<std::int64_t>(oddIds[index]));
    // Once modelId is checked it is erased from both dumps, as it is the one value that may
    // differ. The comparison of the whole dumps at the end depends on this.
    for (Json* dump : {&odd, &plain}) (*dump)["objects"][uuid]["properties"].erase("modelId");
  }

  // The size of each group, by its name.
  std::map<std::string, std::size_t> sizes;
  std::map<std::string, std::size_t> oddSizes;
  // A std::function, because the lambda calls itself by name for the children. A later group with
  // the same name would overwrite an earlier one's size.
  const std::function<void(const Json&, std::map<std::string, std::size_t>&)> visit = [&](const Json& group,
                                                                                          auto& into) {
    into[group["name"].get<std::string>()] = group["objects"].size();
    for (const Json& child : group["children"]) visit(child, into);
  };
  visit(plain["root"], sizes);
  visit(odd["root"], oddSizes);
  EXPECT_EQ(oddSizes, sizes);
  // Fixed numbers catch a fault that both libraries share, which comparing them would not. Zoo has
  // the 8 of 12 indexes not divisible by 3. "crossing 1" also occurs in 10 and 11, so 12 - 3 = 9
  // lack it, of which 2, 4, 5, 7 and 8 are in Zoo. Faces are on the 6 even indexes, and 2, 4, 8
  // and 10 of those are in Zoo.
  const std::pair<std::string, std::size_t> kSizes[] = {{"Zoo", 8},
                                                        {"Some", 9},
                                                        {"Headline contains zebra", 12},
                                                        {"Headline is zebra crossing 7", 1},
                                                        {"Headline does not contain crossing 1", 9},
                                                        {"Any text contains zebra", 12},
                                                        {"A face name contains ann", 6},
                                                        {"A face name is Ann Lee", 6},
                                                        {"Headline contains zebra in Zoo", 8},
                                                        {"Headline is zebra crossing 7 in Zoo", 1},
                                                        {"Headline does not contain crossing 1 in Zoo", 5},
                                                        {"Any text contains zebra in Zoo", 8},
                                                        {"A face name contains ann in Zoo", 4},
                                                        {"A face name is Ann Lee in Zoo", 4}};
  for (const auto& [name, size] : kSizes) EXPECT_EQ(sizes[name], size) << name;
  EXPECT_EQ(odd, plain);
}

TEST_F(Command, BrowsingEverythingChangesNoByte) {
  library = sample::demoLibrary();
  sample::writeMediaFiles(library, writeLibrary());
  // Taken after the library and its media files are written, so that only the command's own doings
  // can make a difference.
  const auto before = contentsOfTree(path);
  EXPECT_EQ(runOmbrel({"dump", "--media-library-mode", "--show-invisible", "--tidefeed", library.databaseUuid,
                       path})
                .status,
            0);
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the contents of both trees on a
  // mismatch.
  EXPECT_TRUE(contentsOfTree(path) == before);
}

}  // namespace
}  // namespace ombrel::test
