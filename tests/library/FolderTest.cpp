/*
 * Describes small libraries as sample records, opens them through OpenLibrary and checks what
 * folders and projects report: their arranged children, names and paths, counts, and the closures
 * that list what lies below them. A test fills in its records first, opens the library from them
 * and then looks folders up by uuid. Some state outlives a single library: the application flag in
 * LXGlobals, the default database and the date format used for names. The tests that change the
 * flag or the locale therefore put it back before they end.
 */
#include <future>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/LXGlobals.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Folder/FolderClosures.h"
#include "platform/threads/Notifications.h"
#include "support/Containers.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"
#include "support/StatementCounter.h"

namespace ombrel::CV2012 {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Seconds from the start of 2001 in UTC: 4,077 days (352,252,800) and 84,600 seconds. The hour is
// close enough to midnight that the time zone decides the day.
constexpr Date kLateOnMarchFirst(352'337'400);  // 2012-03-01 23:30 UTC
// With both columns null the project has no stored range, so its dates have to come from its
// photos.
const Dictionary kNoStoredDates{{"minImageDate", nullptr}, {"maxImageDate", nullptr}};

// The zone matters as much as the date: kLateOnMarchFirst is 08:30 on 2 March in Asia/Tokyo but
// 16:30 on 1 March in America/Denver, so a name made from the wrong zone shows the wrong day.
void addDatedPhoto(sample::Library& records, const sample::Folder& project, Date date, std::string zone) {
  auto& photo = records.addPhoto("photo", project.uuid);
  photo.imageDate = date;
  photo.timeZoneName = std::move(zone);
}

TEST(Folder, ArrangesWhatTheUserSeesInItsOrder) {
  sample::Library records;
  auto& top = records.addFolder("Top");
  // Read in descending order, the "kind" order below (folder, album) becomes album, folder, which
  // is the front of the expected list. Children that no custom order lists, such as "keepsake" and
  // "builtin", follow behind.
  top.columns = {{"sortKeyPath", "custom.kind"}, {"sortAscending", false}};
  const auto& folder = records.addFolder("folder", top.uuid);
  records.addFolder("hidden folder", top.uuid).isHidden = true;
  records.addFolder("trashed folder", top.uuid).isInTrash = true;
  const auto& album = records.addAlbum("album", {}, top.uuid);
  records.addAlbum("keepsake", {}, top.uuid).type = 9;
  records.addAlbum("builtin", {}, top.uuid).isMagic = true;
  records.addAlbum("hidden album", {}, top.uuid).isHidden = true;
  records.addCustomOrder(top.uuid, {folder.uuid, album.uuid}, "kind");
  records.addCustomOrder(top.uuid, {album.uuid, folder.uuid});
  records.addAlbum("builtin on top").isMagic = true;
  const OpenLibrary library(records);
  const auto parent = folderIn(library, top.uuid);

  EXPECT_THAT(namesOf(parent->arrangedChildren()), ElementsAre("album", "folder", "keepsake", "builtin"));
  // Ignoring the hidden flag adds the hidden folder and the hidden album but not the trashed
  // folder, which takes the second argument of the next call.
  EXPECT_THAT(namesOf(parent->arrangedChildrenIgnoringHiddenFlag(true)),
              ElementsAre("album", "folder", "hidden folder", "keepsake", "builtin", "hidden album"));
  EXPECT_THAT(namesOf(parent->arrangedChildrenIgnoringHiddenFlag_includeTrash(false, true)),
              testing::Contains("trashed folder"));
  EXPECT_THAT(namesOf(parent->arrangedChildrenLimitedToUuids({folder.uuid})), ElementsAre("folder"));
  EXPECT_THAT(namesOf(library->libraryFolder()->arrangedChildren()), testing::Contains("Last Viewed Event"));
  // These two answers differ for the same folder: the list is empty, yet arrangedChildrenIsEmpty
  // says false. One can't stand in for the other.
  EXPECT_TRUE(folderIn(library, sample::kTopLevelAlbums)->arrangedChildren().empty());
  EXPECT_FALSE(folderIn(library, sample::kTopLevelAlbums)->arrangedChildrenIsEmpty());
  EXPECT_TRUE(folderIn(library, folder.uuid)->arrangedChildrenIsEmpty());

  // The flag holds for the whole process, so it is set back below. While it is set, the same
  // folder object leaves out "keepsake", the album of type 9, which shows that the arrangement
  // follows the flag and is not fixed by the first call.
  LXGlobals::setIsCorvelApp(true);
  EXPECT_THAT(namesOf(parent->arrangedChildren()), ElementsAre("album", "folder", "builtin"));
  LXGlobals::setIsCorvelApp(false);
}

// The purpose is the last part of a key path that begins with "custom.": "custom.by.hand" gives
// "hand". A bare "custom", a path that only ends in it, an empty path and null all fall back to
// "default".
TEST(Folder, TakesThePurposeOfItsOrderFromItsSortKeyPath) {
  const std::pair<Value, std::string> cases[] = {
      {"custom.kind", "kind"}, {"custom.by.hand", "hand"}, {"custom", "default"}, {"name.custom", "default"},
      {"", "default"},         {Value(), "default"},
  };
  sample::Library records;
  std::vector<std::string> uuids;
  for (const auto& [sortKeyPath, purpose] : cases) {
    auto& folder = records.addFolder("Ordered");
    folder.columns = {{"sortKeyPath", sortKeyPath}};
    // Kept in the order of the cases, so that index i below finds both the folder and the purpose
    // expected of it.
    uuids.push_back(folder.uuid);
  }
  const OpenLibrary library(records);
  for (std::size_t i = 0; i < uuids.size(); ++i) {
    EXPECT_EQ(folderIn(library, uuids[i])->purposeFromSortKeyPath(), cases[i].second)
        << cases[i].first.description();
  }
}

// Forty folders with a project each, and two albums in each project, are enough to tell a walk
// that loads in bulk from one that queries per folder: the latter would need at least forty
// statements, where six are allowed.
TEST(Folder, WalkingTheTreeCostsAHandfulOfQueriesOnAnyThread) {
  sample::Library records;
  for (int i = 0; i < 40; ++i) {
    auto& project = records.addProject(std::nullopt, records.addFolder("Year").uuid);
    project.columns = kNoStoredDates;
    addDatedPhoto(records, project, kLateOnMarchFirst, "Asia/Tokyo");
    records.addAlbum("One", {}, project.uuid);
    records.addAlbum("Two", {}, project.uuid);
  }
  const auto datedProjectsIn = [](const OpenLibrary& library) {
    int count = 0;
    // A depth-first walk with its own stack. The folder is taken from the last entry before that
    // entry is popped; albums give no folder and are skipped. A project counts only if its unnamed
    // implicit album shows the Tokyo day of its photo.
    for (Containers pending{library->libraryFolder()}; !pending.empty();) {
      const auto folder = pending.back()->asFolder();
      pending.pop_back();
      if (!folder) continue;
      if (folder->implicitAlbum()->displayName() == "Mar 2, 2012") ++count;
      for (const auto& child : folder->arrangedChildren()) pending.push_back(child);
    }
    return count;
  };

  const OpenLibrary library(records);
  const StatementCounter statements(library->databaseManager());
  EXPECT_EQ(datedProjectsIn(library), 40);
  const std::size_t firstWalk = statements.count();
  EXPECT_LE(firstWalk, 6U);
  EXPECT_EQ(datedProjectsIn(library), 40);
  // The second walk must add no statement at all: names, dates and children are answered from what
  // the first one loaded.
  EXPECT_EQ(statements.count(), firstWalk);

  // A newly opened library, so that both threads start before any walk has filled its caches.
  // std::cref hands the thread this same library, where std::async would otherwise copy its
  // argument.
  const OpenLibrary shared(records);
  auto elsewhere = std::async(std::launch::async, datedProjectsIn, std::cref(shared));
  EXPECT_EQ(datedProjectsIn(shared), 40);
  EXPECT_EQ(elsewhere.get(), 40);
}

TEST(Folder, AClearedListOfChildrenIsReadAgain) {
  sample::Library records;
  const auto& stored = records.addProject("Rome");
  const OpenLibrary library(records);
  const auto projects = LXFolder::allProjectsFolderForDatabase(library.get());
  const auto rome = folderIn(library, stored.uuid);

  // Removing the only child leaves a list that is known and empty, which differs from a cleared
  // one: the first is answered as it stands, the second is read again.
  projects->removeFromDirectFolderCache(rome);
  EXPECT_TRUE(projects->directChildFolders().empty());
  projects->clearDirectChildFoldersCache();
  // Adding to a cleared list must not turn it into a list of one. The folder added here does not
  // appear below; the children are read from the library and give Rome alone. The albums, cleared
  // and then given a null, likewise come back empty.
  projects->addToDirectFolderCache(projects);
  EXPECT_THAT(projects->directChildFolders(), ElementsAre(rome));
  projects->clearAlbumsCache();
  projects->forcedAddToAlbumCache(nullptr);
  EXPECT_TRUE(projects->albums().empty());
}

TEST(FolderNames, AnUnnamedProjectIsNamedByItsEarliestDateWhereThatWasTaken) {
  sample::Library records;
  const auto& stored = records.addProject("");
  addDatedPhoto(records, stored, kLateOnMarchFirst, "Asia/Tokyo");
  auto& computed = records.addProject(std::nullopt);
  // Without stored dates the range comes from the photos: the earliest is the Tokyo one, the
  // latest the Denver one a minute later. The earliest gives 2 March although the later photo was
  // taken on 1 March by its local clock.
  computed.columns = kNoStoredDates;
  addDatedPhoto(records, computed, kLateOnMarchFirst + 60, "America/Denver");
  addDatedPhoto(records, computed, kLateOnMarchFirst, "Asia/Tokyo");
  addDatedPhoto(records, computed, Date(0), "GMT");
  // Marks the photo added just above, so nothing may be added in between. Its Date(0) is the start
  // of 2001 and would become the earliest date if photos in the trash counted.
  records.versions.back().isInTrash = true;
  auto& empty = records.addProject(std::nullopt);
  // With no photos the creation date gives the name, and it reads as 1 March, not as the Tokyo
  // day. When that is null too, the project has no name at all, which is nullopt and not an empty
  // string.
  empty.columns = {{"createDate", kLateOnMarchFirst}};
  auto& undated = records.addProject(std::nullopt);
  undated.columns = {{"createDate", nullptr}};
  const OpenLibrary library(records);

  EXPECT_EQ(folderIn(library, stored.uuid)->displayName(), "Mar 2, 2012");
  EXPECT_EQ(folderIn(library, computed.uuid)->displayName(), "Mar 2, 2012");
  EXPECT_EQ(folderIn(library, computed.uuid)->imageDateRangeForProject()->maxImageDate,
            (CalendarDate{kLateOnMarchFirst + 60, *TimeZone::named("America/Denver")}));
  EXPECT_EQ(folderIn(library, empty.uuid)->displayName(), "Mar 1, 2012");
  EXPECT_EQ(folderIn(library, undated.uuid)->displayName(), std::nullopt);

  const auto becomeActive = [] {
    NotificationCenter::local().post(kApplicationWillBecomeActiveNotification);
  };
  {
    const ScopedVariable german("LC_ALL", "de_DE");
    // The changed locale does not show yet: the date format stays in use until the application is
    // told that it will become active.
    EXPECT_EQ(folderIn(library, stored.uuid)->displayName(), "Mar 2, 2012");
    becomeActive();
    EXPECT_EQ(folderIn(library, stored.uuid)->displayName(), "02.03.2012");
  }
  // The variable has its former value again, but the German format stays in use until this
  // notification; without it, date names in later tests of the same process could still come out
  // in German.
  becomeActive();
}

TEST(FolderNames, PathsAndCaptions) {
  sample::Library records;
  const auto& rome = records.addProject("Rome", records.addFolder("Travel").uuid);
  // Attached to the same project as the caption, so caption() has to choose by the property key
  // and not take the first note it meets.
  records.addProjectNote(rome.uuid, "Not a caption");
  records.addRow(
      "LXNote",
      {{"attachedToUuid", rome.uuid}, {"propertyKey", "ProjectCaption"}, {"note", "A week in May"}});
  const auto& belowUnnamed = records.addProject("Oslo", records.addFolder("").uuid);
  const auto& direct = records.addProject("Bergen");
  const OpenLibrary library(records);
  const auto project = folderIn(library, rome.uuid);

  EXPECT_EQ(project->masterLocation(), "Travel > Rome");
  EXPECT_EQ(folderIn(library, direct.uuid)->masterLocation(), "Bergen");
  EXPECT_EQ(project->libraryRelativePath(), "Projects/Travel/Rome/");
  // The folder above Oslo has an empty name, and the path begins below it: neither that folder nor
  // "Projects" further up appears, unlike in the path of Rome.
  EXPECT_EQ(folderIn(library, belowUnnamed.uuid)->libraryRelativePath(), "Oslo/");
  EXPECT_EQ(project->hierarchyLevel(), 4);
  EXPECT_EQ(project->caption(), "A week in May");
  EXPECT_EQ(LXFolder::allProjectsFolderForDatabase(library.get())->displayName(),
            LXStrings::localizedString("EventsContainer"));
}

TEST(Folder, AllProjectsAreTheUsersOwnThatShowSomething) {
  sample::Library records;
  // The stored count is zero for both projects made from this, so only their photos tell them
  // apart: the one whose photo shows in the library is listed, the other stays hidden.
  const Dictionary hiddenWhenEmpty{{"isHiddenWhenEmpty", true}, {"versionCount", 0}};
  const auto& plain = records.addProject("plain");
  records.addProjectNote(plain.uuid, "noted");
  records.addProject("trashed").isInTrash = true;
  records.addProject("published", sample::kPublishedProjects);
  for (const bool isShown : {true, false}) {
    auto& project = records.addProject(isShown ? "stale count" : "empty");
    project.columns = hiddenWhenEmpty;
    records.addPhoto("photo", project.uuid).showInLibrary = isShown;
  }
  const OpenLibrary library(records);
  // The calls below take no database and read the default one, so it has to be set first.
  QdDatabase::setDefaultDatabase(library.shared());

  EXPECT_THAT(namesOf(LXFolder::allProjects()), ElementsAre("plain", "stale count"));
  // The condition narrows the usual choice and does not replace it: "trashed" matches by name and
  // is still left out.
  EXPECT_THAT(namesOf(LXFolder::allProjectsWhere("name=? or name=?", {"trashed", "plain"})),
              ElementsAre("plain"));
  EXPECT_THAT(namesOf(LXFolder::allProjectsWithNotesWhere("note=?", {"noted"})), ElementsAre("plain"));
}

TEST(Folder, CountsItsVersionsAndTheRoomForMasters) {
  sample::Library records;
  auto& stored = records.addProject("Rome");
  // With no stored count the versions are counted: one, since the trashed photo is left out,
  // though versions() returns both. The project also reports that its count needs updating.
  stored.columns = {{"versionCount", nullptr}};
  records.addPhoto("one", stored.uuid);
  records.addPhoto("two", stored.uuid).isInTrash = true;
  const OpenLibrary library(records);
  const auto project = folderIn(library, stored.uuid);

  EXPECT_EQ(project->versionCount(), 1U);
  EXPECT_TRUE(project->needsVersionCountUpdate());
  EXPECT_EQ(project->versions().size(), 2U);
  EXPECT_FALSE(project->isEmpty());
  // A refused request reserves nothing, or the next one would not fit. 99,998 is the most that
  // fits beside the two photos, 100,000 together; then there is no room for even one more until
  // one is given back.
  EXPECT_FALSE(project->registerMastersRequired(99'999));
  EXPECT_TRUE(project->registerMastersRequired(99'998));
  EXPECT_FALSE(project->hasSpaceForMasters(1));
  project->unregisterMastersRequired(1);
  EXPECT_TRUE(project->hasSpaceForMasters(1));
}

TEST(FolderClosures, ComputedOnesEqualStoredOnes) {
  sample::Library records;
  const auto& top = records.addFolder("Top");
  auto& inner = records.addProject("Inner", top.uuid);
  inner.isInTrash = true;
  records.addAlbum("trashed", {}, inner.uuid).isInTrash = true;
  records.addAlbum("manual", {}, top.uuid);
  records.addSmartAlbum("smart", {}, top.uuid);
  const OpenLibrary stored(records);
  // Only the second library is opened without stored closures; the records are otherwise the same.
  // The folder and the album in the trash check that computing treats trash as the stored closures
  // do.
  records.storesClosures = false;
  const OpenLibrary computed(records);

  for (const auto& record : records.folders) {
    const auto a = folderIn(stored, record.uuid);
    const auto b = folderIn(computed, record.uuid);
    // The lists are compared by content, since each library has folder objects and closures of its
    // own.
    EXPECT_EQ(*stored->folderIdClosure()->closureForFolder(a.get()),
              *computed->folderIdClosure()->closureForFolder(b.get()));
    EXPECT_EQ(*stored->manualAlbumIdClosure()->closureForFolder(a.get()),
              *computed->manualAlbumIdClosure()->closureForFolder(b.get()));
  }
}

TEST(FolderClosures, StoredOnesAreTrustedAndChangesReachTheAncestors) {
  sample::Library records;
  const auto& top = records.addFolder("Top");
  const auto& moved = records.addProject("Moved", top.uuid);
  WrittenLibrary written(records);
  // Moves the project in the file without touching the stored closures, so the two now disagree.
  // Top still lists it, because the closure is taken as stored and not checked against the
  // parents.
  written.execute("Library.cvdb", "update LXFolder set parentFolderUuid='TrashFolder' where name='Moved'");
  const auto library = written.open();
  const auto folder = folderIn(library, top.uuid);
  EXPECT_THAT(LXFolder::projectUuidsForFolder(folder.get()), ElementsAre(moved.uuid));

  LXFolderIdClosure& closure = *library->folderIdClosure();
  // A closure once handed out does not change: the drop and the addition below show in what is
  // asked for next, while this one keeps its two ids. The added id also reaches the library folder
  // above Top.
  const auto snapshot = closure.closureForFolder(folder.get());
  closure.dropFolderId_fromFolder(moved.id, folder.get());
  closure.addFolderIds_toFolder({500}, folder.get());
  EXPECT_EQ(*closure.closureForFolder(folder.get()), (QdRidList{top.id, 500}));
  EXPECT_TRUE(closure.closureForFolder(library->libraryFolder().get())->isSet(500));
  EXPECT_EQ(*snapshot, (QdRidList{top.id, moved.id}));
}

TEST(Folder, EveryWalkEndsInACycleOfParents) {
  sample::Library records;
  // Makes the closures come from the parent links, which is where a cycle could keep a walk going
  // for ever.
  records.storesClosures = false;
  auto& a = records.addFolder("A", {}, sample::Folder::kProjectSubfolder);
  const auto& b = records.addFolder("B", a.uuid, sample::Folder::kProjectSubfolder);
  const auto& c = records.addFolder("C", b.uuid, sample::Folder::kProjectSubfolder);
  // Closes the ring: A lies in C, C in B and B in A. Starting from any of them, both directions
  // reach all three, and the search for an enclosing project ends with none.
  a.parentUuid = c.uuid;
  const auto& album = records.addAlbum("In A", {}, a.uuid);
  const OpenLibrary library(records);

  for (const std::string& uuid : {a.uuid, b.uuid, c.uuid}) {
    const auto folder = folderIn(library, uuid);
    EXPECT_THAT(namesOf(LXFolder::foldersForFolder(folder.get())), ElementsAre("A", "B", "C"));
    EXPECT_EQ(LXAlbum::manualAlbumIdsForFolder(folder.get()), QdRidList{album.id});
    EXPECT_EQ(folder->project(), nullptr);
    EXPECT_EQ(folder->projectForImport(), nullptr);
    EXPECT_FALSE(folder->containsAlbumsOfTypes({AlbumType::kBook}));
    for (const auto expand : {LXFolder::expandSetToIncludeAllChildrenFolderUuids_fromDatabase,
                              LXFolder::expandSetToIncludeAllParentFolderUuids_fromDatabase}) {
      Set uuids{uuid};
      expand(uuids, library.get());
      EXPECT_THAT(uuids, UnorderedElementsAre(a.uuid, b.uuid, c.uuid));
    }
  }
  // From A the walk goes up to C and B and stops when it would meet A again; the names are then
  // written from the top down.
  EXPECT_EQ(folderIn(library, a.uuid)->libraryRelativePath(), "B/C/A/");
}

}  // namespace
}  // namespace ombrel::CV2012
