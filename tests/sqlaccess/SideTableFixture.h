/*
 * Gives each test a temporary directory with one database file, opened by SetUp through reopen.
 * Calling reopen again closes the database and builds a new connection and database over the same
 * file, so stored rows stay while table objects must be added again with addTable.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "support/TempDir.h"

namespace ombrel::QORA_CORVEL_2012 {

// A database of one file that starts with just its admin table, and can be opened afresh.
class SideTableFixture : public ::testing::Test {
 protected:
  enum class Access { kReadWrite, kReadOnly };

  void SetUp() override { reopen(); }

  // Tables of the earlier opening are gone afterwards.
  void reopen(Access access = Access::kReadWrite) {
    if (database) database->closeDatabase();
    file = std::make_shared<QdKDatabaseManager>(dir / kFileName);
    ASSERT_TRUE(file->openAsReadOnly(access == Access::kReadOnly));
    run("pragma synchronous=off");
    database = std::make_shared<QdDatabase>(dir.path());
    database->addDatabaseManager_forName(file, kFileName);
    admin = &addTable<QdAdminDataEntity>("Admin");
  }

  template <class Table>
  Table& addTable(std::string_view name) {
    Table& table = database->addTable<Table>(name, file);
    table.createTableIfMissing();
    // Nothing else in the fixture tells a table that the database is open.
    table.didOpenDatabase();
    return table;
  }

  void run(const std::string& script) { ASSERT_TRUE(file->execute(script)) << script; }

  static constexpr std::string_view kFileName = "test.db";

  // Declared first so that it is destroyed last, after the file and the database that live in it.
  test::TempDir dir;
  std::shared_ptr<QdKDatabaseManager> file;
  std::shared_ptr<QdDatabase> database;
  QdAdminDataEntity* admin = nullptr;
};

}  // namespace ombrel::QORA_CORVEL_2012
