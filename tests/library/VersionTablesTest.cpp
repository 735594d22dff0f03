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
#include "sqlaccess/connection/QdKDatabaseManager.h"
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
  for (std::size_t position = 1; position < table.fieldDefs().size(); ++position) {
    const QdFieldDef& field = *table.fieldDefs()[position];
    switch (field.fieldType()) {
      case kVarchar: row.set(field.fieldName(), fmt::format("{}-{}", field.fieldName(), id)); break;
      case kBool: row.set(field.fieldName(), position == raisedFlag); break;
      case kTimestamp: row.set(field.fieldName(), Date(static_cast<double>(position) + 0.5)); break;
      case kDataBlob: break;
      default: row.set(field.fieldName(), position + 100);
    }
  }
  return row;
}

TEST(VersionTables, EveryColumnComesBackFromItsOwnGetter) {
  const OpenLibrary declarations{sample::Library(182)};
  sample::Library records(182);
  for (const std::string_view name : kTables) {
    const QdEntity& table = *declarations->entityForTable(name);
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
        if (const auto get = table.valueSelectorForField(column)) {
          EXPECT_EQ(get(*model), stored) << name << '.' << column.view();
        }
      }
    }
  }
}

TEST(VersionTables, LoadAsManyColumnsAsTheSchemaHas) {
  struct Case {
    int schema;
    std::size_t version, master, proxy;
  };
  for (const auto& [schema, version, master, proxy] :
       {Case{89, 40, 29, 13}, {95, 41, 30, 17}, {100, 41, 31, 18}, {163, 49, 35, 28}, {182, 49, 35, 32}}) {
    sample::Library records(schema);
    records.addPhoto("a").previewPath = "a.jpg";
    const OpenLibrary library(records);
    const auto loaded = [&](std::string_view name) {
      return library->entityForTable(name)->autoLoadFields().size();
    };
    SCOPED_TRACE(schema);
    EXPECT_EQ(loaded("LXVersion"), version);
    EXPECT_EQ(loaded("LXMaster"), master);
    EXPECT_EQ(loaded("LXImageProxyState"), proxy);
    const auto photo = LXVersion::modelForId_fromDatabase(1, library.get());
    EXPECT_EQ(viewOf(photo->master()->imagePath()), records.masters[0].imagePath);
    EXPECT_EQ(viewOf(photo->fullSizePreviewPath()), "a.jpg");
    EXPECT_EQ(library->imageProxyStateEntity()->entityMemoryFilterForWhere(
                  LXImageProxyStateMemFilterWhereNoThumbsCurrent) != nullptr,
              schema >= 164);
  }
}

TEST(VersionTables, SizesSaturateAndRareColumnsStayApart) {
  sample::Library records;
  sample::Version& photo = records.addPhoto("a");
  photo.columns = {{"videoOutPoint", "12/1"}, {"editListData", Bytes{1, 2}}, {"mainRating", 0x10004}};
  photo.proxyColumns = {{"previewJpegHeight", 768.9},   {"previewJpegWidth", 1024},
                        {"miniThumbnailWidth", -5},     {"miniThumbnailHeight", 1e300},
                        {"thumbnailFilesize", nullptr}, {"tinyThumbnailsCurrent", 0}};
  const OpenLibrary library(records);
  const auto version = LXVersion::modelForId_fromDatabase(1, library.get());
  const auto state = version->imageProxyState();

  EXPECT_FALSE(version->videoInPoint() || version->videoPosterFramePoint());
  EXPECT_EQ(viewOf(version->videoOutPoint()), "12/1");
  EXPECT_EQ(version->editListData(), (Bytes{1, 2}));
  EXPECT_EQ(version->mainRating(), 4);
  EXPECT_EQ(state->previewJpegSize(), DGMakeSize(1024, 768));
  EXPECT_EQ(state->miniThumbnailSize(), DGMakeSize(0, std::numeric_limits<std::uint64_t>::max()));
  EXPECT_FALSE(state->thumbnailFilesize());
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

  EXPECT_THAT(library->imageAdjustmentEntity()->infoDictionariesWhere("versionUuid=?", {"v"}),
              testing::ElementsAre(Dictionary{{"modelId", 7},
                                              {"uuid", "step"},
                                              {"name", "Crop"},
                                              {"adjIndex", 2},
                                              {"isEnabled", true},
                                              {"data", Bytes{9}}}));
  masks.createMaskForUuid("new");
  EXPECT_TRUE(masks.hasMaskForUuid("mask"));
  EXPECT_FALSE(masks.hasMaskForUuid("new"));
  const auto vault = LXVault::modelForUuid_fromDatabase("vault", library.get());
  EXPECT_EQ(vault->volumeRelativePath(), "Safe/A.cvvault");
  EXPECT_EQ(vault->capacity(), 5);
}

}  // namespace
}  // namespace ombrel::CV2012
