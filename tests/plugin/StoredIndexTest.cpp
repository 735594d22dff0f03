#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <sqlite3.h>

#include "sample/Generate.h"
#include "support/Damage.h"
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

// A table of stored id sets that a load or a fetch reads: the row-id indexes of another table, by index
// name, or a character index of names or search texts.
struct StoredSets {
  const char* file;
  const char* table;
  const char* setColumn;
  const char* nameColumn;  // null where all sets are damaged at once
};

void PrintTo(const StoredSets& sets, std::ostream* out) { *out << sets.table; }

constexpr StoredSets kStoredSets[] = {
    {"Library.cvdb", "LXVersion_RidIndexes", "ridIndex", "indexName"},
    {"Library.cvdb", "LXMaster_RidIndexes", "ridIndex", "indexName"},
    {"Library.cvdb", "LXAlbum_RidIndexes", "ridIndex", "indexName"},
    {"Library.cvdb", "LXAlbumVersion_RidIndexes", "ridIndex", "indexName"},
    {"Library.cvdb", "LXFolder_RidIndexes", "ridIndex", "indexName"},
    {"Library.cvdb", "LXKeyword_CharIndex", "stringIds", nullptr},
    {"ImageProxies.cvdb", "LXImageProxyState_RidIndexes", "ridIndex", "indexName"},
    {"ImageProxies.cvdb", "TVImageProxyState_RidIndexes", "ridIndex", "indexName"},
    {"Properties.cvdb", "LXExif_RidIndexes", "ridIndex", "indexName"},
    {"Properties.cvdb", "LXIptc_RidIndexes", "ridIndex", "indexName"},
    {"Properties.cvdb", "LXOther_RidIndexes", "ridIndex", "indexName"},
    {"Properties.cvdb", "LXCharacterIndex", "stringIds", nullptr},
};

Names firstColumn(const std::string& file, const std::string& sql) {
  sqlite3* handle = nullptr;
  sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database(handle, sqlite3_close);
  Names column;
  const int status = sqlite3_exec(
      handle, sql.c_str(),
      [](void* names, int, char** cells, char**) {
        return static_cast<Names*>(names)->emplace_back(*cells ? *cells : ""), 0;
      },
      &column, nullptr);
  EXPECT_EQ(status, SQLITE_OK) << sql;
  return column;
}

// The demo library, with a smart album that searches one folder and a picture and its original in the stream,
// in one place, in
// which each case first puts a damaged copy of it, so that every dump names the same paths.
class IntactDemo : public testing::Test {
 protected:
  void SetUp() override {
    records.minorVersion = 220;
    const auto trips =
        std::ranges::find(records.folders, std::optional<std::string>("Trips"), &sample::Folder::name);
    ASSERT_NE(trips, records.folders.end());
    records.addSmartAlbum("Good ones of our trips", sample::query(sample::kAll, {sample::ratedAtLeast(2)}))
        .queryFolderUuid = trips->uuid;
    records.addVersionOf(records.addPhoto("streamed", sample::kStreamFolder)).isOriginal = true;
    // As a real library keeps it: the blank master is a row of its own.
    records.masterOf(records.addPhoto("of the blank master")).uuid = "blankMaster";
    sample::write(records, intact / "Photos.cvlibrary");
    std::filesystem::copy(intact.path(), here.path(), std::filesystem::copy_options::recursive);
    expected = dump();
    ASSERT_EQ(expected.status, 0) << expected.err;
  }

  void damage(const std::string& file, const std::string& sql) {
    std::filesystem::remove_all(library);
    std::filesystem::copy(intact / "Photos.cvlibrary", library, std::filesystem::copy_options::recursive);
    sample::execute(library, file, sql);
  }

  CommandResult dump() const {
    return runOmbrel(
        {"dump", library, "--media-library-mode", "--tidefeed", records.databaseUuid, "--verbose"});
  }

  // What the intact library shows, with no file changed, and one warning for each of the table's indexes.
  // Answers what the dump logged.
  std::string expectTheIntactLibrary(std::string_view table, const Names& indexNames) const {
    const auto before = contentsOfTree(library);
    const CommandResult damaged = dump();
    EXPECT_EQ(damaged.status, 0) << damaged.err;
    EXPECT_TRUE(damaged.out == expected.out);
    EXPECT_TRUE(contentsOfTree(library) == before);
    for (const std::string& name : indexNames) {
      const std::string warning = fmt::format("{}: the row-id index {} ", table, name);
      std::size_t count = 0;
      for (std::size_t at = damaged.err.find(warning); at != std::string::npos;
           at = damaged.err.find(warning, at + 1)) {
        ++count;
      }
      EXPECT_EQ(count, 1U) << warning;
    }
    return damaged.err;
  }

