/*
 * Checks how masters, their paths, aliases and file types, and import groups answer for a small
 * made-up library. A library test fills a sample::Library with rows, opens it as an OpenLibrary
 * and then asks the models, so the rows have to be complete before the opening. Masters are
 * numbered from 1 in the order they are added, which is how the tables of cases find their rows
 * again. The remaining tests call static methods or a FileTypeMapping and need no library.
 */
#include <compare>
#include <memory>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Master/MasterLocator.h"
#include "MorainDatabase/Models/Volume/LXVolumeManager.h"
#include "platform/values/KeyedArchive.h"
#include "support/Environment.h"
#include "support/FakeVolumes.h"
#include "support/OpenLibrary.h"
#include "support/Versions.h"

namespace ombrel::CV2012 {
namespace {

using test::masterOf;
using test::OpenLibrary;
using testing::ElementsAre;

// The same moment is written twice, once in the name and once in split, zero-padded columns. The
// folder 2012/01/02/20120102-101112 that the tests expect is made of these digits.
sample::Library libraryWithImportGroup() {
  sample::Library records;
  records.addRow("LXImportGroup", {{"uuid", "group"},
                                   {"name", "2012-01-02 @ 10:11:12 AM"},
                                   {"importYear", "2012"},
                                   {"importMonth", "01"},
                                   {"importDay", "02"},
                                   {"importTime", "101112"}});
  return records;
}

TEST(Master, ModelsAndPlainRowsAgreeOnWhereAFileIs) {
  test::FakeVolumes disks;
  const std::string disk = disks.mount("Disk");
  sample::Library records;
  const std::string online = records.addVolume("Disk");
  const std::string absent = records.addVolume("Absent");
  // These values index the array bases below, so both have to keep the same order.
  enum Base { kNone, kAsStored, kMasters, kDisk };
  const struct {  // NOLINT(clang-analyzer-optin.performance.Padding): a table, in the order that it reads
    std::string imagePath;
    bool isReference;
    std::string volume;
    Base base;
    // Being offline is separate from having a path: /home/a.jpg on the absent volume keeps its
    // path as stored, yet is offline. An empty imagePath has no path and still does not count as
    // offline.
    bool isOffline;
  } cases[] = {
      {"2012/a.jpg", false, "", kMasters, false},
      {"2012//a/", false, "", kMasters, false},
      {"a.jpg", false, absent, kMasters, false},
      {"Pictures/a.jpg", true, online, kDisk, false},
      {"a.jpg", true, absent, kNone, true},
      {"a.jpg", true, "no row", kNone, true},
      {"a.jpg", true, "", kNone, true},
      {"/home/a.jpg", false, "", kAsStored, false},
      {"/home/a.jpg", true, absent, kAsStored, true},
      {"", true, "no row", kNone, false},
      {"", false, "", kNone, false},
      {"2012/../../a.jpg", false, "", kNone, false},
  };
  for (const auto& each : cases) {
    sample::Master& master = records.masterOf(records.addPhoto("a"));
    // The volume matters only for a referenced file. The third case names the absent volume but is
    // managed, so it still resolves below Masters and is online.
    master.volumeUuid = each.volume;
    master.columns = {{"imagePath", each.imagePath}, {"fileIsReference", each.isReference}};
  }
  const OpenLibrary library(records);
  // The manager is shared by the whole process, so it has to learn of this library's volume rows
  // after the disk is mounted and before a path is asked for.
  LXVolumeManager::sharedInstance().updateAllVolumesForDatabase(library.get());
  const MasterLocator locator(library.get());
  // Nullopt means that no path may come out, and the empty string that the stored path is already
  // absolute. The last case has no base because 2012/../../a.jpg climbs one level above Masters.
  const std::optional<std::string> bases[] = {std::nullopt, "", library.path() + "/Masters/", disk + "/"};

  for (Rid id = 1; const auto& [imagePath, isReference, volume, base, isOffline] : cases) {
    SCOPED_TRACE(id);
    // The base is put in front without tidying: 2012//a/ has to come back as .../Masters/2012//a/,
    // with its double and trailing slashes.
    const auto expected = bases[base] ? std::optional(*bases[base] + imagePath) : std::nullopt;
    const auto master = masterOf(library, id++);
    EXPECT_EQ(master->masterFilePath(), expected);
    EXPECT_EQ(master->isOffline(), isOffline);
    // The locator gets just the three column values and no model, and has to reach the same
    // answers as the master did.
    EXPECT_EQ(locator.masterFilePath({imagePath, isReference, volume}), expected);
    EXPECT_EQ(locator.isOffline({imagePath, isReference, volume}), isOffline);
  }
  // Row 10 is the referenced one with an empty imagePath, which is what marks a master as still
  // importing.
  EXPECT_TRUE(masterOf(library, 10)->isStillImporting());
  EXPECT_FALSE(masterOf(library, 10)->isAvailable());
  EXPECT_FALSE(masterOf(library, 1)->isStillImporting());
  EXPECT_EQ(masterOf(library, 1)->libraryRelativeFilePath(), "Masters/2012/a.jpg");
  // A file outside the library has no relative path, so its absolute one is returned.
  EXPECT_EQ(masterOf(library, 4)->libraryRelativeFilePath(), disk + "/Pictures/a.jpg");
  // The name of the volume takes the place of its mount point.
  EXPECT_EQ(masterOf(library, 4)->userVisibleFilePath(), "Disk/Pictures/a.jpg");
  EXPECT_EQ(LXMaster::masterFilePathForImagePath_volumeUuid_forDatabase("b", online, library.get()),
            disk + "/b");
}

TEST(Master, ManagedPathsLieBelowItsImportGroup) {
  sample::Library records = libraryWithImportGroup();
  for (const char* imagePath : {"", "/card/DCIM/100/a.jpg", "2012/01/02/20120102-101112/x/y/a.jpg", ""}) {
    sample::Master& master = records.masterOf(records.addPhoto("a"));
    master.fileName = "a.jpg";
    master.imagePath = imagePath;
    // Masters 1 to 3 belong to the group. The fourth has none, hence no folder to build a managed
    // path from.
    master.importGroupUuid = master.id < 4 ? "group" : "";
  }
  const OpenLibrary library(records);
  const std::string folder = library.path() + "/Masters/2012/01/02/20120102-101112";

  EXPECT_EQ(masterOf(library, 1)->managedImagePath(), folder + "/a.jpg");
  // The prefix goes between the import folder and the file name.
  EXPECT_EQ(masterOf(library, 1)->relativeManagedImagePathWithPathPrefix("x"),
            "2012/01/02/20120102-101112/x/a.jpg");
  EXPECT_EQ(masterOf(library, 2)->managedPathByRemovingPathPrefix("/card"), folder + "/DCIM/100/a.jpg");
  // A prefix is removed only as whole path components. /car is merely the start of /card, so the
  // full path is kept below the import folder.
  EXPECT_EQ(masterOf(library, 2)->managedPathByRemovingPathPrefix("/car"), folder + "/card/DCIM/100/a.jpg");
  // Without a prefix the stored folders are dropped and just the file name remains.
  EXPECT_EQ(masterOf(library, 2)->managedPathByRemovingPathPrefix(std::nullopt), folder + "/a.jpg");
  // Only folders below the import folder are listed, the outer one first; the import folder itself
  // is left out.
  EXPECT_THAT(masterOf(library, 3)->allManagedMasterDirectoryPaths(),
              ElementsAre(folder + "/x", folder + "/x/y"));
  EXPECT_FALSE(masterOf(library, 4)->managedImagePath());

  // isPathInCorvelLibrary takes no database, so the default one has to be set before it is called.
  QdDatabase::setDefaultDatabase(library.shared());
  EXPECT_TRUE(LXMaster::isPathInCorvelLibrary(folder));
  // "Masters copy" begins with the same letters as Masters but is another folder, so comparing
  // plain text prefixes would not do.
  EXPECT_FALSE(LXMaster::isPathInCorvelLibrary(library.path() + "/Masters copy/a.jpg"));
}

TEST(Master, ItsAliasComesFromANoteBeforeTheRow) {
  const test::TempDir files;
  const auto aliasOf = [](const std::string& path) {
    return archive::encodeRoot(archive::object("FileAlias", {{"FileAlias", copyBytes(bytesOf(path))}}));
  };
  const std::string inRow = files.write("row.jpg", "");
  const std::string inNote = files.write("note.jpg", "");
  sample::Library records;
  // In order: two readable aliases, bytes that are no archive, and NULL. The last two must give no
  // alias rather than fail.
  for (const Value& data : Array{aliasOf(inRow), aliasOf(inRow), Bytes{1, 2, 3}, nullptr}) {
    sample::Master& master = records.masterOf(records.addPhoto("a"));
    // Every master gets a note with an alias, but only the first has hasNotes set. Rows 1 and 2
    // differ in nothing else that matters, so the flag alone decides between note and row.
    master.columns = {{"fileAliasData", data}, {"hasNotes", master.id == 1}};
    records.addRow("LXNote", {{"uuid", master.uuid + "n"},
                              {"attachedToUuid", master.uuid},
                              {"propertyKey", "fileAliasData"},
                              {"data", aliasOf(inNote)}});
  }
  const OpenLibrary library(records);

  EXPECT_EQ(masterOf(library, 1)->fileAlias()->resolvePath(), inNote);
  EXPECT_EQ(masterOf(library, 2)->fileAlias()->resolvePath(), inRow) << "notes count only if the row says so";
  EXPECT_FALSE(masterOf(library, 3)->fileAlias());
  EXPECT_FALSE(masterOf(library, 4)->fileAlias());
}

TEST(Master, OnlyTwoRawFormatsHaveAThumbnailFile) {
  const test::TempDir files;
  const std::string thumbnail = files.write("IMG_1.THM", "");
  EXPECT_EQ(LXMaster::pathOfTHMFileForPath(files / "IMG_1.crw"), thumbnail);
  // IMG_1.THM exists, so it is the extension jpg that rules this one out.
  EXPECT_FALSE(LXMaster::pathOfTHMFileForPath(files / "IMG_1.jpg"));
  // No IMG_2.THM was written, so there is no file to name.
  EXPECT_FALSE(LXMaster::pathOfTHMFileForPath(files / "IMG_2.MRW"));
}

TEST(MasterFileTypes, ClassifiesAndRanksExtensions) {
  // The lists are in capitals while the cases use small and mixed letters, so lookups must ignore
  // case. cr2 stands in no list and still counts as raw.
  const FileTypeMapping mapping(
      Dictionary{{"Raw", Array{"TIF"}}, {"Image", Array{"GIF", "PNG", "JPG"}}, {"Video", Array{"MOV"}}});
  const struct {
    const char* extension;
    // This decides only where an extension is listed as raw as well: tif turns from TIFST to
    // RAWST, but tiff, which is not in the Raw list, stays TIFST.
    bool isTrulyRaw;
    std::string_view subtype;
  } cases[] = {{"cr2", false, "RAWST"}, {"tif", true, "RAWST"},  {"tif", false, "TIFST"},
               {"tiff", true, "TIFST"}, {"Jpg", false, "JPGST"}, {"gif", false, "GIFST"},
               {"png", false, "IMGST"}, {"mov", false, ""}};
  for (const auto& [extension, isTrulyRaw, subtype] : cases) {
    // An extension without a kind is compared as an empty subtype, as mov expects.
    EXPECT_EQ(mapping.classify(extension, isTrulyRaw).value_or(FileKind()).subtype, subtype) << extension;
  }
  // Less means earlier. Raw files precede JPEGs and unknown extensions follow known images,
  // whatever the names before the dot.
  EXPECT_TRUE(std::is_lt(mapping.compareByDownloadPriority("z.NEF", "a.JPG")));
  EXPECT_TRUE(std::is_gt(mapping.compareByDownloadPriority("a.aaa", "z.png")));
  EXPECT_TRUE(std::is_eq(mapping.compareByDownloadPriority("a.jpg", "b.JPG")));
  EXPECT_FALSE(FileTypeMapping(Value()).find("Raw"));
}

TEST(MasterFileTypes, APlaceholderIsChosenBySize) {
  using enum LXMaster::FixedImageAsset;
  // The image chosen is the narrowest that is at least as wide as the size: 600 still takes the
  // 600 wide one, 600.5 already the 900 wide one.
  const auto asset = LXMaster::calculateFixedImageAssetForType_size;
  EXPECT_EQ(asset(kAudioVideo, 600), "Viewer_AudioVideoMasterImage_600x400.tiff");
  EXPECT_EQ(asset(kAudioVideo, 600.5), "Viewer_AudioVideoMasterImage_900x600.tiff");
  EXPECT_EQ(asset(kUnsupported, 100), "UnsupportedImage_100x67.tiff");
  EXPECT_FALSE(asset(kNone, 600));
}

TEST(ImportGroup, ItsDateNamesItsFolders) {
  const OpenLibrary library(libraryWithImportGroup());
  const auto group = LXImportGroup::importGroupForFolderName_database("20120102-101112", library.get());
  ASSERT_TRUE(group);

  // The digits of the folder name are taken as UTC, so the result does not depend on the time zone
  // of the machine.
  EXPECT_EQ(group->importDate()->description(), "2012-01-02 10:11:12 +0000");
  // One prefix yields four paths, from the import folder up to the year.
  EXPECT_THAT(group->allImportGroupPathsForPathPrefixes({"/P"}),
              ElementsAre("/P/2012/01/02/20120102-101112", "/P/2012/01/02", "/P/2012/01", "/P/2012"));
  EXPECT_EQ(group->thumbnailsPath(), library.path() + "/Thumbnails/2012/01/02/20120102-101112");
  // The seconds are missing, and a partial time is refused rather than filled up.
  EXPECT_FALSE(LXImportGroup::dateFromFolderName("20120102-1011"));
}

TEST(ImportGroup, ReadsTheNamesOfOldLibraries) {
  // The name is cut at the first hyphen that has spaces around it; a bare hyphen, as in
  // Summer-2012, belongs to the name.
  EXPECT_EQ(LXImportGroup::upgradeImportGroupName("Summer - 2012 - b"), "Summer");
  EXPECT_EQ(LXImportGroup::upgradeImportGroupName("Summer-2012"), "Summer-2012");
  // Both spellings mean 2 January, the dotted one with the day first. PM adds twelve hours, so
  // 10:11:12 becomes 22:11:12.
  for (const char* name : {"2012-01-02 @ 10:11:12 PM", "02.01.2012, um 10:11:12 PM"}) {
    EXPECT_EQ(LXImportGroup::calendarDateFromImportGroupName(name).value_or(Date()).description(),
              "2012-01-02 22:11:12 +0000");
  }
  // Without the @ between date and time the name is not recognised.
  EXPECT_FALSE(LXImportGroup::calendarDateFromImportGroupName("2012-01-02 10:11:12 PM"));
}

}  // namespace
}  // namespace ombrel::CV2012
