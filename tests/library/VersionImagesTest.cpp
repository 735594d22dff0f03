/*
 * Each test fills a sample::Library with records, opens it as an OpenLibrary, and checks what the
 * version models derive from the rows: paths, sizes, adjustments and, at the end, the mounted
 * state of a vault. Records have to be complete before the library is opened, because the tests
 * read them back through models fetched with versionOf. Row ids follow the order in which photos
 * were added, starting at 1, so the order of the add calls decides which id an expectation means.
 * Paths are mostly compared as text, and files are written only where a test is about their
 * contents or presence.
 */
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Models/Adjustment/LXImageAdjustment.h"
#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/Models/Vault/LXVault.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "platform/files/Files.h"
#include "platform/values/PropertyList.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"
#include "support/StatementCounter.h"
#include "support/Versions.h"

namespace ombrel::CV2012 {
namespace {

using test::OpenLibrary;
using test::versionOf;
using testing::ElementsAre;

// Version 1 is left alone and each of versions 2 to 7 departs from it in one respect: rotation,
// enabled adjustments, an outdated preview, a raw master, a video master, and a master on another
// volume. Each departure by itself must be enough to stop the master file from serving as the
// preview.
TEST(VersionPaths, OnlyAnUntouchedManagedPictureIsItsOwnPreview) {
  sample::Library records;
  for (int count = 0; count < 7; ++count) records.addPhoto("Beach").previewPath = "";
  records.version(2).columns = {{"rotation", 90}};
  records.version(3).columns = {{"hasEnabledAdjustments", true}};
  records.version(4).previewIsUpToDate = false;
  // The masters list counts from 0 while version() counts from 1, so masters[4], [5] and [6]
  // belong to versions 5, 6 and 7.
  records.masters[4].subtype = "RAWST";
  records.masters[5].type = "VIDT";
  records.masters[6].volumeUuid = records.addVolume("Disk");
  const OpenLibrary library(records);

  EXPECT_EQ(versionOf(library, 1)->fullSizePreviewAbsolutePath(),
            library.path() + "/Masters/master-1/Beach.jpg");
  for (Rid id = 2; id <= 7; ++id) {
    EXPECT_EQ(versionOf(library, id)->fullSizePreviewAbsolutePath(), std::nullopt) << id;
  }
}

TEST(VersionPaths, StoredPathsHoldAndNewOnesStayInTheVersionsFolder) {
  sample::Library records;
  records.addRow("LXImportGroup", {{"uuid", "g"},
                                   {"importYear", "2012"},
                                   {"importMonth", "01"},
                                   {"importDay", "02"},
                                   {"importTime", "101112"}});
  for (const char* name : {"Beach", "../../x", "..", ""}) {
    sample::Version& photo = records.addPhoto(name);
    photo.previewPath = photo.miniThumbnailPath = std::nullopt;
    records.masterOf(photo).importGroupUuid = "g";
  }
  // This has to come before the next addPhoto, since back() must still be the master of the fourth
  // photo.
  records.masters.back().fileName = "IMG_1.MOV";
  records.masters.back().imagePath = "m/IMG_1.MOV";
  records.masters.back().type = "VIDT";
  records.addPhoto("Stored").miniThumbnailPath = "/abs/thumb_a.jpg";
  const OpenLibrary library(records);
  // The import group's columns form this folder: year, month and day as nested folders, then the
  // joined date and the time, so 2012, 01, 02 and 101112 give 2012/01/02/20120102-101112.
  const std::string day = "2012/01/02/20120102-101112/";
  const std::string thumbnails = library.path() + "/Thumbnails/";

  EXPECT_EQ(versionOf(library, 1)->absoluteProxyWritePath(ImageStyle::kMini),
            thumbnails + day + "version-1/thumb_Beach.jpg");
  EXPECT_EQ(versionOf(library, 1)->proxyWritePath(ImageStyle::kThumbnail),
            day + "version-1/thumb_Beach_1024.jpg");
  // Slashes in a name turn into underscores so that it stays a single path component: ../../x
  // becomes .._.._x. A name made only of dots has those replaced too, so .. becomes __.
  EXPECT_EQ(versionOf(library, 2)->proxyWritePath(ImageStyle::kFullSizeJpeg), day + "version-2/.._.._x.jpg");
  EXPECT_EQ(versionOf(library, 2)->previewsDirectoryPath(),
            library.path() + "/Previews/" + day + "version-2");
  EXPECT_EQ(versionOf(library, 3)->fileSystemSafeName(), "__");
  // The fourth photo is the video, and its path ends in the master's file name with its own
  // extension instead of a .jpg name.
  EXPECT_EQ(versionOf(library, 4)->proxyWritePath(ImageStyle::kFullSizeJpeg), day + "version-4/IMG_1.MOV");

  const auto stored = versionOf(library, 5);
  // The two readers treat a stored path with a leading slash differently: the version places it
  // under the Thumbnails folder, while the proxy state hands it back unchanged.
  EXPECT_EQ(stored->absoluteProxyReadPath(ImageStyle::kMini), thumbnails + "abs/thumb_a.jpg");
  EXPECT_EQ(stored->imageProxyState()->thumbnailPreviewAbsolutePath(), "/abs/thumb_a.jpg");
  EXPECT_EQ(stored->proxyWritePath(ImageStyle::kThumbnail), std::nullopt) << "it has no import group";
  EXPECT_EQ(stored->absoluteFaceTileReadPath(3), std::nullopt);
  // A face tile path grows from the stored thumbnail path without its extension: abs/thumb_a.jpg
  // gives abs/thumb_a_face3.jpg for face 3, and index -1 gives the bare stem abs/thumb_a.
  EXPECT_EQ(stored->absoluteFaceTileWritePath(3), thumbnails + "abs/thumb_a_face3.jpg");
  EXPECT_EQ(stored->absoluteFaceTileReadPath(-1), thumbnails + "abs/thumb_a");
  EXPECT_EQ(LXImageProxyState::thumbnailPreviewPathFromFullSizePreviewPath("a/IMG_1.jpeg"),
            "a/thumb_IMG_1.jpg");

  // The log must be captured before the call below. Asking for a style without a stored path gives
  // no value and writes exactly one line.
  const test::CapturedLog log;
  EXPECT_EQ(stored->proxyReadPath(ImageStyle::kTiny), std::nullopt);
  EXPECT_THAT(log.lines(), ElementsAre("proxyReadPath called with invalid proxyType LXImageStyleTiny"));
}

// The first path steps down into a and back up, so it never rises above its folder. The second
// goes down once and up twice, and the third goes up twice at once, so both end outside.
TEST(VersionPaths, StoredPathsThatLeadOutOfTheirFolderAreNone) {
  sample::Library records;
  for (const char* path : {"a/../b.jpg", "a/../../Masters/b.jpg", "/../../b.jpg"}) {
    sample::Version& photo = records.addPhoto("p");
    // The uuid gets the same text as the paths because assetsPath is built from it.
    photo.uuid = path;
    photo.previewPath = photo.miniThumbnailPath = path;
    photo.proxyColumns = {{"thumbnailPath", path}, {"faceTilePath", path}};
  }
  const OpenLibrary library(records);

  const auto inside = versionOf(library, 1);
  // A path that stays inside is joined as it stands; the .. is checked but not folded away.
  EXPECT_EQ(inside->absoluteProxyReadPath(ImageStyle::kFullSizeJpeg),
            library.path() + "/Previews/a/../b.jpg");
  EXPECT_EQ(inside->imageProxyState()->thumbnailPreviewAbsolutePath(),
            library.path() + "/Thumbnails/a/../b.jpg");
  EXPECT_EQ(inside->assetsPath(), library.path() + "/Assets/a/../b.jpg");
  for (Rid id = 2; id <= 3; ++id) {
    SCOPED_TRACE(id);
    const auto version = versionOf(library, id);
    for (const ImageStyle style : {ImageStyle::kMini, ImageStyle::kThumbnail, ImageStyle::kFullSizeJpeg}) {
      EXPECT_EQ(version->absoluteProxyReadPath(style), std::nullopt);
      EXPECT_EQ(version->absoluteProxyWritePath(style), std::nullopt);
    }
    EXPECT_EQ(version->absoluteFaceTileReadPath(1), std::nullopt);
    EXPECT_EQ(version->absoluteFaceTileWritePath(1), std::nullopt);
    // Version 3 has a path that begins with a slash, which the proxy state returns as stored. The
    // path of version 2 is relative, so it would have to be joined to the folder and is refused.
    const auto asStored = id == 3 ? std::optional<std::string>("/../../b.jpg") : std::nullopt;
    EXPECT_EQ(version->imageProxyState()->fullSizePreviewAbsolutePath(), asStored) << "absolute, as stored";
    EXPECT_EQ(version->assetsPath(), std::nullopt);
  }
}

TEST(VersionPaths, APreviewOfUnknownSizeIsMeasuredUnlessItIsDamaged) {
  sample::Library records;
  // A stored size of 0 by 0 makes previewJpegSize read the size from the file.
  records.addPhoto("p").proxyColumns = {{"previewJpegWidth", 0}, {"previewJpegHeight", 0}};
  const OpenLibrary library(records);
  sample::writeMediaFiles(records, library.path());
  const auto version = versionOf(library, 1);
  const std::string path = version->fullSizePreviewAbsolutePath().value();

  // A frame header of 300 by 200 grey pixels, and the start of its scan.
  const Bytes header = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 200, 1, 44, 1, 1,
                        0x11, 0,    0xFF, 0xDA, 0, 8,  1, 1, 0,   0, 63, 0};
  // The cuts leave nothing, half a marker, the start marker alone, a frame header that ends
  // between height and width, and a whole frame header without its scan. The last one shows that a
  // readable size is not enough if no picture data follows.
  for (const std::size_t length : {0UL, 1UL, 2UL, 9UL, 15UL}) {
    ASSERT_TRUE(files::write(path, ByteSpan(header).first(length)));
    EXPECT_EQ(version->previewJpegSize(), DGZeroSize) << length;
  }
  ASSERT_TRUE(files::write(path, header));
  // The height bytes 0, 200 give 200 and the width bytes 1, 44 give 256 + 44 = 300. The same
  // version object returned zero sizes before, so a failed measurement must not be remembered.
  EXPECT_EQ(version->previewJpegSize(), DGMakeSize(300, 200));
  EXPECT_EQ(version->proxySizeForStyle(ImageStyle::kFullSizeJpeg), DGMakeSize(300, 200));
}

TEST(VersionGeometry, OddSizesAndAnglesAreHarmless) {
  sample::Library records;
  records.addPhoto("turned").columns = {{"rotation", 270}, {"processedWidth", -5}};
  const OpenLibrary library(records);
  EXPECT_EQ(versionOf(library, 1)->masterSizeWithRotation(), DGMakeSize(4000, 6000));
  // The negative processed width counts as 0.
  EXPECT_EQ(versionOf(library, 1)->masterSizeWithGeometry(), DGMakeSize(0, 4000));
  EXPECT_EQ(LXVersion::formattedAspectRatioForSize({2000, 3000}), "2:3");
  EXPECT_EQ(LXVersion::orientationStringForSize({1000, 1000}), "Square");
  // The product of the sides is 2 to the power of 64, one more than a 64-bit integer can hold, so
  // integer multiplication would wrap to 0 megapixels.
  EXPECT_EQ(LXVersion::formattedPixelSize({1ULL << 32, 1ULL << 32}),
            "4294967296 x 4294967296 (18446744073709.6 MP)");
  // The index counts whole quarter turns within one full turn: 89 is not yet one, 450 is 90 after
  // a full turn, and -90 is the same as 270.
  for (const auto& [degrees, index] : {std::pair(89, 0), {270, 3}, {450, 1}, {-90, 3}, {-180, 2}}) {
    EXPECT_EQ(LXVersion::rotationIndexFromValue(degrees), index) << degrees;
  }
}

TEST(VersionAdjustments, TheyComeInTheirOrderWhetherLoadedSinglyOrPrefetched) {
  sample::Library records;
  records.addPhoto("p").columns = {{"hasAdjustments", true}};
  for (const auto& [name, index] : Dictionary{{"crop", 2}, {"levels", 0}, {"raw", nullptr}}) {
    records.addRow("LXImageAdjustment", {{"uuid", name},
                                         {"name", name},
                                         {"versionUuid", "version-1"},
                                         {"adjIndex", index},
                                         {"isEnabled", name == "crop"},
                                         {"maskUuid", name == "crop" ? "AbCd" : "../x"},
                                         {"data", Bytes{1, 2}}});
  }
  records.addPhoto("unadjusted").columns = {{"hasAdjustments", false}};
  // Version 2 has an adjustment row although its hasAdjustments column is false; the column
  // decides, and the row must not show up.
  records.addRow("LXImageAdjustment", {{"uuid", "stale"}, {"name", "crop"}, {"versionUuid", "version-2"}});
  const OpenLibrary library(records);
  const auto version = versionOf(library, 1);
  {
    const auto unadjusted = versionOf(library, 2);
    // The counter starts after the version is fetched, so that fetch is not counted.
    const test::StatementCounter statements(library->databaseManager());
    EXPECT_THAT(unadjusted->imageAdjustments(), testing::IsEmpty());
    EXPECT_TRUE(unadjusted->hasCachedImageAdjustments());
    EXPECT_EQ(statements.count(), 0U) << "the row says that it has none";
  }

  // A lookup by identifier fetches one adjustment and leaves the cache of the whole list unfilled.
  const auto crop = version->adjustmentWithIdentifier("crop");
  EXPECT_FALSE(version->hasCachedImageAdjustments());
  // Mask files lie two folders deep, named by the first one and first two characters of the uuid
  // in lower case: AbCd goes to a/ab.
  EXPECT_EQ(crop->maskPath(), library.path() + "/Masks/a/ab/AbCd.tiff");
  EXPECT_EQ(*crop->adjustmentData(), (Bytes{1, 2}));
  // The order is that of adjIndex, with null before 0: raw, then levels at 0, then crop at 2.
  EXPECT_EQ(version->valueForKeyPath("imageAdjustments.name"), Value(Array{"raw", "levels", "crop"}));
  EXPECT_THAT(version->enabledImageAdjustments(), ElementsAre(crop));
  // For ../x the slash is replaced in the file name, and the dots too in the folder names, so the
  // path cannot climb out of Masks.
  EXPECT_EQ(version->adjustmentWithIdentifier("raw")->maskPath(), library.path() + "/Masks/_/__/.._x.tiff");

  const auto loadedSingly = version->imageAdjustments();
  version->clearImageAdjustmentsCache();
  ASSERT_FALSE(version->hasCachedImageAdjustments());
  LXVersion::prefetchNow({"imageAdjustments"}, {version});
  // While the cache is pinned, clearing it has no effect; the same call emptied it a few lines
  // earlier.
  version->setImageAdjustmentsCachePinned(true);
  version->clearImageAdjustmentsCache();
  EXPECT_TRUE(version->hasCachedImageAdjustments());
  EXPECT_EQ(version->imageAdjustments(), loadedSingly);

  constexpr auto kRemoval = LXImageAdjustment::Change::kRemoval;
  const auto undoName = [&](std::string_view adjustment, std::string_view key) {
    return version->adjustmentWithIdentifier(adjustment)
        ->_localizedUndoActionNameForKey_changeType(key, kRemoval);
  };
  // For the enabled key the wording depends on the adjustment's present state: crop is enabled and
  // levels is not. Other keys get the general wording for a removal.
  EXPECT_THAT(undoName("crop", "enabled"), testing::Optional(testing::StartsWith("Turn On ")));
  EXPECT_THAT(undoName("levels", "enabled"), testing::Optional(testing::StartsWith("Turn Off ")));
  EXPECT_THAT(undoName("crop", "inputWidth"), testing::Optional(testing::StartsWith("Remove ")));

  EXPECT_EQ(version->renderVersion(), 2);
  library->cacheIsTavrinLibrary(true);
  // The same version object gives a new answer, so the render version follows the library's flag
  // and is not fixed at the first call.
  EXPECT_EQ(version->renderVersion(), 1);
}

TEST(Vault, ItIsMountedWhenItsBundleIsThereAndTellsItsVersion) {
  const test::TempDir disk;
  sample::Library records;
  records.addRow("LXVault",
                 {{"uuid", "v"}, {"volumePath", disk.path()}, {"volumeRelativePath", "B.cvvault"}});
  const OpenLibrary library(records);
  const auto vault = LXVault::vaultForUuid_fromDatabase("v", library.get());
  const std::string bundle = disk / "B.cvvault";
  // The disk folder exists already, but the bundle in it does not, and that is what counts.
  EXPECT_FALSE(vault->isMountedNow());
  EXPECT_EQ(LXVault::dataModelVersionForVaultAtPath(bundle), 0);

  // Writes one file into the bundle and reads the version again. Files from earlier calls stay, so
  // the order of the calls below matters.
  const auto put = [&](const std::string& file, const Dictionary& contents) {
    disk.write("B.cvvault/" + file, propertyListXml(contents).value());
    return LXVault::dataModelVersionForVaultAtPath(bundle);
  };
  EXPECT_EQ(put("Metadata/VolumeID.cvvolumeid", {{"archiveVersionCompatibleBackTo", 1}}), 74);
  // The volume file from the previous step is still there, yet the result is 0: once
  // DataModelVersion.plist exists it is the one consulted, even without a DatabaseVersion.
  EXPECT_EQ(put("Database/DataModelVersion.plist", {}), 0);
  EXPECT_EQ(put("Database/DataModelVersion.plist", {{"DatabaseVersion", 110}}), 110);
  EXPECT_TRUE(vault->isMountedNow());
}

}  // namespace
}  // namespace ombrel::CV2012
