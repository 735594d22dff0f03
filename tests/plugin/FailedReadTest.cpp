#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <sys/stat.h>

#include "platform/files/Files.h"
#include "platform/values/PropertyList.h"
#include "sample/Generate.h"
#include "support/Environment.h"
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

using namespace testing;

// A read of the load whose result would be shown either succeeds, or the load fails with one line that names
// what could not be read; what the library may do without is done without.
class FailedRead : public Browsing {
 protected:
  FailedRead() { library = sample::demoLibrary(); }

  // A fresh copy of the demo library, written once.
  const std::string& freshLibrary() {
    if (!files::exists(_intact.path() + "/Database")) sample::write(library, _intact.path());
    std::filesystem::remove_all(path);
    std::filesystem::copy(_intact.path(), path, std::filesystem::copy_options::recursive);
    return path;
  }

  static void expectOneLine(const CommandResult& result, const std::string& text) {
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr(text));
    EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
  }

  static void skipUnlessModesHold(const CommandResult& result) {
    if (result.status == 126) GTEST_SKIP() << "the system does not let a program give up reading any file";
  }

  const std::string& databaseFile(const char* name) {
    _file = sample::databaseFile(path, name);
    return _file;
  }

 private:
  const TempDir _intact;
  std::string _file;
};

// Each of these scans or reads of a load once answered with fewer objects, or none, and no word of why.
TEST_F(FailedRead, ATableThatCannotBeReadFailsTheLoadWithTheFileAndTheTable) {
  const struct {
    const char* file;
    const char* sql;
    const char* named;
  } kCases[] = {
      {"Library.cvdb", "alter table LXVersion rename column processedHeight to gone",
       "LXVersion cannot be read: no such column: processedHeight"},
      {"Library.cvdb", "alter table LXMaster rename column imagePath to gone",
       "LXMaster cannot be read: no such column: imagePath"},
      {"ImageProxies.cvdb", "alter table LXImageProxyState rename column fullSizePreviewPath to gone",
       "LXImageProxyState cannot be read: no such column: fullSizePreviewPath"},
      {"ImageProxies.cvdb",
       "drop table LXImageProxyState_RidIndexes;"
       "alter table LXImageProxyState rename column fullSizePreviewUpToDate to gone",
       "LXImageProxyState cannot be read"},
      {"Properties.cvdb", "alter table LXPlace rename column defaultName to gone", "LXPlace cannot be read"},
      {"Properties.cvdb", "alter table LXPlaceName rename column description to gone",
       "LXPlaceName with LXPlace cannot be read"},
      {"Properties.cvdb", "alter table LXIptcProperty rename column stringId to gone",
       "LXIptcProperty with LXUniqueString cannot be read"},
      {"Library.cvdb", "alter table LXKeyword rename column name to gone", "LXKeyword cannot be read"},
      {"Library.cvdb", "alter table LXNote rename column note to gone", "LXNote cannot be read"},
      {"Library.cvdb", "alter table LXFolder rename column folderType to gone",
       "LXFolder cannot be read: no such column: folderType"},
      {"Library.cvdb", "alter table LXStackState rename column albumPick to gone",
       "LXStackState cannot be read"},
      {"Library.cvdb", "alter table LXPlaceForVersion rename column placeId to gone",
       "LXPlaceForVersion cannot be read"},
      {"Faces.db", "alter table LXFaceName rename column name to gone", "LXFaceName cannot be read"},
  };
  for (const auto& [file, sql, named] : kCases) {
    SCOPED_TRACE(sql);
    sample::execute(freshLibrary(), file, sql);
    expectOneLine(runOmbrel({"tree", "--media-library-mode", path}), databaseFile(file) + ": " + named);
  }

  // A table that much of the tree needs is named with its file, whichever part of the tree first met its
  // absence.
  sample::execute(freshLibrary(), "Library.cvdb", "drop table LXAlbum");
  const CommandResult withoutAlbums = runOmbrel({"tree", path});
  expectOneLine(withoutAlbums, databaseFile("Library.cvdb") + ": ");
  EXPECT_THAT(withoutAlbums.err, EndsWith(": no such table: LXAlbum\n"));

  // The host's load fails with the same line, and shows no library.
  sample::execute(freshLibrary(), "Properties.cvdb", "alter table LXPlace rename column defaultName to gone");
  EXPECT_EQ(load(), nullptr);
  EXPECT_EQ(plugin().loadFailure(),
            databaseFile("Properties.cvdb") + ": LXPlace cannot be read: no such column: defaultName");
}

