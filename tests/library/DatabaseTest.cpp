/*
 * Writes sample libraries to disk and checks how LXDatabase lays out their paths, opens and closes
 * them, answers from its caches and probes them without opening. A typical test builds records,
 * writes them, changes the files by SQL or plain writes, and then opens the library to see its
 * answers or the failure it states. OpenLibrary writes and opens in one step where the files need
 * no change. Several tests compare the files from before an open with those after the close, which
 * must come last for the comparison to count. The probes at the end work on bare directories too.
 */
#include <atomic>
#include <filesystem>
#include <latch>
#include <memory>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <unistd.h>

#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Note/LXNote.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Search/LXSearchPropertyEntity.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "platform/Exception.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/Files.h"
#include "platform/values/PropertyList.h"
#include "sqlaccess/containers/ids/QdLockedRidList.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"
#include "sqlaccess/table/ReadWatch.h"
#include "sqlaccess/utilities/QdFSReservation.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"
#include "support/StatementHook.h"
#include "support/TakenNames.h"

namespace ombrel::CV2012 {
namespace {

using test::OpenLibrary;
using test::WrittenLibrary;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pointee;

// Version 1 is "Kept" and version 2 is "Trashed"; the tests below count on these ids.
sample::Library twoPhotos(int minorVersion = 221) {
  sample::Library records(minorVersion);
  const std::string project = records.addProject("Trip").uuid;
  records.addProjectNote(project, "By the sea");
  records.addPhoto("Kept", project);
  records.addPhoto("Trashed", project).isInTrash = true;
  records.addPerson("Ada");
  return records;
}

// ASSERT_TRUE needs a function that returns void, and its failure ends this helper, not the test
// that called it.
void overwrite(const std::string& path, std::string_view contents) {
  ASSERT_TRUE(files::write(path, bytesOf(contents)));
}

// Without the header SQLite looks for, this is no database, whereas SQLite takes an empty file for
// a database with no tables.
const std::string kGarbage(4096, 'x');

// The paths are the library's own with names appended: no tilde expanded, nothing looked up.
TEST(LibraryLayout, AppendsFixedNamesToThePathAsGiven) {
  using Accessor = const std::string& (LXLibraryLayout::*)() const;
  // Each accessor is paired with what it appends to the library's path; an empty text means the
  // path itself.
  const std::pair<Accessor, const char*> cases[] = {
      {&LXLibraryLayout::libraryPath, ""},
      {&LXLibraryLayout::databaseFilesDirectoryPath, "/Database/cvdb"},
      {&LXLibraryLayout::mastersDirectoryPath, "/Masters"},
      {&LXLibraryLayout::thumbnailsDirectoryPath, "/Thumbnails"},
      {&LXLibraryLayout::previewsDirectoryPath, "/Previews"},
      {&LXLibraryLayout::attachmentsDirectoryPath, "/Attachments"},
      {&LXLibraryLayout::masksDirectoryPath, "/Masks"},
      {&LXLibraryLayout::pluginsDirectoryPath, "/Plugins"},
      {&LXLibraryLayout::albumsDirectoryPath, "/Database/Albums"},
      {&LXLibraryLayout::foldersDirectoryPath, "/Database/Folders"},
      {&LXLibraryLayout::versionsDirectoryPath, "/Database/Versions"},
      {&LXLibraryLayout::vaultsDirectoryPath, "/Database/Vaults"},
      {&LXLibraryLayout::placesDirectoryPath, "/Database/Places"},
      {&LXLibraryLayout::volumesDirectoryPath, "/Database/Volumes"},
      {&LXLibraryLayout::detectedFacesDirectoryPath, "/Database/Faces/Detected"},
      {&LXLibraryLayout::faceNamesDirectoryPath, "/Database/Faces/FaceNames"},
      {&LXLibraryLayout::faceExternalsDirectoryPath, "/Database/Faces/FaceExternals"},
      {&LXLibraryLayout::detectedFaceExternalsDirectoryPath, "/Database/Faces/DetectedExternals"},
  };
  for (const std::string given : {"~/Pictures/Home.cvlibrary/", "/a/../Home"}) {
    const LXDatabase library(given);
    // A final slash is dropped before a name is appended, so the first path gives
    // "~/Pictures/Home.cvlibrary/Masters", but libraryPath() returns it with the slash.
    const std::string root = given.ends_with('/') ? given.substr(0, given.size() - 1) : given;
    for (const auto& [accessor, relative] : cases) {
      EXPECT_EQ((library.*accessor)(), *relative ? root + relative : given) << relative;
    }
    EXPECT_EQ(library.databaseDirectoryPath(), root + "/Database");
    // From schema 120 on the database files have a directory of their own; up to 119 they lie
    // directly in Database.
    EXPECT_EQ(library.databaseFilesDirectoryPathForSchema(119), root + "/Database");
    EXPECT_EQ(library.databaseFilesDirectoryPathForSchema(120), root + "/Database/cvdb");
  }
}

// And with an ImageProxies.cvdb that is there and cannot be read, which would leave every picture out.
TEST(LibraryOpen, FailsAndSaysWhyWithoutARequiredFile) {
  // No value stands for a file that is not there, which differs from the last case, a file that is
  // there and empty.
  const std::pair<std::optional<std::string>, const char*> damages[] = {
      {std::nullopt, "missing"}, {kGarbage, "not a database"}, {"", "no tables"}};
  for (const std::string_view fileName : {"Library.cvdb", "Properties.cvdb", "ImageProxies.cvdb"}) {
    WrittenLibrary library(twoPhotos());
    const std::string file = library.file(fileName);
    for (const auto& [contents, reason] : damages) {
      if (!contents && fileName == "ImageProxies.cvdb") continue;
      std::filesystem::remove(file);
      if (contents) overwrite(file, *contents);

      const auto database = library.unopened();
      // This has to be an ASSERT, since the lines after it dereference the failure.
      ASSERT_FALSE(database->openDatabaseWithOptions(48)) << fileName << ": " << reason;
      EXPECT_EQ(database->openFailure()->path, file);
      EXPECT_THAT(database->openFailure()->reason, HasSubstr(reason));
      EXPECT_FALSE(database->isOpen());
      EXPECT_EQ(database->databaseManager(), nullptr);
      // A failed open leaves the file as it found it, and in particular creates none where there
      // was none.
      EXPECT_EQ(files::exists(file), contents.has_value());
    }
  }
}

TEST(LibraryOpen, RefusesAFileWithAComputedColumn) {
  WrittenLibrary library(twoPhotos());
  // The table still has a column called name, but its values are now worked out from the renamed
  // column whenever they are read: "Kept", four characters long, would read as eight zeros.
  library.execute("Library.cvdb",
                  "alter table LXVersion rename column name to storedName;"
                  "alter table LXVersion add name as (hex(zeroblob(length(storedName))))");
  const auto database = library.unopened();
  ASSERT_FALSE(database->openDatabaseWithOptions(48));
  EXPECT_THAT(database->openFailure()->reason, HasSubstr("computed columns"));
}

TEST(LibraryOpen, ChecksTheFileWhateverNamesItsTablesTake) {
  for (const auto taken : {test::NamesTaken::kByTables, test::NamesTaken::kByVirtualTables}) {
    WrittenLibrary library(twoPhotos());
    // The tables now have names that the check of the file may itself rely on. An unchanged
    // library still has to open with its two versions, and one with a computed column still has to
    // be refused.
    test::takeNamesOfModules(library, taken);
    {
      const auto database = library.open();
      EXPECT_EQ(LXVersion::countOfModelsFromDatabase_where(database.get(), {}), 2U);
      // The database is closed and released before the file is altered below.
      database->closeDatabase();
    }
    library.execute("Library.cvdb", "alter table LXVersion add shown as (name)");
    const auto database = library.unopened();
    ASSERT_FALSE(database->openDatabaseWithOptions(48));
    EXPECT_THAT(database->openFailure()->reason, HasSubstr("computed columns"));
  }
  // SQLite's own names are its own.
  const WrittenLibrary library(twoPhotos());
  for (const std::string name : {"sqlite_master", "sqlite_schema"}) {
    // SQLite reserves names that begin with "sqlite_", so no library can hold tables of its own
    // under these two.
    EXPECT_THROW(library.execute("Library.cvdb", "create table " + name + "(x)"), Exception) << name;
  }
}

// Faces.db may also be no database; ImageProxies.cvdb only be missing, as without it there are no previews.
TEST(LibraryOpen, DoesWithoutFacesAndImageProxies) {
  for (const bool isGarbage : {false, true}) {
    WrittenLibrary library(twoPhotos());
    // Both files go in both rounds; in the second, Faces.db comes back with contents that cannot
    // be read.
    for (const std::string& file : {library.file("Faces.db"), library.file("ImageProxies.cvdb")}) {
      std::filesystem::remove(file);
    }
    if (isGarbage) overwrite(library.file("Faces.db"), kGarbage);
    const auto database = library.open();

    // The library remembers that there was a faces file even when nothing could be read from it.
    EXPECT_EQ(database->hadFacesFile(), isGarbage);
    EXPECT_EQ(database->facesDatabaseManager(), nullptr);
    EXPECT_EQ(database->entityForTable("LXFaceName"), nullptr);
    EXPECT_TRUE(database->namedFaceKeysCache()->isEmpty());
    // The two files are done without in different ways: a faces table has no entity at all, while
    // the image proxy table has one that counts zero rows.
    ASSERT_NE(database->entityForTable("LXImageProxyState"), nullptr);
    EXPECT_EQ(database->entityForTable("LXImageProxyState")->countOfModelsWhere({}), 0U);
    EXPECT_EQ(LXVersion::countOfModelsFromDatabase_where(database.get(), {}), 2U);
  }
}

// The reader gives up its read, as a load does once the owner has committed, as a given statement begins: it
// stops what that statement has yet to do and every statement after it. Where a file is named, another
// connection takes its lock at that moment, which the next statement on it waits for. A stopped read tells
// nothing of the files: no file is done without, no stored index taken for one that cannot be read, no lock
// counted, nothing logged, and the open fails as for what passes.
TEST(LibraryOpen, AReadThatIsStoppedIsNoFailureOfTheFiles) {
  const struct {
    const char* file;
    const char* statement;
    const char* lockedFile;
  } kCases[] = {
      // Next comes the check of Faces.db, which the library can do without.
      {"ImageProxies.cvdb", "pragma_table_xinfo", nullptr},
      {"ImageProxies.cvdb", "pragma_table_xinfo", "Faces.db"},
      // The stored indexes, for which the rows can stand in.
      {"Library.cvdb", "_RidIndexes", nullptr},
      {"Library.cvdb", "_RidIndexes", "Library.cvdb"},
  };
  for (const auto& [file, statement, lockedFile] : kCases) {
    SCOPED_TRACE(fmt::format("{} at {}, {} locked", file, statement, lockedFile ? lockedFile : "none"));
    WrittenLibrary library(twoPhotos());
    sqlite3* other = nullptr;
    // This connection is separate from the library's own, so a lock it takes is met by the library
    // as if from elsewhere.
    ASSERT_EQ(sqlite3_open(library.file(lockedFile ? lockedFile : file).c_str(), &other), SQLITE_OK);
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    const test::CapturedLog log;
    {
      const test::StatementHook hook([&](std::string_view path, std::string_view sql) {
        // The hook acts once, at the first statement that contains the given text and runs on the
        // given file; after that the raised flag turns it away.
        if (*stop || !path.ends_with(file) || sql.find(statement) == std::string_view::npos) return;
        if (lockedFile) {
          // An exclusive transaction keeps other connections from reading the file, until this
          // connection is closed after the block.
          EXPECT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        *stop = true;
      });
      const auto database = library.unopened();
      database->setFixedRead({.stop = stop});
      ASSERT_FALSE(database->openDatabaseWithOptions(0));
      const auto& failure = *database->openFailure();
      EXPECT_THAT(failure.reason, HasSubstr("stopped"));
      // The failure counts as one that may pass and not as a lock, in the cases with a locked file
      // too.
      EXPECT_TRUE(failure.mayPass);
      EXPECT_FALSE(failure.isLocked);
    }
    EXPECT_TRUE(*stop) << "no such statement";
    sqlite3_close(other);
    EXPECT_THAT(log.lines(), IsEmpty());
  }
}

// One that the caller could do without counts as short all the same: what stopped it stops the whole read.
TEST(LibraryReads, AReadThatIsStoppedIsNotExcused) {
  WrittenLibrary library(twoPhotos());
  const auto stop = std::make_shared<std::atomic<bool>>(false);
  const auto database = library.unopened();
  database->setFixedRead({.stop = stop});
  ASSERT_TRUE(database->openDatabaseWithOptions(0));
  auto* properties = dynamic_cast<LXSearchPropertyEntity*>(database->entityForTable("LXIptcProperty"));
  ASSERT_NE(properties, nullptr);
  *stop = true;
  // The library was opened in full before the flag was raised, so the watch sees only the read
  // that is stopped.
  const ReadWatch reads;
  EXPECT_FALSE(properties->doneWithPropertyRidIndexUpgrade());
  EXPECT_FALSE(reads.complete());
}

TEST(LibraryOpen, TakesItsOptionsOnce) {
  WrittenLibrary library(twoPhotos());
  const auto plain = library.open(48);
  // Opening an open library again succeeds, but the new options are not taken: it stays at 48 and
  // does not become a vault.
  EXPECT_TRUE(plain->openDatabaseWithOptions(LXDatabase::kOpenAsVault));
  EXPECT_EQ(plain->options(), 48U);
  EXPECT_FALSE(plain->isVault());
  EXPECT_EQ(plain->uuid(), "sample-library");
  EXPECT_EQ(plain->testDatabaseAccess(), 0);

  const auto renamed = library.open(0x340);
  EXPECT_TRUE(renamed->isVault());
  // This open made up a uuid of 22 characters and kept the stored one as the previous uuid, so its
  // own is not a stored one.
  EXPECT_EQ(renamed->uuid().size(), 22U);
  EXPECT_EQ(renamed->previousUuid(), "sample-library");

  EXPECT_TRUE(plain->hasStoredUuid());
  EXPECT_FALSE(renamed->hasStoredUuid());

  // Without it in the admin data, the version file's uuid stands in; without that either, one is made up.
  library.execute("Library.cvdb", "delete from LXAdminData where propertyName='databaseUuid'");
  const auto fromVersionFile = library.open();
  EXPECT_EQ(fromVersionFile->uuid(), "sample-library");
  EXPECT_TRUE(fromVersionFile->hasStoredUuid());

  const std::string versionFile = library.path() + "/Database/DataModelVersion.plist";
  auto versions = readPropertyList(versionFile);
  // Both the file and the dictionary in it are checked first, as the next line dereferences them.
  ASSERT_TRUE(versions && versions->asDictionary());
  Dictionary withoutUuid = *versions->asDictionary();
  withoutUuid.erase("databaseUuid");
  ASSERT_TRUE(writePropertyList(Value(std::move(withoutUuid)), versionFile));
  const auto nameless = library.open();
  EXPECT_EQ(nameless->uuid().size(), 22U);
  // With nothing stored in either place there is also no earlier uuid to report.
  EXPECT_EQ(nameless->previousUuid(), std::nullopt);
  EXPECT_FALSE(nameless->hasStoredUuid());
}

// The stored indexes are used as they are, even when the photo application may not have saved them last.
TEST(LibraryOpen, CountsIdsAfreshAfterAnUncleanCloseAndStillTrustsTheStoredIndexes) {
  for (const bool closedClean : {true, false}) {
    sample::Library records = twoPhotos();
    records.addAdminValue("database", "closedClean", closedClean);
    // The stored next id is deliberately too low, as ids 1 and 2 are taken. After a clean close it
    // is used as it is; after an unclean one the rows are counted and give 3.
    records.addAdminValue("LXVersion", "nextModelId", 1);
    WrittenLibrary library(records);
    // The rows now say that nothing is in the trash while the stored index still lists version 2,
    // so an answer of 2 can only come from the index.
    library.execute("Library.cvdb", "update LXVersion set isInTrash=0");

    const auto database = library.open();
    EXPECT_THAT(database->versionIdsInTrash(), Pointee(QdRidList{2})) << closedClean;
    EXPECT_EQ(database->versionEntity()->nextModelId(), closedClean ? 1U : 3U) << closedClean;
  }
}

TEST(LibraryOpen, ExcludesThumbnailsFromBackupsUnlessTheyAreTheSiblings) {
  for (const bool isSiblings : {false, true}) {
    sample::Library records;
    records.addAdminValue("database", "isTavrinLibrary", isSiblings);
    WrittenLibrary library(records);
    const std::string thumbnails = library.path() + "/Thumbnails";
    ASSERT_TRUE(files::createDirectories(thumbnails));
    // This only finds out whether the file system can hold the mark; it is put on the library, not
    // on the thumbnails folder under test.
    if (!files::setExcludedFromBackup(library.path(), true)) GTEST_SKIP() << "no extended attributes here";

    EXPECT_EQ(library.open()->isTavrinLibrary(), isSiblings);
    // The mark outlasts the library opened in the line above. In the second round the library
    // folder is marked and the thumbnails still have to count as not excluded.
    EXPECT_EQ(LXDatabase::isExcludedFromStrataBackup(thumbnails), !isSiblings);
  }
}

TEST(LibraryOpen, ExcludesNoFolderThatThumbnailsOnlyLinksTo) {
  const test::TempDir documents;
  WrittenLibrary library(sample::Library{});
  std::filesystem::remove_all(library.path() + "/Thumbnails");
  // Thumbnails now leads to a folder outside the library, and opening must not follow the link and
  // mark that folder.
  std::filesystem::create_directory_symlink(documents.path(), library.path() + "/Thumbnails");
  library.open();
  EXPECT_FALSE(files::isExcludedFromBackup(documents.path()));
}

TEST(LibraryClose, LeavesEveryByteAsItWas) {
  sample::Library records = twoPhotos();
  // An unclean close, together with the new uuid asked for below, gives the library things it
  // could want to write down.
  records.addAdminValue("database", "closedClean", false);
  WrittenLibrary library(records);
  const auto before = test::contentsOfTree(library.path());

  const auto database = library.open(LXDatabase::kOpenWithNewUuid);
  // Every table is asked to load its models where it can and to delete row 1. The calls after the
  // loop change, repair and save further state, and none of it may reach the files.
  for (QdEntity* table : database->allEntities()) {
    if (table->modelClass() && table->canCreateModels()) table->modelsWhere({});
    table->async_deleteModelsWhere("modelId=?", {1});
  }
  database->ratingIndex()->dropVersionId(1);
  database->setRecentVersionIds({1});
  database->saveRecentVersionIds();
  database->repairIndexes();
  database->willSaveDatabase();
  database->closeDatabase();

  // The comparison comes after the close, so that anything written while closing would show. With
  // EXPECT_TRUE a difference does not print the contents of all files.
  EXPECT_TRUE(test::contentsOfTree(library.path()) == before);
}

TEST(LibraryClose, RemovesOnlyItsOwnLockFile) {
  WrittenLibrary library(twoPhotos());
  const std::string lockFile = library.path() + "/Database/lockfile.pid";
  // The lock file names its owner by process id, with the application's name on the next line.
  const std::string ours = std::to_string(::getpid()) + "\nTavrin";

  for (const std::string& contents : {std::string("1\nCorvel"), std::string(), ours}) {
    overwrite(lockFile, contents);
    // Closing a library that was not opened leaves the lock file alone, even when it names this
    // process.
    library.unopened()->closeDatabase();
    EXPECT_TRUE(files::exists(lockFile));
    library.open()->closeDatabase();
    // After an open and a close, the file is gone only if its contents were ours; one of process 1
    // or an empty one stays.
    EXPECT_EQ(files::exists(lockFile), contents != ours) << contents;
  }
}

TEST(LibraryClose, LetsQueuedWorkReadTheIndexesFirst) {
  const OpenLibrary library(twoPhotos());
  std::latch closing(1);
  std::uint64_t versionCount = 0;
  // This block waits at the latch, so that the one after it, which reads the index, can still be
  // queued when the closing starts.
  library->addBackgroundBlock([&] { closing.wait(); });
  library->addBackgroundBlock([&] { versionCount = library->ratingIndex()->allVersionIds()->count(); });

  // Both threads run this, so whichever call comes second must also return only when the indexes
  // are gone.
  const auto closeAndSeeItDone = [&] {
    library->closeDatabase();
    EXPECT_EQ(library->ratingIndex(), nullptr);
    EXPECT_EQ(library->keywordIndex(), nullptr);
    EXPECT_EQ(library->volumeCache(), nullptr);
    EXPECT_EQ(library->folderIdClosure(), nullptr);
    EXPECT_EQ(library->manualAlbumIdClosure(), nullptr);
  };
  {
    const std::jthread first(closeAndSeeItDone);
    const std::jthread second(closeAndSeeItDone);
    // The latch has to open inside this block: the threads are joined at its end, and a close that
    // waits for the queued work would not return before that.
    closing.count_down();
  }
  // The count is read after both threads have been joined. A count of 2 shows that the index was
  // still there for the queued work.
  EXPECT_EQ(versionCount, 2U);
  // A closed library cannot be opened again.
  EXPECT_FALSE(library->openDatabaseWithOptions(0));
}

TEST(LibraryClose, AModelOutlivesItsLibrary) {
  const WrittenLibrary library(twoPhotos());
  std::shared_ptr<LXNote> note;
  {
    const auto database = std::make_shared<LXDatabase>(library.path());
    ASSERT_TRUE(database->openDatabaseWithOptions(0));
    QdDatabase::setDefaultDatabase(database);
    // No database is passed, so the note comes from the default one set above.
    note = LXNote::anyModelWhere({});
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->lxDatabase(), database);
    // Neither closing an unopened library at the same path nor opening and closing another may
    // take the place of the default one.
    std::make_shared<LXDatabase>(library.path())->closeDatabase();
    const auto other = std::make_shared<LXDatabase>(library.path());
    ASSERT_TRUE(other->openDatabaseWithOptions(0));
    other->closeDatabase();
    EXPECT_EQ(LXDatabase::database(), database);
    database->closeDatabase();
  }
  EXPECT_EQ(LXDatabase::database(), nullptr);
  // The note keeps the values it has loaded, even though its library is closed and released.
  EXPECT_EQ(note->note(), "By the sea");
  // In place of null the note gets a database that stands for none, so calls made through it still
  // work and answer with nothing.
  EXPECT_EQ(note->lxDatabase(), LXDatabase::noDatabase());
  EXPECT_EQ(note->lxDatabase()->libraryFolder(), nullptr);
  EXPECT_EQ(note->attachedToModel(), nullptr);
  EXPECT_FALSE(note->hasNotes());
}

TEST(LibraryCaches, AnswerFromTheStoredRows) {
  sample::Library records = twoPhotos();
  records.addAdminValue("database", "recentVersionIds", sample::encodedIdSet({2, 5000}));
  const OpenLibrary library(records);

  EXPECT_THAT(library->versionIdsInTrash(), Pointee(QdRidList{2}));
  EXPECT_TRUE(library->hasTrash());
  EXPECT_EQ(library->namedFaceKeysCache()->copy(), QdRidList{records.persons[0].faceKey});
  EXPECT_EQ(library->availableMasterIds(), (QdRidList{1, 2}));
  // Version 5000 does not exist; the recent ids are returned as stored, without a check against
  // the rows.
  EXPECT_THAT(library->recentVersionIds(), Pointee(QdRidList{2, 5000}));
  EXPECT_NE(library->versionIdsForMasterId(), nullptr);
  EXPECT_EQ(library->thumbnailGroupObjectForGroup("a"), library->thumbnailGroupObjectForGroup("a"));
  EXPECT_NE(library->thumbnailGroupObjectForGroup("a"), library->thumbnailGroupObjectForGroup("b"));
}

TEST(LibraryCaches, TheRootFolderIsTheBuiltinOneOrElseAnyWithoutAParent) {
  sample::Library records;
  // This folder has no parent either, so the built-in one has to be preferred to it as long as
  // both exist.
  const std::string orphan = records.addFolder("Orphan", {}).uuid;
  WrittenLibrary library(records);
  EXPECT_EQ(library.open()->libraryFolder()->uuid(), "LibraryFolder");

  library.execute("Library.cvdb", "delete from LXFolder where uuid<>'" + orphan + "'");
  EXPECT_EQ(library.open()->libraryFolder()->uuid(), orphan);
}

TEST(LibraryTasks, RecountsWaitWhileTheyArePaused) {
  sample::Library records = twoPhotos();
  const std::string uuid = records.addAlbum("Best", {1}).uuid;
  const OpenLibrary library(records);
  library->albumsNeedingRecount().addObject(LXAlbum::modelForUuid_fromDatabase(uuid, library.get()));
  const auto waitingAfterAPass = [&] {
    library->processShortDelayTasks();
    // The recount may run on this queue, so the count is read only after the queue has finished.
    library->backgroundActionQueue().waitUntilAllOperationsAreFinished();
    return library->albumsNeedingRecount().count();
  };

  // A resume without a pause before it must not be saved up, or it would cancel the pause that
  // follows and the album would be recounted.
  library->resumeVersionRecounting();
  library->pauseVersionRecounting();
  EXPECT_EQ(waitingAfterAPass(), 1U);
  library->resumeVersionRecounting();
  EXPECT_EQ(waitingAfterAPass(), 0U);
}

TEST(LibraryTexts, AKeyIsNeverAFormat) {
  // A key without a text comes back as it is: its percent signs are not filled in and the argument
  // is not used.
  EXPECT_EQ(LXStrings::localizedStringWithFormat("no such key %@ %n", {"x"}), "no such key %@ %n");
  EXPECT_FALSE(LXStrings::hasLocalizedString("no such key"));
  EXPECT_EQ(LXStrings::localizedStringIfExists("no such key"), std::nullopt);
  // The holder's name contains "%s" and has to appear unchanged in both places. The library's name
  // comes from the folder above Database, without its extension.
  EXPECT_EQ(LXDatabase::stringForPanelStatusWaitingForFS_PID_lockedBy_path(false, false, "100%s",
                                                                           "/p/Home.cvlibrary/Database"),
            "The library “Home” is in use by 100%s. Tavrin will open it once 100%s has quit.");
  EXPECT_EQ(LXDatabase::progressString(99), "");
  EXPECT_EQ(LXDatabase::progressString(111), "Upgrading large thumbnails…");
  EXPECT_EQ(LXDatabase::progressString(112), "");
}

// ---- Probes

std::string plist(Dictionary entries) { return *propertyListXml(std::move(entries)); }

TEST(LibraryProbes, JudgeTheVersionFile) {
  struct Case {
    Dictionary versions;
    bool isCurrent;
    bool canBeUpgraded;
  };
  // A current version can do without being upgraded, and 150 is too old to be current but can be
  // brought up to date. Project version 9 is accepted with minor version 182 but not with 221, and
  // a higher major version or no minor version at all is refused.
  const Case cases[] = {
      {{{"DatabaseVersion", 110}, {"DatabaseMinorVersion", 182}, {"projectVersion", 9}}, true, true},
      {{{"DatabaseVersion", 110}, {"DatabaseMinorVersion", 221}, {"projectVersion", 8}}, true, true},
      {{{"DatabaseVersion", 110}, {"DatabaseMinorVersion", 150}}, false, true},
      {{{"DatabaseVersion", 110}, {"DatabaseMinorVersion", 221}, {"projectVersion", 9}}, false, false},
      {{{"DatabaseVersion", 111}, {"DatabaseMinorVersion", 182}}, false, false},
      {{{"DatabaseVersion", 110}, {"projectVersion", 8}}, false, false},
  };
  for (const auto& [versions, isCurrent, canBeUpgraded] : cases) {
    SCOPED_TRACE(Value(versions).description());
    // The directory holds nothing but the version file, so these probes have to manage without a
    // database.
    const test::TempDir library;
    library.write("Database/DataModelVersion.plist", plist(versions));
    EXPECT_EQ(LXDatabase::databaseVersionIsCurrentAtPath_error(library.path()), isCurrent);
    EXPECT_EQ(LXDatabase::databaseIsCurrentOrCanBeIncrementallyUpgradedAtPath_error(library.path()),
              canBeUpgraded);
    EXPECT_FALSE(LXDatabase::isCorvelLibraryAtPath(library.path()));
    EXPECT_FALSE(LXDatabase::isTavrinLibraryAtPath(library.path()));
  }
}

TEST(LibraryProbes, FindTheFormatVersionWhereverItIsKept) {
  // With minor version 119 the database files lie directly in Database, which is why the paths
  // below have no cvdb in them.
  const WrittenLibrary library(sample::Library(119));
  const std::string& path = library.path();
  // The version is now kept in three places with different numbers: 110 in the version file, which
  // is asked first, then the admin data, and 7 here, which is the last resort. The test takes them
  // away one by one.
  overwrite(path + "/.Info.cvfolder", plist({{"version", 7}}));
  EXPECT_FALSE(LXDatabase::isMissingDatabaseFiles(path));
  EXPECT_TRUE(LXDatabase::projectAtPathIsValid(path));
  EXPECT_EQ(LXDatabase::libraryVersionNumberForPath(path), 110);

  library.execute("Library.cvdb",
                  "update LXAdminData set propertyValue=108 where propertyName='versionMajor'");
  std::filesystem::remove(path + "/Database/DataModelVersion.plist");
  EXPECT_EQ(LXDatabase::libraryVersionNumberForPath(path), 108);

  overwrite(path + "/Database/Library.cvdb", kGarbage);
  EXPECT_EQ(LXDatabase::libraryVersionNumberForPath(path), 7);

  // Minor version 120 means that the files belong in Database/cvdb, where there are none, so they
  // count as missing although Library.cvdb is still in the old place.
  overwrite(path + "/Database/DataModelVersion.plist", plist({{"DatabaseMinorVersion", 120}}));
  EXPECT_TRUE(LXDatabase::isMissingDatabaseFiles(path));
}

TEST(LibraryProbes, KnowProjectsOfTheFormatsFromOneTo74) {
  // The cases stand on both sides of each end of the range, and either file name, with or without
  // the dot, has to give the same answer.
  const std::pair<std::int64_t, bool> cases[] = {{-1, false}, {0, false}, {1, true}, {74, true}, {75, false}};
  for (const auto& [version, isValid] : cases) {
    for (const char* fileName : {"Info.cvfolder", ".Info.cvfolder"}) {
      const test::TempDir project;
      project.write(fileName, plist({{"version", version}}));
      EXPECT_EQ(LXDatabase::projectAtPathIsValid(project.path()), isValid) << fileName << " " << version;
    }
  }
  const test::TempDir empty;
  // Without an info file there is no version to judge, so the directory is no project.
  EXPECT_FALSE(LXDatabase::projectAtPathIsValid(empty.path()));
}

TEST(Reservation, LeavesALockFileInTheDirectory) {
  const test::TempDir directory;
  const auto reservation = LXDatabase::acquireFSReservationForPath(directory.path());
  ASSERT_NE(reservation, nullptr);
  EXPECT_TRUE(reservation->acquired());
  // The reservation is still held here, and the lock file lies in the directory itself.
  EXPECT_TRUE(files::exists(directory / "lockfile.pid"));
  EXPECT_EQ(LXDatabase::acquireFSReservationForPath(""), nullptr);
}

}  // namespace
}  // namespace ombrel::CV2012
