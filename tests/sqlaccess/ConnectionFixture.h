#pragma once

#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "support/TempDir.h"

namespace ombrel::QORA_CORVEL_2012 {

// Runs the statements on `path` as another program would, through SQLite's own layer: closing a read-write
// connection of ours would turn a file in write-ahead mode back to a rollback journal.
inline void executeAsAnotherProgram(const std::string& path, const char* sql) {
  sqlite3* database = nullptr;
  sqlite3_open(path.c_str(), &database);
  EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
  sqlite3_close(database);
}

// A writable connection to a file with the table photo (modelId, name), which holds 1 "a", 2 "b" and 3 "c".
class ConnectionFixture : public testing::Test {
 protected:
  ConnectionFixture() {
    EXPECT_TRUE(
        db->execute("pragma synchronous=OFF;"
                    "create table photo (modelId integer primary key, name varchar);"
                    "insert into photo values (1, 'a'), (2, 'b'), (3, 'c')"));
  }

  std::shared_ptr<QdKDatabaseManager> connect(bool readOnly) const {
    auto connection = std::make_shared<QdKDatabaseManager>(path);
    EXPECT_TRUE(connection->openAsReadOnly(readOnly));
    return connection;
  }

  static int photosIn(QdKDatabaseManager& connection) {
    return connection.intForQuery("select count(*) from photo");
  }

  const test::TempDir folder;
  const std::string path = folder / "Photos.db";
  std::shared_ptr<QdKDatabaseManager> db = connect(false);
};

}  // namespace ombrel::QORA_CORVEL_2012