// A statement of the tree, or of a group's fetch, that fails is named by its file, not the library's folder.
TEST_F(FailedRead, AStatementThatFailsIsNamedByItsFile) {
  freshLibrary();
  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
  const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", "step");
  const ScopedVariable readError("OMBREL_TEST_FAIL_SQLITE", "266");
  const struct {
    const char* statement;
    const char* file;
    const char* what;
  } kCases[] = {
      // The custom orders, first of the projects'.
      {"select modelId,containerUuid,purpose,objectUuid,orderNumber from LXCustomSortOrder", "Library.cvdb",
       ": the group tree could not be read: disk I/O error"},
      // A smart album's search of the places' names.
      {"select placeId from LXPlaceName where description like ?", "Properties.cvdb",
       ": the objects of album-"},
  };
  for (const auto& [statement, file, what] : kCases) {
    SCOPED_TRACE(statement);
    const ScopedVariable failing("OMBREL_TEST_FAIL_STATEMENT", statement);
    expectOneLine(runOmbrel({"tree", path}), databaseFile(file) + what);
  }
}

// Only a missing ImageProxies.cvdb goes without saying: without it the pictures have neither previews nor
// thumbnails. Faces.db may also be one that cannot be read as it is, which is logged.
TEST_F(FailedRead, AnOptionalFileIsDoneWithoutOnlyWhereItMayBe) {
  const auto missing = [&](const std::string& file) { std::filesystem::remove(file); };
  const auto garbage = [&](const std::string& file) {
    ASSERT_TRUE(files::write(file, bytesOf(std::string(8192, '\x5a'))));
  };
  const auto folderInItsPlace = [&](const std::string& file) {
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
  };
  const auto refused = [&](const std::string& file) { ::chmod(file.c_str(), 0); };

  freshLibrary();
  missing(databaseFile("Faces.db"));
  const CommandResult withoutFaces = runOmbrel({"tree", path});
  ASSERT_EQ(withoutFaces.status, 0) << withoutFaces.err;

  const struct {
    const char* file;
    std::function<void(const std::string&)> damage;
    const char* failure;  // Null where the file is done without.
  } kCases[] = {
      {"ImageProxies.cvdb", missing, nullptr},
      {"ImageProxies.cvdb", garbage, ": file is not a database"},
      {"ImageProxies.cvdb", folderInItsPlace, ": the file cannot be opened"},
      {"ImageProxies.cvdb", refused, ": the file cannot be opened: Permission denied"},
      {"Faces.db", garbage, nullptr},
      {"Faces.db", folderInItsPlace, nullptr},
      {"Faces.db", refused, nullptr},
  };
  for (const auto& [file, damage, failure] : kCases) {
    SCOPED_TRACE(testing::Message() << file << " " << (failure ? failure : "done without"));
    freshLibrary();
    damage(databaseFile(file));
    const CommandResult tree = runOmbrelHeldToFileModes({"tree", path});
    skipUnlessModesHold(tree);
    if (failure) {
      expectOneLine(tree, databaseFile(file) + failure);
    } else {
      EXPECT_EQ(tree.status, 0) << tree.err;
      EXPECT_EQ(tree.err, "");
    }
    if (!failure && std::string(file) == "Faces.db") {
      EXPECT_EQ(tree.out, withoutFaces.out);
      EXPECT_THAT(runOmbrelHeldToFileModes({"tree", "--verbose", path}).err,
                  HasSubstr("Doing without " + databaseFile(file) + ": "));
    }
  }
}

