/*
 * Upgrades a small database in place, adding columns and indexes one call at a time, and checks
 * the result through a separate connection. Each upgrade runs twice in the first test, to show
 * that a repeated run leaves existing values alone, and once per way of connecting. The last test
 * covers how the upgrader keeps, shares, reopens and closes its connections.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/maintenance/QdIncrementalUpgrader.h"
#include "sqlaccess/table/QdEntity.h"
#include "support/TempDir.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;

// The parameter tells whether the table has a connection of its own.
class Upgrader : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file.openAsReadOnly(false));
    ASSERT_TRUE(
        file.execute("create table Photo (modelId integer primary key); insert into Photo values (1), (2)"));
  }

  void upgrade() const {
    QdIncrementalUpgrader upgrader(folder.path());
    QdEntity table("Photo", GetParam() ? upgrader.dbMgrForDatabaseName("A.db") : nullptr, nullptr);
    table.addColumns({column("modelId", kIntegerPrimaryKey).indexed(), column("rating", kInteger).indexed(),
                      column("note", kVarchar)});
    upgrader.incrementalAddField_toDatabase_forEntity_defaultValue("rating", "A.db", table, 3);
    upgrader.incrementalAddField_toDatabase_forEntity_defaultValue("note", "A.db", table, std::nullopt);
    // The declaration of note does not ask for an index, so this call makes none; modelId does ask
    // and gets one.
    upgrader.incrementalAddIndexForField_toDatabase_forEntity("note", "A.db", table);
    upgrader.incrementalAddIndexForField_toDatabase_forEntity("modelId", "A.db", table);
    upgrader.close();
  }

  std::vector<std::string> rows() {
    // quote turns a null note into the text NULL. Joined without it, the whole row would become
    // null.
    return file.arrayOfStringsForQuery("select rating||quote(note) from Photo");
  }

  // The folder has to come before the connection, whose path is built from it; in reverse order
  // the connection is then destroyed first.
  const test::TempDir folder;
  QdKDatabaseManager file{folder / "A.db"};
};

TEST_P(Upgrader, AddsAColumnWithItsDefaultOnlyOnce) {
  upgrade();
  EXPECT_THAT(file.arrayOfStringsForQuery("select name from sqlite_master where type='index' order by name"),
              ElementsAre("Photo_modelId_index", "Photo_rating_index"));
  EXPECT_THAT(rows(), ElementsAre("3NULL", "3NULL"));

  // A value other than the default shows whether the second run fills the column again.
  ASSERT_TRUE(file.update("update Photo set rating=5 where modelId=2"));
  upgrade();
  EXPECT_THAT(rows(), ElementsAre("3NULL", "5NULL"));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAConnection, Upgrader, testing::Bool());

TEST(UpgraderConnections, AreKeptByNameAndShareAQueue) {
  const test::TempDir folder;
  QdIncrementalUpgrader upgrader(folder.path());
  const auto first = upgrader.dbMgrForDatabaseName("A.db");
  EXPECT_EQ(upgrader.dbMgrForDatabaseName("A.db"), first);
  EXPECT_EQ(upgrader.dbMgrForDatabaseName("B.db")->backgroundWriteQueue(), first->backgroundWriteQueue());
  EXPECT_EQ(upgrader.dbMgrForDatabaseName(""), nullptr);

  // The folder does not exist yet, so opening fails. That failure is not final: once an empty file
  // is there, which SQLite takes for an empty database, asking again opens it.
  EXPECT_FALSE(upgrader.dbMgrForDatabaseName("later/C.db")->isOpen());
  folder.write("later/C.db", "");
  EXPECT_TRUE(upgrader.dbMgrForDatabaseName("later/C.db")->isOpen());

  upgrader.close();
  EXPECT_FALSE(first->isOpen());
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
