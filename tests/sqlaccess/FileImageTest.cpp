#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "ConnectionFixture.h"
#include "sqlaccess/connection/FileImage.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using FileImages = ConnectionFixture;

std::optional<std::int64_t> valueIn(sqlite3* database) {
  std::optional<std::int64_t> value;
  sqlite3_exec(
      database, "select x from t",
      [](void* found, int, char** row, char**) {
        *static_cast<std::optional<std::int64_t>*>(found) = std::stoll(row[0]);
        return 0;
      },
      &value, nullptr);
  return value;
}

std::set<std::string> namesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Copies of files with rollback journals read as the files did when they were taken, whatever is committed
// to the files later, and through a layer that neither writes nor makes a file. A file whose log is read
// under its locks is more than its bytes, and gets no copy; nor does a file that is not there.
TEST_F(FileImages, ReadAsTheFilesWereAndTouchNothing) {
  const std::string first = folder / "First.db";
  const std::string second = folder / "Second.db";
  const std::string logged = folder / "Logged.db";
  executeAsAnotherProgram(first, "create table t (x); insert into t values (1)");
  executeAsAnotherProgram(second, "create table t (x); insert into t values (2)");
  executeAsAnotherProgram(logged, "pragma journal_mode=wal; create table t (x); insert into t values (3)");
  sqlite3* owner = nullptr;  // Keeps the log and its index beside the file.
  ASSERT_EQ(sqlite3_open(logged.c_str(), &owner), SQLITE_OK);
  ASSERT_EQ(valueIn(owner), 3);

  auto [images, failure] = takeImagesInOneMoment({first, second, logged, folder / "Missing.db"}, 1);
  ASSERT_FALSE(failure) << failure->reason;
  ASSERT_EQ(images.size(), 4U);
  EXPECT_TRUE(images[0] && images[1]);
  EXPECT_FALSE(images[2]);
  EXPECT_FALSE(images[3]);

  executeAsAnotherProgram(first, "update t set x = 10");
  const std::set<std::string> before = namesIn(folder.path());
  for (const auto& [image, value] : {std::pair{images[0], 1}, std::pair{images[1], 2}}) {
    const DatabaseHandle copy = openImage(image);
    ASSERT_TRUE(copy);
    EXPECT_EQ(valueIn(copy.get()), value);
    EXPECT_EQ(sqlite3_exec(copy.get(), "insert into t values (5)", nullptr, nullptr, nullptr) & 0xff,
              SQLITE_READONLY);
    EXPECT_EQ(sqlite3_db_filename(copy.get(), "main"), image->path());
  }
  EXPECT_EQ(namesIn(folder.path()), before);
  sqlite3_close(owner);
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