// The system's failure to look at a file, or to read it, is no absence of the file and no damage, whatever
// SQLite makes of it: the load ends with one line that names the file and the system's reason. Only a file
// that the system refuses for good, the faces, is done without. The failures are made below SQLite.
TEST_F(FailedRead, AFailedLookOrReadIsNeitherAMissingFileNorADamagedOne) {
  freshLibrary();
  const std::string accounts = path + "/Database/ActiveWebPublishingAccounts.plist";
  std::filesystem::rename(databaseFile("Faces.db"), path + "/Faces.db");
  const CommandResult withoutFaces = runOmbrel({"tree", path});
  ASSERT_EQ(withoutFaces.status, 0) << withoutFaces.err;
  std::filesystem::rename(path + "/Faces.db", databaseFile("Faces.db"));

  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
  const std::string kAll = "1000000";
  const struct {
    const char* at;
    const char* file;
    std::optional<std::string> statement;  // For a step: the failure is the first read of the file it makes.
    std::string nth;
    std::string times;
    const char* error;
    std::string line;  // Empty where the file is done without.
  } kCases[] = {
      // Each stat of the file: taken for a missing one (the library's pictures all gone, or "the file is
      // missing").
      {"stat",
       "ImageProxies.cvdb",
       {},
       "1",
       kAll,
       "EIO",
       databaseFile("ImageProxies.cvdb") + ": the file cannot be opened: Input/output error"},
      {"stat",
       "Library.cvdb",
       {},
       "1",
       kAll,
       "EIO",
       databaseFile("Library.cvdb") + ": the file cannot be opened: Input/output error"},
      {"stat",
       "Faces.db",
       {},
       "1",
       kAll,
       "ENOMEM",
       databaseFile("Faces.db") + ": the file cannot be opened: Cannot allocate memory"},
      {"stat",
       "ActiveWebPublishingAccounts.plist",
       {},
       "1",
       kAll,
       "EIO",
       accounts + ": the file cannot be read: Input/output error"},
      {"stat", "Faces.db", {}, "1", kAll, "EACCES", ""},
      // A read of the schema that fails, which SQLite calls damage.
      {"read",
       "Faces.db",
       {},
       "4",
       "1",
       "EIO",
       databaseFile("Faces.db") + ": the file cannot be read: Input/output error"},
      // A read of the data version that fails, taken for a change.
      {"step", "ImageProxies.cvdb", "pragma data_version", "6", "1", "EIO",
       databaseFile("ImageProxies.cvdb") + ": the file cannot be read: Input/output error"},
      {"step", "Properties.cvdb", "pragma data_version", "5", "1", "EIO",
       databaseFile("Properties.cvdb") + ": the file cannot be read: Input/output error"},
  };
  for (const auto& [at, file, statement, nth, times, error, line] : kCases) {
    SCOPED_TRACE(testing::Message() << at << " " << file << " " << nth << " " << error);
    const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", at);
    const ScopedVariable failedFile("OMBREL_TEST_FAIL_FILE", file);
    const ScopedVariable failedStatement("OMBREL_TEST_FAIL_STATEMENT", statement);
    const ScopedVariable first("OMBREL_TEST_FAIL_NTH", nth);
    const ScopedVariable count("OMBREL_TEST_FAIL_TIMES", times);
    const ScopedVariable failWith("OMBREL_TEST_FAIL_ERRNO", error);
    if (!line.empty()) {
      expectOneLine(runOmbrel({"tree", path}), line);
      continue;
    }
    const CommandResult tree = runOmbrel({"tree", "--verbose", path});
    EXPECT_EQ(tree.status, 0) << tree.err;
    EXPECT_EQ(tree.out, withoutFaces.out);
    EXPECT_THAT(tree.err, HasSubstr("Doing without " + databaseFile(file) + ": "));
  }
}

