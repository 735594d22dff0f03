/*
 * Checks how mounts are read from a mount table and a device folder, and how a path is matched to
 * the mount that holds it. The first test builds both in a temporary folder. The second asks the
 * running machine, so it expects little beyond a root with a name and a status. The third works on
 * FakeVolumes.
 */
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/files/VolumeSource.h"
#include "support/FakeVolumes.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

TEST(VolumeSource, ReadsNamesAndUuidsOfTheMountTable) {
  const test::TempDir dev;
  // The temporary folder may itself lie behind a link, and the table must name the device as the
  // links below resolve.
  const std::string device = std::filesystem::canonical(dev.write("sdb1", ""));
  for (const char* link : {"by-label/My\\x20Photos", "by-uuid/0a1b-2c3d"}) {
    std::filesystem::create_directories(std::filesystem::path(dev / link).parent_path());
    std::filesystem::create_symlink("../sdb1", dev / link);
  }
  // No line mounts "/", yet a root entry is expected first. The two lines for "/mnt/two words"
  // give one entry, that of the later line, and the second mount of the device gets no device and
  // is named after its folder.
  const std::string table = dev.write("mounts",
                                      "proc /proc proc rw 0 0\n"
                                      "systemd-1 /mnt/two\\040words autofs rw 0 0\n" +
                                          device + " /media/me/disk ext4 rw 0 0\n" + device +
                                          " /srv/bound ext4 rw 0 0\n"
                                          "//nas/share /mnt/two\\040words cifs rw 0 0\n");
  const SystemVolumeSource source(table, dev.path());

  const auto mounts = source.mounts();
  ASSERT_THAT(mounts,
              ElementsAre(FieldsAre("/", "Root", "", "", true), FieldsAre("/proc", "proc", "proc", "", false),
                          FieldsAre("/media/me/disk", "My Photos", "ext4", device, true),
                          FieldsAre("/srv/bound", "bound", "ext4", "", true),
                          FieldsAre("/mnt/two words", "two words", "cifs", "", true)));
  EXPECT_EQ(source.diskOf(mounts[2])->volumeUuid, "0A1B-2C3D");
  EXPECT_FALSE(source.diskOf(mounts[3])) << "a bound folder is not the disk";
  EXPECT_TRUE(mounts[4].isRemote());
  EXPECT_FALSE(mounts[2].isRemote());
}

TEST(VolumeSource, TheRootFileSystemHasANameAndAStatus) {
  const auto root = VolumeSource::current()->mountHolding("/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->path, "/");
  EXPECT_NE(root->name, "");
  EXPECT_TRUE(root->isBrowsable);
  EXPECT_TRUE(VolumeSource::current()->hasStatus("/"));
  EXPECT_FALSE(VolumeSource::current()->hasStatus("/no/such/place"));
}

TEST(VolumeSource, APathBelongsToTheDeepestMountAboveIt) {
  test::FakeVolumes volumes;
  const std::string disk = volumes.mount("Disk");
  // Every path lies below this mount, so "Disk" must win by being deeper and not by being the one
  // match.
  volumes.mounts().push_back({"/", "Root", "ext4", ""});
  std::filesystem::create_directories(disk + "/a");
  std::filesystem::create_directories(disk + "x");
  std::filesystem::create_symlink(disk + "/a", disk + "x/link");
  const auto source = VolumeSource::current();

  EXPECT_EQ(source->mountHolding(disk + "/a")->name, "Disk");
  // The disk's path is the beginning of this text but no folder above it: components must match
  // whole.
  EXPECT_EQ(source->mountHolding(disk + "x")->name, "Root");
  EXPECT_EQ(source->mountHolding(disk + "x/link")->name, "Disk");
  // A path that does not exist has no mount, though the folder above it is on the disk.
  EXPECT_FALSE(source->mountHolding(disk + "/missing"));
}

}  // namespace
}  // namespace ombrel
