#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ConnectionFixture.h"
#include "platform/files/Files.h"
#include "sqlaccess/connection/DataVersion.h"
#include "sqlaccess/connection/NoTraceVfs.h"
#include "support/Environment.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;

using NoTrace = ConnectionFixture;

// The file is in write-ahead mode and nobody has it open, so it has no log: a read through the layer, with
// locks or without, finds none and creates none, as SQLite's own layer would.
TEST_F(NoTrace, AMissingLogIsNotCreatedAndTheReadFailsAsForAFileThatWent) {
  db->close();
  executeAsAnotherProgram(path, "pragma journal_mode=wal");
  ASSERT_THAT(files::namesInDirectory(folder.path()), ElementsAre("Photos.db"));
  for (const bool withLocks : {true, false}) {
    SCOPED_TRACE(withLocks ? "with locks" : "without");
    sqlite3* opened = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, noTraceVfsName(withLocks)),
              SQLITE_OK);
    const DatabaseHandle database(opened);
    if (!withLocks) sqlite3_exec(opened, "pragma locking_mode=exclusive", nullptr, nullptr, nullptr);
    EXPECT_EQ(sqlite3_exec(opened, "select count(*) from photo", nullptr, nullptr, nullptr), SQLITE_CANTOPEN);
    EXPECT_EQ(sqlite3_system_errno(opened), ENOENT);
    EXPECT_THAT(files::namesInDirectory(folder.path()), ElementsAre("Photos.db"));
  }
}

// Nothing that SQLite asks of a file it opened through the layer writes it, shortens it or removes it.
TEST_F(NoTrace, AFileIsNeitherWrittenNorTruncatedNorRemoved) {
  db->close();
  const auto before = test::contentsOfTree(folder.path());
  sqlite3* opened = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE, noTraceVfsName(true)), SQLITE_OK);
  const DatabaseHandle database(opened);
  EXPECT_EQ(sqlite3_exec(opened, "insert into photo values (4, 'd')", nullptr, nullptr, nullptr),
            SQLITE_READONLY);
  sqlite3_file* file = nullptr;
  ASSERT_EQ(sqlite3_file_control(opened, "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
  ASSERT_NE(file->pMethods, nullptr);
  const char bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(file->pMethods->xWrite(file, bytes, sizeof bytes, 0), SQLITE_READONLY);
  EXPECT_EQ(file->pMethods->xTruncate(file, 0), SQLITE_READONLY);
  sqlite3_vfs* layer = sqlite3_vfs_find(noTraceVfsName(true));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->xDelete(layer, path.c_str(), 0), SQLITE_READONLY);
  EXPECT_EQ(test::contentsOfTree(folder.path()), before);
}

// SQLite run by root gives a log that it opens, and its index, to the owner of the database file, and would
// so take them from the program that made them, which might then not write them.
TEST_F(NoTrace, RootHandsNoFileOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand files over";
  db->close();
  executeAsAnotherProgram(path, "pragma journal_mode=wal");
  sqlite3* opened = nullptr;
  sqlite3_open(path.c_str(), &opened);
  const DatabaseHandle writer(opened);
  ASSERT_EQ(sqlite3_exec(opened, "pragma wal_autocheckpoint=0; insert into photo values (4, 'd')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  const std::map<std::string, std::pair<uid_t, gid_t>> kOwners = {
      {path, {1000, 2000}}, {path + "-wal", {1001, 2000}}, {path + "-shm", {1001, 2000}}};
  const auto owners = [&] {
    std::map<std::string, std::pair<uid_t, gid_t>> found;
    for (const auto& [file, owner] : kOwners) {
      struct stat status {};
      ::stat(file.c_str(), &status);
      found[file] = {status.st_uid, status.st_gid};
    }
    return found;
  };
  for (const auto& [file, owner] : kOwners) ASSERT_EQ(::chown(file.c_str(), owner.first, owner.second), 0);

  const auto reader = connect(true);
  EXPECT_EQ(photosIn(*reader), 4);
  reader->close();
  EXPECT_EQ(owners(), kOwners);
}

// A writer in write-ahead mode that ended without closing the file, after it folded its log into the file
// and emptied it, or with the last commits still in the log: the index beside them is one that no process
// holds. Each read shows the same version of the file, with what the log holds, and leaves the folder as it
// was.
TEST_F(NoTrace, AFileThatAWriterLeftOpenWhenItEndedReadsAsOneVersion) {
  db->close();
  const struct {
    const char* name;
    const char* sql;
    bool isLogEmpty;
  } kCases[] = {
      {"folded in", "insert into photo values (4, 'd'); pragma wal_checkpoint(truncate)", true},
      {"in the log", "pragma wal_autocheckpoint=0; insert into photo values (4, 'd')", false},
  };
  for (const auto& [name, sql, isLogEmpty] : kCases) {
    SCOPED_TRACE(name);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    executeAsAnotherProgram(path, "pragma journal_mode=delete; delete from photo where modelId = 4");
    const pid_t writer = ::fork();
    if (writer == 0) {
      sqlite3* database = nullptr;
      sqlite3_open(path.c_str(), &database);
      sqlite3_exec(database, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
      sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
      ::raise(SIGKILL);
      std::_Exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(files::isRegularFile(path + "-shm"));
    ASSERT_EQ(files::size(path + "-wal") == 0U, isLogEmpty);
    const auto before = test::contentsOfTree(folder.path());

    auto reader = std::make_shared<QdKDatabaseManager>(path);
    ASSERT_TRUE(reader->openAsReadOnly(true));
    const std::optional<std::int64_t> version = dataVersion(*reader);
    ASSERT_TRUE(version);
    for (int read = 0; read < 3; ++read) {
      EXPECT_EQ(photosIn(*reader), 4);
      EXPECT_EQ(dataVersion(*reader), version);
    }
    reader->close();
    EXPECT_EQ(test::contentsOfTree(folder.path()), before);
  }
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
