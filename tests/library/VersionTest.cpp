/*
 * Checks what a single version reports about itself and about what hangs on it: its master, proxy
 * states, thumbnail group, dates and side files. Records are set up in a sample::Library and
 * opened as an OpenLibrary, and versions are then fetched by row id, counted from 1 in the order
 * they were added. Several tests turn on when something is loaded, so the order of their steps
 * matters: a blocked background queue, a batch load that fills in a state, a table renamed between
 * two reads, and a library closed while another thread still reads from it.
 */
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/Models/Proxy/TVImageProxyState.h"
#include "MorainDatabase/Models/Version/LXThumbnailGroup.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Masters/LXMasterEntity.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "sqlaccess/containers/queues/QdDispatchQueue.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"
#include "support/Versions.h"

namespace ombrel::CV2012 {
namespace {

using test::OpenLibrary;
using test::versionOf;

TEST(Version, ItsImageDateIsInItsOwnZoneOrElseTheLocalOne) {
  // Fixes the local zone, so that the fallback has a known answer on whatever machine the test
  // runs.
  const test::ScopedVariable zone("TZ", "Europe/Paris");
  sample::Library records;
  // Only the first is an accepted zone name. The last two are file paths and must count as no zone
  // at all, even if the file exists, so versions 2 to 5 use the local zone.
  for (const char* name :
       {"Asia/Tokyo", "", "Nowhere/Land", "../../etc/localtime", "/usr/share/zoneinfo/UTC"}) {
    records.addPhoto("a").timeZoneName = name;
  }
  const OpenLibrary library(records);

  EXPECT_EQ(versionOf(library, 1)->imageCalendarDate()->zone.name(), "Asia/Tokyo");
  for (Rid id = 2; id <= 5; ++id) {
    const auto version = versionOf(library, id);
    EXPECT_FALSE(version->imageTimeZone()) << id;
    EXPECT_EQ(version->imageCalendarDate(),
              (CalendarDate{*records.version(id).imageDate, *TimeZone::named("Europe/Paris")}));
  }
}

TEST(Version, ACopyHasTheLookButNeitherMasterNorStack) {
  sample::Library records;
  sample::Version& photo = records.addPhoto("Beach - Version 2");
  photo.rating = -1;
  photo.isFlagged = true;
  const std::string stack = records.addStack({photo.id});
  const OpenLibrary library(records);
  const auto version = versionOf(library, photo.id);

  // Set on the loaded version and not in the records, so the copy has to take over what the object
  // knows and not only what its row holds.
  version->setHasKeywords(true);
  const auto copy = LXVersion::initWithVersion(*version);
  EXPECT_NE(copy->uuid(), version->uuid());
  EXPECT_NE(copy->modelId(), version->modelId());
  EXPECT_EQ(copy->mainRating(), -1);
  EXPECT_TRUE(copy->isFlagged());
  EXPECT_TRUE(copy->hasKeywords());
  // Without master, stack and creation date the copy is not tied to anything yet, and it has no
  // row until it is saved.
  EXPECT_FALSE(copy->masterUuid() || copy->stackUuid() || copy->createDate() || copy->isPersisted());
  // An existing number is replaced and not added to: "Beach - Version 2" with 3 gives "Beach -
  // Version 3".
  EXPECT_EQ(LXVersion::_versionNameForString_number(*copy->name(), 3), "Beach - Version 3");
  EXPECT_THAT(version->description(), testing::EndsWith(" stackUuid: " + stack));
}

TEST(Version, TheTableRemembersTheLastVisibleVersionOfEachMaster) {
  sample::Library records;
  const sample::Version& first = records.addPhoto("a");
  const sample::Version& second = records.addVersionOf(first);
  records.addVersionOf(first).isOriginal = true;
  records.addVersionOf(first).isInTrash = true;
  const OpenLibrary library(records);
  LXVersionEntity& table = *library->versionEntity();
  const std::string master = records.masterOf(first).uuid;

  // Loading a model is what updates the table's memory, so the results are not needed. Versions 1
  // and 2 are recorded in turn, and 3 (the original) and 4 (in the trash) must not replace 2.
  for (Rid id = 1; id <= 4; ++id) table.modelForId(id);
  EXPECT_EQ(viewOf(table.anyVersionUuidForMasterUuid(master)), second.uuid);
  // The entry must be gone and not fall back to version 1, since only the last uuid is remembered.
  table.removeAnyVersionUuidsForMasterUuids({master});
  EXPECT_FALSE(table.anyVersionUuidForMasterUuid(master));
}

// Without indexes, with them but with focus points in notes, and as libraries are today.
class VersionFileStatusAtSchema : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(, VersionFileStatusAtSchema, testing::Values(89, 98, 182));

// The same answers must come from three different sources, depending on the schema. Photo 1 has a
// raw master whose file is missing, photo 2 a movie on an unknown volume, and photo 3 no master at
// all.
TEST_P(VersionFileStatusAtSchema, TellsWhatItsMasterIs) {
  sample::Library records(GetParam());
  sample::Master& raw = records.masterOf(records.addPhoto("raw"));
  raw.subtype = "RAWST";
  raw.isMissing = true;
  raw.columns = {{"isTrulyRaw", 1}, {"hasNotes", 1}};
  // The column is set only from schema 99 on. The note below is there for every schema, and at 98
  // it is what tells that the master has focus points.
  if (GetParam() >= 99) raw.columns.set("hasFocusPoints", 1);
  records.addRow("LXNote", {{"uuid", "note"}, {"attachedToUuid", raw.uuid}, {"propertyKey", "focusPoints"}});
  sample::Master& movie = records.masterOf(records.addPhoto("movie"));
  movie.type = "VIDT";
  movie.volumeUuid = "unknown";
  movie.columns = {{"isExternallyEditable", 1}};
  records.addPhoto("blank").masterId = 0;
  const OpenLibrary library(records);

  // The flags keep this order in the expectations. For the raw photo, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0
  // reads as an image of the given subtype, truly raw, with focus points, and missing but not
  // offline.
  const auto statusOf = [&](Rid id) {
    const auto v = versionOf(library, id);
    return std::vector{v->isImage(),
                       v->isMovie(),
                       v->isAudio(),
                       v->masterSubtypeIs("RAWST"),
                       v->isTrulyRaw(),
                       v->hasFocusPoints(),
                       v->isMissing(),
                       v->isFileReference(),
                       v->isExternallyEditable(),
                       v->isFileOffline()};
  };
  EXPECT_THAT(statusOf(1), testing::ElementsAre(1, 0, 0, 1, 1, 1, 1, 0, 0, 0));
  // The volume is named but not known, so the movie is a file reference and offline, yet not
  // missing.
  EXPECT_THAT(statusOf(2), testing::ElementsAre(0, 1, 0, 0, 0, 0, 0, 1, 1, 1));
  if (GetParam() >= 99) {
    // No master may have been loaded so far. This has to stand before the checks below, which are
    // free to load one.
    EXPECT_EQ(library->masterEntity()->cachedModelCount(), 0U) << "the indexes must answer";
  }
  // Without a master each question is answered with false, and the version is not even an image.
  EXPECT_THAT(statusOf(3), testing::Each(false));
  EXPECT_EQ(versionOf(library, 2)->masterId(), movie.id);
  EXPECT_TRUE(versionOf(library, 3)->hasBlankMaster());
  EXPECT_FALSE(versionOf(library, 3)->originalFilePath());
}

TEST(Version, FindsItsMasterByUuidWhenTheIdHasNoRow) {
  sample::Library records;
  // No master has the id 999, so the lookup by id finds nothing and the uuid stored with the
  // version has to lead to the master.
  records.addPhoto("a").columns.set("masterId", 999);
  const OpenLibrary library(records);
  EXPECT_EQ(versionOf(library, 1)->master()->uuid(), records.masters[0].uuid);
}

TEST(Version, ARawAndJpegPairSharesItsNumbersAndHasASideFileBesideEachHalf) {
  sample::Library records;
  for (const char* name : {"raw", "jpeg", "stray"}) records.addPhoto(name);
  const std::string raw = records.masters[0].uuid;
  const std::string jpeg = records.masters[1].uuid;
  records.masters[0].importGroupUuid = "";
  records.masters[1].importGroupUuid = "group";
  records.addRow("LXImportGroup", {{"uuid", "group"},
                                   {"name", "Trip"},
                                   {"importYear", "2012"},
                                   {"importMonth", "01"},
                                   {"importDay", "02"},
                                   {"importTime", "101112"}});
  for (sample::Version& version : records.versions) {
    // All three versions name the same pair, but the master of version 3 is neither half, which
    // makes it the stray. The version numbers become 2, 4 and 6.
    version.columns = {{"rawMasterUuid", raw}, {"nonRawMasterUuid", jpeg}, {"versionNumber", version.id * 2}};
  }
  const OpenLibrary library(records);
  const auto rawFirst = versionOf(library, 1);
  const auto jpegFirst = versionOf(library, 2);
  const auto stray = versionOf(library, 3);

  EXPECT_TRUE(rawFirst->isRawPrimary() && jpegFirst->isJpegPrimary());
  EXPECT_EQ(rawFirst->alternateMaster()->uuid(), jpeg);
  EXPECT_EQ(jpegFirst->alternateMaster()->uuid(), raw);
  EXPECT_FALSE(stray->isRawPrimary() || stray->isJpegPrimary() || stray->alternateMaster());
  // The counter is one above the highest number in the pair: 4 belongs to the jpeg half, so the
  // raw one answers 5. Its own number would give 3, and counting the stray would give 7.
  EXPECT_EQ(rawFirst->versionCounter(), 5U);

  const std::string versions = library.path() + "/Database/Versions/";
  EXPECT_EQ(viewOf(jpegFirst->importGroupName()), "Trip");
  EXPECT_EQ(rawFirst->infoDictionaryPath(), versions + raw + "/Version-2.cvversion");
  // The folder comes from the import date and time of the other half's group, while the file keeps
  // this version's own number, 2 and not the 4 of the jpeg version.
  EXPECT_EQ(rawFirst->alternateInfoDictionaryPath(),
            versions + "2012/01/02/20120102-101112/" + jpeg + "/Version-2.cvversion");
  EXPECT_FALSE(stray->alternateInfoDictionaryPath());
}

TEST(Version, TheMainThreadLeavesLoadingTheMasterToTheBackground) {
  sample::Library records;
  records.addPhoto("a");
  const OpenLibrary library(records);
  const auto version = versionOf(library, 1);
  std::promise<void> gate;
  // Holds up the background queue until the gate opens, so that the master cannot arrive before
  // the next two checks. The future is shared because a plain one cannot be copied along with the
  // block.
  library->addBackgroundBlock([opened = gate.get_future().share()] { opened.wait(); });

  EXPECT_FALSE(version->async_master());
  EXPECT_TRUE(version->asyncMasterRequested());
  // Must come before the wait: the block on the queue ends only when the gate is opened, so the
  // other order would hang.
  gate.set_value();
  library->backgroundActionQueue().waitUntilAllOperationsAreFinished();
  EXPECT_FALSE(version->asyncMasterRequested());
  EXPECT_TRUE(version->async_master());
}

TEST(Version, KeepsTheFirstProxyStateThatItGets) {
  sample::Library records;
  records.addPhoto("a").previewPath = "a.jpg";
  // With no version id in its row, this state cannot be found from the version, which is why the
  // first request for it comes back empty.
  records.addPhoto("b").proxyColumns = {{"versionId", nullptr}};
  records.addPhoto("c").hasProxyState = false;
  const OpenLibrary library(records);
  const auto found = versionOf(library, 1);
  const auto handed = versionOf(library, 2);
  const auto without = versionOf(library, 3);

  EXPECT_EQ(viewOf(found->fullSizePreviewPath()), "a.jpg");
  EXPECT_EQ(found->imageProxyState()->uuid(), found->uuid());
  EXPECT_FALSE(handed->imageProxyState());

  // Called for its effect alone. Loading the states as a batch gives each to the version with the
  // same uuid, and that reaches handed, which is held here.
  LXImageProxyState::modelsFromDatabase_where(library.get(), {});
  ASSERT_TRUE(handed->imageProxyState()) << "a batch hands its states out by uuid";
  // found already has a state, so this one is ignored and its preview path stays a.jpg.
  found->setImageProxyState(handed->imageProxyState());
  // The column is null, so the id can only have been filled in from the version that received the
  // state.
  EXPECT_EQ(handed->imageProxyState()->versionId(), 2U);
  EXPECT_EQ(viewOf(found->fullSizePreviewPath()), "a.jpg");
  EXPECT_FALSE(without->imageProxyState() || without->fullSizePreviewUpToDate() ||
               without->fullSizePreviewPath());
}

TEST(Version, GetsASiblingThumbnailStateOnlyInLibrariesThatHaveTheTable) {
  // 162 is the last schema with the table and 163 the first without it, where the answer is null.
  // With the table but no row, a default state with cache index -1 is made, and asking again
  // returns the same object.
  for (const int schema : {162, 163}) {
    sample::Library records(schema);
    records.addPhoto("a").hasProxyState = false;
    const OpenLibrary library(records);
    const auto version = versionOf(library, 1);
    const auto state = version->tvImageProxyState();
    ASSERT_EQ(state != nullptr, schema == 162);
    if (!state) continue;
    EXPECT_EQ(state->thumbnailCacheIndex(), -1);
    EXPECT_EQ(state->versionUuid(), version->uuid());
    EXPECT_EQ(version->tvImageProxyState(), state);
  }
}

TEST(Version, KeepsNoStandInForASiblingThumbnailStateThatCouldNotBeRead) {
  sample::Library records(162);
  records.addRow("TVImageProxyState", {{"versionUuid", records.addPhoto("a").uuid}, {"thumbnailWidth", 99}});
  const OpenLibrary library(records);
  const auto version = versionOf(library, 1);

  // Renaming the table while the library is open makes the read fail. The caller still gets an
  // object, with a width of 0, but it must not be kept.
  library.execute(kImageProxiesFileName, "alter table TVImageProxyState rename to Away");
  ASSERT_NE(version->tvImageProxyState(), nullptr);
  EXPECT_EQ(version->tvImageProxyState()->thumbnailWidth(), 0U);
  library.execute(kImageProxiesFileName, "alter table Away rename to TVImageProxyState");
  // With the table back, the same version reads the real row. Had the earlier object been
  // remembered, the width would still be 0.
  EXPECT_EQ(version->tvImageProxyState()->thumbnailWidth(), 99U);
}

TEST(Version, SharesItsThumbnailGroupWithTheOthersInIt) {
  sample::Library records;
  for (const Value& group : Array{"g", "g", nullptr}) {
    records.addPhoto("a").columns.set("thumbnailGroup", group);
  }
  const OpenLibrary library(records);

  const auto group = versionOf(library, 1)->thumbnailGroupObject();
  EXPECT_EQ(*group, LXThumbnailGroup(records.databaseUuid, "g"));
  // Both versions give the same object, not merely an equal one. A group is known by its library's
  // uuid together with its name, and a null name means no group.
  EXPECT_EQ(versionOf(library, 2)->thumbnailGroupObject(), group);
  EXPECT_FALSE(versionOf(library, 3)->thumbnailGroupObject());
}

TEST(Version, HeldAcrossTheCloseItKeepsItsRowAndNeverTurnsToAnotherLibrary) {
  sample::Library records;
  records.addPhoto("a");
  const OpenLibrary other(records);
  // The other library has the same records and is the default. If a closed library's version
  // turned to the default one, it would find a matching master there, and the checks for nothing
  // at the end would fail.
  QdDatabase::setDefaultDatabase(other.shared());
  const OpenLibrary library(records);
  const auto version = versionOf(library, 1);
  const auto master = version->master();

  // Reads without pause while the main thread closes the library. The loop ends when one of the
  // answers changes, so closing must make the path or the master unavailable, or the join would
  // never return.
  std::thread reader([&] {
    while (version->isImage() && version->originalFilePath() && !version->isFileOffline()) {
      version->importGroup();
    }
  });
  library->closeDatabase();
  reader.join();

  // What was loaded with the row outlives the close, while anything that needs the database comes
  // back empty. The same holds for the master fetched beforehand.
  EXPECT_EQ(viewOf(version->name()), "a");
  EXPECT_FALSE(version->master() || version->async_master() || version->imageProxyState() ||
               version->infoDictionaryPath());
  EXPECT_FALSE(master->masterFilePath() || master->managedImagePath() || master->fileAlias() ||
               master->project());
}

}  // namespace
}  // namespace ombrel::CV2012