// Without the file no account is switched on, and their albums are not shown; with one that cannot be read
// it is not known which are. Only an album of a service that needs the file fails, and only its fetch: a
// library without one does not read the file.
TEST_F(FailedRead, AccountsThatCannotBeReadFailOnlyTheAlbumsThatNeedThem) {
  const std::string accounts = freshLibrary() + "/Database/ActiveWebPublishingAccounts.plist";
  ASSERT_TRUE(files::exists(accounts));
  EXPECT_THAT(runOmbrel({"tree", path}).out, HasSubstr("TVRPublishServiceNimbara_mira"));
  std::filesystem::remove(accounts);
  const CommandResult none = runOmbrel({"tree", path});
  EXPECT_EQ(none.status, 0);
  EXPECT_THAT(none.out, Not(HasSubstr("TVRPublishServiceNimbara_mira")));

  const struct {
    const char* name;
    std::function<void()> damage;
  } kCases[] = {
      {"refused", [&] { ::chmod(accounts.c_str(), 0); }},
      {"a folder",
       [&] {
         std::filesystem::remove(accounts);
         std::filesystem::create_directory(accounts);
       }},
      {"empty", [&] { ASSERT_TRUE(files::write(accounts, {})); }},
      {"no property list",
       [&] { ASSERT_TRUE(files::write(accounts, bytesOf(std::string("<plist><dict>")))); }},
      {"no dictionary",
       [&] {
         ASSERT_TRUE(writePropertyList(Array{1, 2}, accounts));
       }},
  };
  const std::string unpublish = "update LXAlbum set serviceName = null where serviceName is not null";
  for (const auto& [name, damage] : kCases) {
    SCOPED_TRACE(name);
    freshLibrary();
    damage();
    const CommandResult tree = runOmbrelHeldToFileModes({"tree", path});
    skipUnlessModesHold(tree);
    expectOneLine(tree, accounts + ": the file cannot be read");

    sample::execute(path, "Library.cvdb", unpublish);
    const CommandResult unpublished = runOmbrelHeldToFileModes({"tree", path});
    EXPECT_EQ(unpublished.status, 0) << unpublished.err;
    EXPECT_THAT(unpublished.out, HasSubstr("\n  Sunsets (2)  album-22\n"));
  }

  // The host shows the rest of the library, and the album whose account is not known fails its fetch.
  freshLibrary();
  ASSERT_TRUE(files::write(accounts, {}));
  ASSERT_NE(load(), nullptr) << plugin().loadFailure();
  EXPECT_EQ(plugin().loadFailure(), "");
  EXPECT_THAT(namesIn("allPhotosAlbum"), SizeIs(42));
  const OMMediaGroupRef album = group("TVRPublishServiceNimbara_mira")->childGroups().at(0);
  EXPECT_THAT(album->mediaObjects(), IsEmpty());
  EXPECT_FALSE(album->isLoaded());
  EXPECT_THAT(album->mediaObjectsProvider()->fetchFailure(),
              StartsWith(accounts + ": the file cannot be read"));
}

// A library may lack the face tables, and then has no faces, and a search of any text finds none of them; a
// face table that is there and cannot be read still fails the load (above).
TEST_F(FailedRead, ALibraryWithoutAFaceTableHasNoFaces) {
  const std::string byText =
      library
          .addSmartAlbum("By text",
                         sample::query(sample::kAny, {sample::containingText(library.versions[3].name)}))
          .uuid;
  freshLibrary();
  const Names found = namesIn(byText);
  ASSERT_THAT(found, Not(IsEmpty()));
  const struct {
    const char* file;
    const char* sql;
    bool hasPeople;  // whom the pictures' own lists of faces name
  } kCases[] = {
      {"Faces.db", "drop table LXFaceName", false},
      {"Faces.db", "drop table LXDetectedFace", true},
      {"Library.cvdb", "drop table LXVersionFaceContent", false},
  };
  for (const auto& [file, sql, hasPeople] : kCases) {
    SCOPED_TRACE(sql);
    sample::execute(freshLibrary(), file, sql);
    host = std::make_unique<OMPluginManager>();
    ASSERT_NE(load(), nullptr) << plugin().loadFailure();
    EXPECT_EQ(plugin().loadFailure(), "");
    EXPECT_EQ(namesIn(byText), found);
    EXPECT_EQ(group(byText)->mediaObjectsProvider()->fetchFailure(), "");
    if (hasPeople) continue;
    EXPECT_THAT(group("peopleAlbum")->childGroups(), IsEmpty());
    EXPECT_THAT(namesIn("peopleAlbum"), IsEmpty());
    EXPECT_THAT(namesIn("allPhotosAlbum"), SizeIs(42));
    EXPECT_THAT(
        object(library.versions.front(), "allPhotosAlbum")->attributes()[OMCorvelFacesAttributeKey].isNull(),
        IsTrue());
  }
}

