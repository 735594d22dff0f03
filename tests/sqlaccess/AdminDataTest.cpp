/*
 * Exercises the Admin table, which keeps single properties under an area and a name. Some rows are
 * written with plain SQL and read through the typed accessors, others take the opposite way, so
 * both sides must agree on how a value is stored. The last test follows the mark of a clean close
 * across a reopening.
 */
#include <optional>
#include <ranges>

#include <gmock/gmock.h>

#include "SideTableFixture.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using ::testing::ElementsAre;
using ::testing::Key;
using AdminDataTest = SideTableFixture;

TEST_F(AdminDataTest, ReadsRowsOfAnotherWriterAndChangesNoneWhenReadOnly) {
  run("insert into Admin(propertyArea,propertyName,propertyValue) values ('database','versionMajor',110),"
      "('database','versionMinor','219'),('database','createDate',86400.5),('database','databaseUuid','abc'),"
      "('Photo','nextModelId',5000000000),('syncDate','other',7)");
  run("insert into Admin(propertyArea,propertyName,blobPropertyValue) values "
      "('Photo','allModelIds',x'ffff')");
  // The rows must be in place before this, because afterwards changes are dropped. They are
  // dropped quietly: the values stay and the error count remains 0.
  reopen(Access::kReadOnly);
  admin->setDatabaseUuid("changed");
  admin->deletePropertyForArea_propertyName({}, "versionMajor");

  EXPECT_EQ(admin->majorVersion(), 110);
  EXPECT_EQ(admin->minorVersion(), 219);
  EXPECT_EQ(admin->createDate(), Date(86400.5));
  EXPECT_EQ(admin->databaseUuid(), "abc");
  EXPECT_EQ(admin->combinedUpgradePhase(), std::nullopt);
  // The number needs more than 32 bits. An entity without a row gives 0.
  EXPECT_EQ(admin->nextIdForEntity("Photo"), 5'000'000'000U);
  EXPECT_EQ(admin->nextIdForEntity("Album"), 0U);
  // The two bytes stored here are not a readable list of ids, so the answer is none.
  EXPECT_EQ(admin->allModelIdsForEntity("Photo"), std::nullopt);
  EXPECT_THAT(admin->syncDates(), ElementsAre(Key("other")));
  EXPECT_EQ(file->sqlErrorCount(), 0U);
}

TEST_F(AdminDataTest, AWriteReplacesItsRow) {
  // Both calls address the same property by different routes, so one row with the later value must
  // remain.
  admin->setMinorVersion(1);
  admin->updateProperty_propertyArea_propertyName(2, "database", "versionMinor");
  EXPECT_THAT(file->arrayOfStringsForQuery("select propertyValue from Admin"), ElementsAre("2"));

  const QdRidList ids{1, 5000};
  admin->saveAllModelIds_forEntity(&ids, "Photo");
  EXPECT_EQ(admin->allModelIdsForEntity("Photo"), ids);

  // More ids than this file could have rows are believed only of a table, which may lie in another.
  const auto many = QdRidList::listFromNumbers(std::views::iota(0, 1'100'000));
  admin->saveAllModelIds_forEntity(&many, "Photo");
  EXPECT_TRUE(admin->allModelIdsForEntity("Photo") == many);
  // Both rounds write the same row. The short list is read back, and the long one is refused here
  // although it was accepted for allModelIds.
  for (const QdRidList& flagged : {ids, many}) {
    admin->updateBlobProperty_propertyArea_propertyName(flagged.encodeAsData(), "database", "flagged");
    EXPECT_EQ(admin->idsPropertyForArea_propertyName("database", "flagged").has_value(), flagged == ids);
  }
  // A null list removes the row.
  admin->saveAllModelIds_forEntity(nullptr, "Photo");
  EXPECT_FALSE(admin->propertyExistsForArea_propertyName("Photo", "allModelIds"));
}

TEST_F(AdminDataTest, TheFirstChangeWithdrawsTheCleanCloseAndTheCloseRestoresIt) {
  const auto stored = [&] { return admin->numberPropertyForArea_propertyName({}, "closedClean"); };
  EXPECT_FALSE(admin->closedCleanly());
  reopen();
  EXPECT_TRUE(admin->closedCleanly());

  admin->markAsDirty();
  EXPECT_EQ(stored(), 0);
  // The answer tells how the file was found on opening, so it stays true while the stored mark is
  // already 0.
  EXPECT_TRUE(admin->closedCleanly());
  admin->setClosedCleanly(true);
  // The mark is withdrawn once per opening, so this second call leaves the restored 1 alone.
  admin->markAsDirty();
  EXPECT_EQ(stored(), 1);
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