  sample::Library records = sample::demoLibrary();
  const TempDir intact;
  const TempDir here;
  const std::string library = here / "Photos.cvlibrary";
  CommandResult expected;
};

// The upgrade entries only choose which column or index a text criterion reads; unread, they leave it to the
// plainest read, which answers the same. Only what the admin data names is gone: the last viewed event, and
// the library's uuid, by which the TideFeed is attached.
TEST_F(IntactDemo, WithoutItsAdminDataTheLibraryIsTheSameButForWhatItNames) {
  damage("Library.cvdb",
         "delete from LXAdminData where propertyName in ('lastEmptyEventUuid', 'databaseUuid')");
  expected = dump();
  ASSERT_EQ(expected.status, 0) << expected.err;
  damage("Library.cvdb", "drop table LXAdminData");
  expectTheIntactLibrary("LXAdminData", {});
}

class StoredIndexes : public IntactDemo, public testing::WithParamInterface<StoredSets> {
 protected:
  std::string file() const { return sample::databaseFile(library, GetParam().file); }
  void damage(const std::string& sql) { IntactDemo::damage(GetParam().file, sql); }
  std::string expectTheIntactLibrary(const Names& indexNames) const {
    return IntactDemo::expectTheIntactLibrary(GetParam().table, indexNames);
  }
};

TEST_P(StoredIndexes, WithoutTheirTableWithSetsThatDoNotDecodeOrOnADamagedPageTheRowsGiveTheSameLibrary) {
  const StoredSets& sets = GetParam();
  const Names names = sets.nameColumn
                          ? firstColumn(file(), fmt::format("select distinct {} from {} order by 1",
                                                            sets.nameColumn, sets.table))
                          : Names();
  {
    SCOPED_TRACE("without the table");
    damage(fmt::format("drop table {}", sets.table));
    expectTheIntactLibrary(names);
  }
  if (!sets.nameColumn) {
    SCOPED_TRACE("no set decodes");
    damage(fmt::format("update {} set {} = x'01ff'", sets.table, sets.setColumn));
    expectTheIntactLibrary({});
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    damage(fmt::format("update {} set {} = x'01ff' where {} = '{}'", sets.table, sets.setColumn,
                       sets.nameColumn, name));
    expectTheIntactLibrary({name});
  }
  if (!names.empty()) {
    SCOPED_TRACE("a damaged page");
    // Rows of no index fill the first pages, so that the stored sets lie on the last one, past the seek.
    damage(
        fmt::format("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                    "insert into {0} (modelId) select 1000000 + i from n; "
                    "update {0} set modelId = modelId + 2000000 where modelId < 1000000",
                    sets.table));
    damageLastPageOf(file(), sets.table);
    // The page may hold the sets of some of the indexes only.
    EXPECT_THAT(expectTheIntactLibrary({}),
                testing::HasSubstr(fmt::format("{}: the row-id index ", sets.table)));
  }
}

// A writer removes a value's stored set with its last id: a side table without a set for a value that the
// rows hold is no index of them, whether it lost that one row or all of them.
TEST_P(StoredIndexes, EmptiedOrWithoutTheSetOfOneValueTheRowsGiveTheSameLibrary) {
  const StoredSets& sets = GetParam();
  {
    SCOPED_TRACE("emptied");
    damage(fmt::format("delete from {}", sets.table));
    expectTheIntactLibrary({});
  }
  if (!sets.nameColumn) return;
  const std::string intactFile = sample::databaseFile(intact / "Photos.cvlibrary", sets.file);
  for (const std::string& set : firstColumn(
           intactFile,
           fmt::format("select {} || ' ' || value from {} order by modelId", sets.nameColumn, sets.table))) {
    SCOPED_TRACE(set);
    damage(fmt::format("delete from {} where {} || ' ' || value = '{}'", sets.table, sets.nameColumn, set));
    expectTheIntactLibrary({});
  }
}

INSTANTIATE_TEST_SUITE_P(, StoredIndexes, testing::ValuesIn(kStoredSets), testing::PrintToStringParamName());

}  // namespace
}  // namespace ombrel::test