// A library whose uuid could not be read is no library that keeps none: such a one is given a new uuid, to
// which no stream is attached, but this one's streams may be attached to its own. The uuid is the admin
// data's, or where that keeps none the version file's.
TEST_F(FailedRead, AUuidThatCouldNotBeReadIsNoMissingOne) {
  library.addPhoto("streamed", sample::kStreamFolder);
  using Settings = std::vector<std::pair<const char*, const char*>>;
  const struct {
    const char* name;
    std::function<void()> prepare;
    Settings failure;
  } kCases[] = {
      {"the admin data's",
       [&] { removeUuidFromVersionFile(path + "/Database/DataModelVersion.plist"); },
       // Its second run reads the uuid.
       {{"OMBREL_TEST_FAIL_AT", "step"},
        {"OMBREL_TEST_FAIL_STATEMENT", "from LXAdminData where propertyName"},
        {"OMBREL_TEST_FAIL_NTH", "2"},
        {"OMBREL_TEST_FAIL_SQLITE", "266"}}},
      {"the version file's",
       [&] {
         sample::execute(path, "Library.cvdb", "delete from LXAdminData where propertyName = 'databaseUuid'");
       },
       // Its first two reads are the load's look at the library's version; the third is the uuid's.
       {{"OMBREL_TEST_FAIL_AT", "read"},
        {"OMBREL_TEST_FAIL_FILE", "DataModelVersion.plist"},
        {"OMBREL_TEST_FAIL_NTH", "3"}}},
  };
  const std::vector<std::string> tree{"tree", path, "--tidefeed", library.databaseUuid};
  for (const auto& [name, prepare, failure] : kCases) {
    SCOPED_TRACE(name);
    freshLibrary();
    prepare();
    const CommandResult intact = runOmbrel(tree);
    ASSERT_EQ(intact.status, 0) << intact.err;
    EXPECT_THAT(intact.out, HasSubstr("LXTidefeedFolder"));

    const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
    std::vector<std::unique_ptr<ScopedVariable>> settings;
    for (const auto& [variable, value] : failure) {
      settings.push_back(std::make_unique<ScopedVariable>(variable, value));
    }
    expectOneLine(runOmbrel(tree), path + ": the library's uuid cannot be read");
  }
}

// A read of the version file that failed for what may pass says so, and is tried again, rather than take the
// library for gone.
TEST_F(FailedRead, AVersionFileThatCouldNotBeReadForNowIsNoMissingLibrary) {
  freshLibrary();
  const std::string versionFile = path + "/Database/DataModelVersion.plist";
  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
  const ScopedVariable file("OMBREL_TEST_FAIL_FILE", "DataModelVersion.plist");
  const struct {
    const char* at;
    const char* error;
    const char* reason;
  } kCases[] = {
      {"open", "EMFILE", "Too many open files"},
      {"open", "EIO", "Input/output error"},
      {"read", "EIO", "Input/output error"},
      {"read", "ENOMEM", "Cannot allocate memory"},
  };
  for (const auto& [at, error, reason] : kCases) {
    SCOPED_TRACE(testing::Message() << at << " " << error);
    const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", at);
    const ScopedVariable failWith("OMBREL_TEST_FAIL_ERRNO", error);
    expectOneLine(runOmbrel({"tree", path}), versionFile + ": the file cannot be read: " + reason);
  }
}

// An older library keeps its faces' rectangles in a file of their own. One that could not be read for now
// fails the load, which is tried again; one that the system refuses for good is done without, and logged.
TEST_F(FailedRead, AFileOfFaceRectanglesIsDoneWithoutOnlyWhenItIsRefusedForGood) {
  library.minorVersion = 220;
  freshLibrary();
  const std::string rectangles = path + "/CorvelData.xml";
  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
  const ScopedVariable file("OMBREL_TEST_FAIL_FILE", "CorvelData.xml");
  const std::vector<std::string> dump = {"dump", "--media-library-mode", "--verbose", path};
  // Every look at it (stat) fails, which would otherwise pass for a missing file.
  const ScopedVariable times("OMBREL_TEST_FAIL_TIMES", "1000000");
  const struct {
    const char* at;
    const char* error;
    const char* reason;
  } kCases[] = {
      {"open", "EIO", "Input/output error"},
      {"read", "EIO", "Input/output error"},
      {"open", "EMFILE", "Too many open files"},
      {"stat", "EIO", "Input/output error"},
  };
  for (const auto& [at, error, reason] : kCases) {
    SCOPED_TRACE(testing::Message() << at << " " << error);
    const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", at);
    const ScopedVariable failWith("OMBREL_TEST_FAIL_ERRNO", error);
    const CommandResult result = runOmbrel(dump);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, EndsWith(fmt::format("{}: the file cannot be read: {}\n", rectangles, reason)));
  }
  for (const char* at : {"open", "stat"}) {
    SCOPED_TRACE(at);
    const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", at);
    const ScopedVariable failWith("OMBREL_TEST_FAIL_ERRNO", "EACCES");
    const CommandResult refused = runOmbrel(dump);
    EXPECT_EQ(refused.status, 0) << refused.err;
    EXPECT_THAT(refused.err, HasSubstr(rectangles + ": the file cannot be read: Permission denied"));
  }
}

