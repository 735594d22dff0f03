/*
 * Checks that values stored in the tables come back from the models and their filters unchanged,
 * or limited in a defined way. Rows are written to a sample::Library first, an OpenLibrary is
 * built from it, and the models are then compared with what was written. distinctRow serves both
 * sides of the broadest test: it makes the rows to store and, called again with the same
 * arguments, the values to expect. The other tests look at single edges, such as schemas with
 * fewer columns, sizes out of range and numbers wider than 32 bits.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/Models/Vault/LXVault.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/LXImageAdjustmentEntity.h"
#include "MorainDatabase/Tables/Versions/LXImageMaskEntity.h"
#include "MorainDatabase/Tables/Versions/LXImageProxyStateEntity.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/filter/QdModelFilter.h"
#include "support/DeclaredColumns.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using test::OpenLibrary;

constexpr std::string_view kTables[] = {"LXVersion",     "LXMaster",         "LXImageProxyState",
                                        "LXImportGroup", "LXVolume",         "LXStackContent",
                                        "LXStackState",  "LXImageAdjustment"};

// Each column has a value of its own, and of the flags only the one at `raisedFlag` is set.
Dictionary distinctRow(const QdEntity& table, Rid id, std::size_t raisedFlag) {
  Dictionary row = {{QdModelId, id}};
  // Starts at 1 because position 0 is taken to be the id, which is already in the row.
  for (std::size_t position = 1; position < table.fieldDefs().size(); ++position) {
    const QdFieldDef& field = *table.fieldDefs()[position];
    switch (field.fieldType()) {
      // Names the column and the row, so a value read from the wrong one shows up: a column called
      // name gives "name-3" in row 3.
      case kVarchar: row.set(field.fieldName(), fmt::format("{}-{}", field.fieldName(), id)); break;
      // A flag has only two values and cannot be unique within a row, so one flag at a time is
      // raised instead.
      case kBool: row.set(field.fieldName(), position == raisedFlag); break;
      // The half second makes a getter that drops fractions fail: position 4 gives 4.5.
      case kTimestamp: row.set(field.fieldName(), Date(static_cast<double>(position) + 0.5)); break;
      // Blobs get no value, so they are neither stored nor compared.
      case kDataBlob: break;
      // Numbers are told apart by position: the column at 4 holds 104.
      default: row.set(field.fieldName(), position + 100);
    }
  }
  return row;
}

TEST(VersionTables, EveryColumnComesBackFromItsOwnGetter) {
  // Opened only to learn the declared columns. The records have to be complete before the library
  // under test is built from them, so that one cannot be asked.
  const OpenLibrary declarations{sample::Library(182)};
  sample::Library records(182);
  for (const std::string_view name : kTables) {
    const QdEntity& table = *declarations->entityForTable(name);
    // One row per column after the id, with the flag at the position equal to the row id raised. A
    // getter that reads a neighbouring flag is then wrong in at least one row, and where the
    // position holds no flag, all flags in the row are false.
    for (Rid id = 1; id < table.fieldDefs().size(); ++id) {
      records.addRow(std::string(name), distinctRow(table, id, id));
    }
  }
  const OpenLibrary library(records);

  for (const std::string_view name : kTables) {
    QdEntity& table = *library->entityForTable(name);
    for (Rid id = 1; id < table.fieldDefs().size(); ++id) {
      const auto model = table.modelForId(id);
      ASSERT_TRUE(model) << name;
      for (const auto& [column, stored] : distinctRow(table, id, id)) {
        // Columns without a getter are passed over, so this loop says nothing about them.
        if (const auto get = table.valueSelectorForField(column)) {
          EXPECT_EQ(get(*model), stored) << name << '.' << column.view();
        }
      }
    }
  }
}

// An older schema lacks some columns, and loading one that is absent would make the query fail.
// The number of columns loaded must therefore follow the schema, and the paths must still be
// readable at each of them.
TEST(VersionTables, LoadAsManyColumnsAsTheSchemaHas) {
  for (const int schema : {89, 95, 100, 163, 182}) {
    sample::Library records(schema);
    records.addPhoto("a").previewPath = "a.jpg";
    const OpenLibrary library(records);
    const auto loaded = [&](std::string_view name) {
      return library->entityForTable(name)->autoLoadFields().size();
    };
    SCOPED_TRACE(schema);
    EXPECT_EQ(loaded("LXVersion"), test::loadedColumnsAt(versionColumns(), schema));
    EXPECT_EQ(loaded("LXMaster"), test::loadedColumnsAt(masterColumns(), schema));
    EXPECT_EQ(loaded("LXImageProxyState"), test::loadedColumnsAt(proxyStateColumns(), schema));
    const auto photo = LXVersion::modelForId_fromDatabase(1, library.get());
    EXPECT_EQ(viewOf(photo->master()->imagePath()), records.masters[0].imagePath);
    EXPECT_EQ(viewOf(photo->fullSizePreviewPath()), "a.jpg");
    // The filter exists from schema 164 on, so of the values above only 182 has it; 163 checks the
    // last schema without it.
    EXPECT_EQ(library->imageProxyStateEntity()->entityMemoryFilterForWhere(
                  LXImageProxyStateMemFilterWhereNoThumbsCurrent) != nullptr,
              schema >= 164);
  }
}

TEST(VersionTables, SizesSaturateAndRareColumnsStayApart) {
  sample::Library records;
  sample::Version& photo = records.addPhoto("a");
  // 0x10004 is 65540, too large for 16 bits. Cutting off the high bits would leave a plausible 4,
  // so the getter must stop at 32767 instead.
  photo.columns = {{"videoOutPoint", "12/1"}, {"editListData", Bytes{1, 2}}, {"mainRating", 0x10004}};
  // Sizes are stored as loose numbers and read as unsigned ones: 768.9 loses its fraction, -5
  // becomes 0 and 1e300 becomes the largest 64-bit value. A null file size stays empty and does
  // not turn into 0.
  photo.proxyColumns = {{"previewJpegHeight", 768.9},   {"previewJpegWidth", 1024},
                        {"miniThumbnailWidth", -5},     {"miniThumbnailHeight", 1e300},
                        {"thumbnailFilesize", nullptr}, {"tinyThumbnailsCurrent", 0}};
  const OpenLibrary library(records);
  const auto version = LXVersion::modelForId_fromDatabase(1, library.get());
  const auto state = version->imageProxyState();

  // Only the out point was stored, so the other two points must be empty rather than share its
  // value.
  EXPECT_FALSE(version->videoInPoint() || version->videoPosterFramePoint());
  EXPECT_EQ(viewOf(version->videoOutPoint()), "12/1");
  EXPECT_EQ(version->editListData(), (Bytes{1, 2}));
  EXPECT_EQ(version->mainRating(), std::numeric_limits<std::int16_t>::max());
  EXPECT_EQ(state->previewJpegSize(), DGMakeSize(1024, 768));
  EXPECT_EQ(state->miniThumbnailSize(), DGMakeSize(0, std::numeric_limits<std::uint64_t>::max()));
  EXPECT_FALSE(state->thumbnailFilesize());
  // One flag that is 0, here the one for tiny thumbnails, is enough to make the answer false.
  EXPECT_FALSE(state->allThumbnailsCurrent());
}

TEST(VersionTables, AdjustmentsMasksAndVaultsAreReadAndNeverWritten) {
  sample::Library records;
  records.addRow("LXImageAdjustment", {{"modelId", 7},
                                       {"uuid", "step"},
                                       {"name", "Crop"},
                                       {"versionUuid", "v"},
                                       {"adjIndex", 2},
                                       {"isEnabled", 1},
                                       {"data", Bytes{9}}});
  records.addRow("LXImageMask", {{"uuid", "mask"}});
  records.addRow(
      "LXVault",
      {{"uuid", "vault"}, {"volumeRelativePath", "/Volumes/Backup/Safe/A.cvvault"}, {"capacity", 5}});
  const OpenLibrary library(records);
  LXImageMaskEntity& masks = *library->imageMaskEntity();

  // The result leaves out versionUuid, the column that was searched by, and gives isEnabled as a
  // boolean although the row holds 1.
  EXPECT_THAT(library->imageAdjustmentEntity()->infoDictionariesWhere("versionUuid=?", {"v"}),
              testing::ElementsAre(Dictionary{{"modelId", 7},
                                              {"uuid", "step"},
                                              {"name", "Crop"},
                                              {"adjIndex", 2},
                                              {"isEnabled", true},
                                              {"data", Bytes{9}}}));
  // This call must leave the table as it is: "new" is still absent afterwards, while the mask
  // stored beforehand is found.
  masks.createMaskForUuid("new");
  EXPECT_TRUE(masks.hasMaskForUuid("mask"));
  EXPECT_FALSE(masks.hasMaskForUuid("new"));
  const auto vault = LXVault::modelForUuid_fromDatabase("vault", library.get());
  // The stored path is absolute. The mount point, /Volumes/Backup, is taken off so that the rest
  // is relative to the volume.
  EXPECT_EQ(vault->volumeRelativePath(), "Safe/A.cvvault");
  EXPECT_EQ(vault->capacity(), 5);
}

// A model must pass a where text exactly when SQL selects its row, however wide the stored number.
TEST(VersionTables, AWideNumberReadsAsItsRowHoldsIt) {
  // This is 4294967298, whose low 32 bits are 2. A getter or filter that narrows to 32 bits would
  // see 2, which is why versionNumber=2 is among the conditions tried below.
  constexpr std::int64_t kWide = (std::int64_t{1} << 32) + 2;
  sample::Library records;
  sample::Version& photo = records.addPhoto("a");
  photo.columns = {{"versionNumber", kWide}, {"adjSeqNum", kWide}, {"mainRating", kWide + 2}};
  // The offsets differ, so getters that read each other's column are caught as well as those that
  // narrow. thumbnailRendered has 100 in its low 32 bits, to match the conditions at the end.
  photo.proxyColumns = {{"thumbnailCacheIndex", kWide},        {"thumbnailRotation", kWide + 1},
                        {"previewJpegRotation", kWide + 2},    {"previewToMasterRotation", kWide + 3},
                        {"miniThumbnailRotation", kWide + 4},  {"tinyThumbnailRotation", kWide + 5},
                        {"microThumbnailRotation", kWide + 6}, {"thumbnailRendered", kWide + 98}};
  const OpenLibrary library(records);
  const auto version = LXVersion::modelForId_fromDatabase(1, library.get());
  const auto state = version->imageProxyState();
  ASSERT_TRUE(state);

  EXPECT_EQ(version->versionNumber(), kWide);
  // The counter is one above the version number, so the addition has to be done in 64 bits too.
  EXPECT_EQ(version->versionCounter(), static_cast<std::uint64_t>(kWide) + 1);
  EXPECT_EQ(version->adjSeqNum(), kWide);
  EXPECT_EQ(version->thumbnailCacheIndex(), kWide);
  EXPECT_EQ((std::vector<std::int64_t>{state->thumbnailRotation(), state->previewJpegRotation(),
                                       state->previewToMasterRotation(), state->miniThumbnailRotation(),
                                       state->tinyThumbnailRotation(), state->microThumbnailRotation()}),
            (std::vector<std::int64_t>{kWide + 1, kWide + 2, kWide + 3, kWide + 4, kWide + 5, kWide + 6}));

  // Asks the in-memory filter and the database the same question. The table holds a single row, so
  // a count of 1 means that SQL selects it. The assertion leaves only this lambda when a filter is
  // missing, and the remaining conditions are still tried.
  const auto agrees = [](QdEntity& table, const QdModel& model, const std::string& where) {
    const auto filter = table.inMemoryFilterForWhere(where);
    ASSERT_TRUE(filter) << where;
    const std::string sql = fmt::format("select count(*) from {} where {}", table.tableName(), where);
    EXPECT_EQ(filter->model_passesFilterWithArguments(model, {}), table.databaseMgr().intForQuery(sql) == 1)
        << where;
  };
  // mainRating is stored as 4294967300, with 4 in its low bits. The row is not 4, so =4 must fail
  // and <>4 must pass, although the getter cannot return the full number.
  for (const std::string& where : {fmt::format("versionNumber={}", kWide), std::string("versionNumber=2"),
                                   std::string("mainRating=4"), std::string("mainRating<>4")}) {
    agrees(*library->versionEntity(), *version, where);
  }
  for (const std::string where : {"thumbnailRendered=100", "thumbnailRendered<>100"}) {
    agrees(*library->imageProxyStateEntity(), *state, where);
  }
}

}  // namespace
}  // namespace ombrel::CV2012
