/*
 * Mounts fake disks, stores volume rows in a sample library and checks how the volume manager
 * pairs the two. A test fills `disks` and `records` first, then opens a library from the records
 * and runs an update. The results are read from the volume objects (path, name, offline state) and
 * from the library's volume cache, whose list of online master ids follows from them. The later
 * tests report single disks to the manager instead, or ask it for a volume by path. The last one
 * works without the fixture and its fake disks.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Database/LXDatabaseComponent.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Models/Volume/LXVolumeCache.h"
#include "MorainDatabase/Models/Volume/LXVolumeManager.h"
#include "platform/files/Files.h"
#include "support/Environment.h"
#include "support/FakeVolumes.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using test::FakeVolumes;
using test::OpenLibrary;
using testing::ElementsAre;

// The framework builds a new fixture for each test, so mounts, rows and ids don't carry over.
// `disks` is declared first and is therefore destroyed last, after the manager that looks at it.
class Volumes : public testing::Test {
 protected:
  // With a referenced photo, whose ids count from 1.
  std::string addVolume(std::string_view name, const std::optional<std::string>& diskUuid = {}) {
    // A reference into `records`: the assignments below change the stored master itself, so they
    // must come before the library is opened.
    sample::Master& master = records.masterOf(records.addPhoto("a"));
    master.imagePath = "a.jpg";
    // Derived from the master's uuid rather than from the name, so that two volumes called
    // "Untitled" remain two rows.
    master.volumeUuid = "volume of " + master.uuid;
    // Each row starts as online, whether or not its disk is mounted; only an update can show it as
    // offline.
    records.addRow("LXVolume",
                   {{"uuid", master.volumeUuid}, {"name", name}, {"diskUuid", diskUuid}, {"isOffline", 0}});
    return master.volumeUuid;
  }

  static std::shared_ptr<LXVolume> volumeOf(const OpenLibrary& library, const std::string& uuid) {
    return LXVolume::modelForUuid_fromDatabase(uuid, library.get());
  }

  FakeVolumes disks;
  sample::Library records;
  LXVolumeManager manager;
};

TEST_F(Volumes, ARenamedDiskIsFoundAndAnAbsentOneIsOfflineWhenMatchingReturns) {
  const std::string renamed = disks.mount("New Name");
  // The disk was mounted without a uuid of its own, so DISK-1 from its identity file identifies it
  // although the name there is the old one. The row is matched by that uuid and then takes the new
  // name.
  FakeVolumes::writeIdentityFile(renamed, "DISK-1", "Old Name");
  const std::string found = addVolume("Old Name", "DISK-1");
  addVolume("Absent", "DISK-2");
  // This master names no volume. It gets id 3 and must stay online whatever the matching does.
  records.addPhoto("managed");
  const OpenLibrary library(records);
  const LXVolumeCache& cache = *library->volumeCache();
  ASSERT_EQ(*cache.onlineMasterIds(), (QdRidList{1, 2, 3})) << "as the rows were stored";

  manager.updateAllVolumesForDatabase(library.get());

  const auto versions = LXVersion::arrayOfModelsFromDatabase_where(library.get(), {});
  EXPECT_EQ(versions[0]->originalFilePath(), renamed + "/a.jpg");
  EXPECT_EQ(volumeOf(library, found)->name(), "New Name");
  EXPECT_FALSE(versions[1]->originalFilePath());
  EXPECT_TRUE(versions[1]->isFileOffline());
  // Master 1 is on the renamed disk, 2 on the absent one, and 3 has no volume that could go
  // offline.
  EXPECT_EQ(*cache.onlineMasterIds(), (QdRidList{1, 3}));
  EXPECT_THAT(cache.volumesOffline(false), ElementsAre(volumeOf(library, found)));
}

TEST_F(Volumes, TheIdentityFileHoldsOverTheFileSystemOnlyUnderItsOwnName) {
  // Each mount is a case of where the uuid comes from. "Same" agrees with its file's name, so
  // FILE-1 wins over FS-1. "Clone" carries a file written for "Source", so FS-2 holds. "Renamed"
  // differs from its file too but has no other uuid, so FILE-3 is kept. The file of "Garbled"
  // can't be parsed, which leaves FS-4.
  FakeVolumes::writeIdentityFile(disks.mount("Same", "FS-1"), "FILE-1", "Same");
  FakeVolumes::writeIdentityFile(disks.mount("Clone", "FS-2"), "FILE-2", "Source");
  FakeVolumes::writeIdentityFile(disks.mount("Renamed"), "FILE-3", "Before");
  files::write(disks.mount("Garbled", "FS-4") + "/.cvdisk", bytesOf("<plist"));
  disks.mount("Plain");
  disks.mount("");
  disks.mount("Kernel's");
  // A mount that isn't browsable gives no record, nor does the next one, whose path doesn't exist.
  disks.mounts().back().isBrowsable = false;
  disks.mounts().push_back({"/no/such/place", "Dead", "nfs", ""});

  std::vector<std::optional<std::string>> uuids;
  for (const VolumeRecord& record : manager.mountedVolumeRecords()) uuids.push_back(record.diskUuid);
  EXPECT_THAT(uuids, ElementsAre("FILE-1", "FS-2", "FILE-3", "FS-4", std::nullopt));
}

TEST_F(Volumes, NamesDecideOnlyAmongDisksWithoutUuids) {
  disks.mount("Taken", "OTHER");
  const std::string earlier = disks.mount("Untitled");
  const std::string later = disks.mount("Untitled");
  const std::string reformatted = disks.mount("Card");
  const std::string uuids[] = {addVolume("Taken"),    addVolume("Taken", "MINE"), addVolume("Untitled"),
                               addVolume("Untitled"), addVolume("Card", "OLD"),   addVolume("Card", "OLDER")};
  const OpenLibrary library(records);

  manager.updateAllVolumesForDatabase(library.get());

  std::vector<std::optional<std::string>> paths;
  for (const std::string& uuid : uuids) paths.push_back(volumeOf(library, uuid)->path());
  // In the order of the rows: a disk with the uuid OTHER is refused to both "Taken" rows, the one
  // without a uuid and the one with another. The two "Untitled" rows get one disk each, the later
  // mount going to the first row. "Card" has no uuid, so its name is enough for the row with OLD,
  // and nothing is left for OLDER.
  EXPECT_THAT(paths, ElementsAre(std::nullopt, std::nullopt, later, earlier, reformatted, std::nullopt));
  // The match by name also drops the stored uuid OLD, which the disk no longer bears.
  EXPECT_FALSE(volumeOf(library, uuids[4])->diskUuid());
}

TEST_F(Volumes, AVolumeThatWasStoredAsOfflineComesOnline) {
  const std::string path = disks.mount("Disk", "FS-1");
  records.addRow("LXVolume", {{"uuid", "volume"}, {"name", "Disk"}, {"diskUuid", "FS-1"}, {"isOffline", 1}});
  records.masterOf(records.addPhoto("a")).volumeUuid = "volume";
  const OpenLibrary library(records);
  const auto volume = volumeOf(library, "volume");
  EXPECT_TRUE(volume->isMountable());

  manager.updateAllVolumesForDatabase(library.get());

  EXPECT_EQ(*library->volumeCache()->onlineMasterIds(), QdRidList{1});
  // Compares pointers: a disk that already has a volume gets that same object, not a second one.
  EXPECT_EQ(manager.createVolumeForPath_inDatabase(path, library.get()), volume);
  EXPECT_TRUE(volume->isEjectable());
  EXPECT_TRUE(volume->unmount());
  EXPECT_THAT(disks.mounts(), testing::IsEmpty());
}

TEST_F(Volumes, AShareThatDoesNotAnswerIsOfflineAndNotAskedAgainUntilItAnswers) {
  const std::string share = disks.mount("Share", "NAS-1", "nfs4");
  const std::string disk = disks.mount("Disk", "FS-1");
  const std::string onShare = addVolume("Share", "NAS-1");
  const std::string onDisk = addVolume("Disk", "FS-1");
  addVolume("Absent", "FS-2");  // So that every mount is looked at a second time.
  const OpenLibrary library(records);
  // With no patience an update doesn't wait for the remote mount, so the share counts as offline
  // at once while the local disk is matched as usual.
  manager.setPatienceWithRemoteMounts(std::chrono::nanoseconds(0));
  {
    const FakeVolumes::Hang hang(disks, share);
    for (int update = 0; update < 3; ++update) {
      manager.updateAllVolumesForDatabase(library.get());
      EXPECT_TRUE(volumeOf(library, onShare)->isOffline());
      EXPECT_EQ(volumeOf(library, onDisk)->path(), disk);
      hang.awaitRequest();
    }
    // Three updates, one request: as long as the first is unanswered, the later updates don't ask
    // again. The share answers once `hang` goes out of scope.
    EXPECT_EQ(hang.requests(), 1);
  }

  manager.setPatienceWithRemoteMounts(std::chrono::minutes(1));
  // The thread that asked may not have finished with its answer yet.
  do {
    manager.updateAllVolumesForDatabase(library.get());
  } while (volumeOf(library, onShare)->isOffline());
  EXPECT_EQ(volumeOf(library, onShare)->path(), share);
}

TEST_F(Volumes, FollowDisksThatComeAndGo) {
  const std::string uuid = addVolume("Disk", "FS-1");
  // The library is written to disk because the shared component opens it by path.
  // `updateAllVolumes` is given no database and works on libraries opened that way.
  const test::WrittenLibrary written(records);
  const auto library = LXDatabaseComponent::sharedInstance()->openDatabaseForLibraryPath(written.path());
  ASSERT_NE(library, nullptr);
  manager.updateAllVolumes();
  const auto volume = LXVolume::modelForUuid_fromDatabase(uuid, library.get());
  LXVolumeCache& cache = *library->volumeCache();
  EXPECT_TRUE(cache.onlineMasterIds()->isEmpty());
  std::vector<Value> announced;
  // The observer lasts only as long as `observation`, so the variable must be kept although
  // nothing reads it.
  const auto observation = NotificationCenter::local().addObserver(
      LXVolumeManagerDidAddDiskNotification,
      [&](const Notification& news) { announced.push_back(news.userInfo[kDiskKey]); });

  const std::string path = disks.mount("Disk", "FS-1");
  const Disk disk = *VolumeSource::current()->diskOf(disks.mounts().back());
  // The test itself tells the manager of the mount, and below of the unmount, then refreshes the
  // cache before it reads the ids.
  manager._didMountDisk(disk);
  cache.updateOnlineOfflineCacheForVolume(volume);
  EXPECT_EQ(volume->path(), path);
  EXPECT_EQ(*cache.onlineMasterIds(), QdRidList{1});
  EXPECT_THAT(announced, ElementsAre(disk.device));

  manager._didUnmountVolume(path);
  cache.updateOnlineOfflineCacheForVolume(volume);
  EXPECT_FALSE(volume->absolutePathFromRelativePath("a.jpg"));
  EXPECT_THAT(cache.volumesOffline(true), ElementsAre(volume));
  EXPECT_TRUE(cache.onlineMasterIds()->isEmpty());
  library->closeDatabase();
}

TEST_F(Volumes, AnUnknownDiskGetsAVolumeInMemoryOnly) {
  const std::string path = disks.mount("Fresh", "FS-1");
  const OpenLibrary library(records);

  const auto volume = manager.createVolumeForPath_inDatabase(path, library.get());

  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->infoRecord(),
            (Dictionary{{"path", path}, {"name", "Fresh"}, {"diskUuid", "FS-1"}, {"uuid", volume->uuid()}}));
  // The new volume is found by its uuid as the same object, though the query below finds no row
  // for it.
  EXPECT_EQ(volumeOf(library, volume->uuid()), volume);
  EXPECT_FALSE(LXVolume::modelExistsFromDatabase_where(library.get(), "name='Fresh'"));
  // No identity file was written to the disk either.
  EXPECT_THAT(files::namesInDirectory(path), testing::IsEmpty());
}

TEST(RootVolume, IsOnline) {
  const auto root = LXVolumeManager::sharedInstance().mountedVolumeRecords();
  const auto record = std::ranges::find(root, "/", &VolumeRecord::path);
  ASSERT_NE(record, root.end());
  EXPECT_NE(record->name, "");
}

}  // namespace
}  // namespace ombrel::CV2012