// The words of the plug-in's own table are not the library's: without them the groups go by their keys, and
// the next load reads the table again.
TEST_F(FailedRead, AStringTableThatCannotBeReadLeavesTheKeysForThisLoad) {
  OMMediaManager& corvel = pluginThatHasNeverLoaded();
  const std::string table = folder / "Corvel.bundle/Resources/en/Localizable.plist";
  const std::string kept = folder / "Localizable.plist";
  std::filesystem::rename(table, kept);
  std::filesystem::create_directory(table);

  const CapturedLog log;
  corvel.loadData();
  ASSERT_NE(corvel.waitUntilLoaded(), nullptr) << corvel.loadFailure();
  EXPECT_EQ(corvel.loadFailure(), "");
  EXPECT_THAT(namesOf(corvel.rootMediaGroup()->childGroups()), Contains("allPlacedPhotosAlbum"));
  EXPECT_THAT(log.lines(), Contains(HasSubstr(table + ": the file cannot be read")));

  std::filesystem::remove(table);
  std::filesystem::rename(kept, table);
  corvel.loadData();
  ASSERT_NE(corvel.waitUntilLoaded(), nullptr);
  EXPECT_THAT(namesOf(corvel.rootMediaGroup()->childGroups()), Contains("Places"));
}

// A table that could not be read once is not read again during that load, so the names are all keys or all
// texts.
TEST_F(FailedRead, AStringTableThatFailedOnceGivesKeysForTheWholeLoad) {
  const CommandResult intact = runOmbrel({"tree", writeLibrary()});
  ASSERT_THAT(intact.out, HasSubstr("\n  Projects ("));
  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
  const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", "open");
  const ScopedVariable file("OMBREL_TEST_FAIL_FILE", "Corvel.bundle/Resources/en/Localizable.plist");
  const CommandResult tree = runOmbrel({"tree", path});
  ASSERT_EQ(tree.status, 0) << tree.err;
  EXPECT_THAT(tree.out, StartsWith("corvelApplicationName ("));
  EXPECT_THAT(tree.out, HasSubstr("\n  EventsContainer ("));
  EXPECT_THAT(tree.out, Not(HasSubstr("\n  Projects (")));
}

// A statement of a thread of the load that fails for want of memory, the first to fail on that thread, fails
// the load with its one line: the thread then has no memory to register a destructor with, which the system
// answers with an abort, so that noting the failure must need none.
TEST_F(FailedRead, MemoryThatRunsOutOnAThreadOfTheLoadFailsTheLoadWithItsLine) {
  freshLibrary();
  const ScopedVariable preload("LD_PRELOAD", buildPath("lib/libfail-at.so"));
  const ScopedVariable failAt("OMBREL_TEST_FAIL_AT", "memory");
  const ScopedVariable noMemory("OMBREL_TEST_FAIL_SQLITE", "3082");  // SQLITE_IOERR_NOMEM
  const struct {
    const char* statement;
    const char* file;
    const char* table;
  } kCases[] = {
      {"from LXNote", "Library.cvdb", "LXNote"},      // the captions, beside the catalogue
      {"from LXFaceName", "Faces.db", "LXFaceName"},  // the faces, beside the tree
  };
  for (const auto& [statement, file, table] : kCases) {
    SCOPED_TRACE(statement);
    const ScopedVariable failedStatement("OMBREL_TEST_FAIL_STATEMENT", statement);
    for (const char* command : {"tree", "dump"}) {
      expectOneLine(runOmbrel({command, path}),
                    fmt::format("{}: {} cannot be read: out of memory", databaseFile(file), table));
    }
  }
}

}  // namespace
}  // namespace ombrel::test
