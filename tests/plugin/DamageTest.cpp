/*
 * Damages copies of a demo library and checks that the dump command either succeeds with valid
 * JSON or exits with status 1 and one line of error, and that it leaves the library's bytes alone.
 * A table of named member pointers feeds a parameterised test, which tries each kind of damage
 * with several seeds. A Vandal serves for one damage: its choices of file, table, column and bit
 * come from one seeded generator, so an added or moved draw changes what every later draw hits.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/stat.h>

#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "sample/Generate.h"
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

// The repeated name doubles its odds: Library.cvdb is picked in two draws of five, the others in
// one each.
constexpr const char* kDatabases[] = {"Library.cvdb", "Library.cvdb", "Properties.cvdb", "ImageProxies.cvdb",
                                      "Faces.db"};
constexpr const char* kSideFiles[] = {"Database/DataModelVersion.plist",
                                      "Database/ActiveWebPublishingAccounts.plist", "CorvelData.xml",
                                      "OmbrelShared/CorvelDatabaseTimestamp"};

// Does one kind of damage to a written library, in places that its seed picks.
class Vandal {
 public:
  Vandal(std::string library, std::uint64_t seed) : _library(std::move(library)), _random(seed) {}

  void truncateFile() {
    // The new length is a remainder by the old one, so at least one byte is cut off. The file must
    // not be empty.
    rewrite(anyFile(), [this](Bytes& bytes) { bytes.resize(below(bytes.size())); });
  }
  void fillFileWithGarbage() {
    // As many flips as there are bytes, but at random places: some bytes are hit more than once
    // and others not at all. The length stays.
    rewrite(anyFile(), [this](Bytes& bytes) { flip(bytes, bytes.size()); });
  }
  void flipBytesInFile() {
    // At least one flip, however small the file: 100,000 bytes get 201.
    rewrite(anyFile(), [this](Bytes& bytes) { flip(bytes, 1 + bytes.size() / 500); });
  }
  void replaceFileByPipe() {
    const std::string file = anyFile();
    // mkfifo fails on a path that exists, so the file has to go first. Opening a pipe for reading
    // blocks until a writer comes, so a dump that simply opened it would hang.
    std::filesystem::remove(file);
    ::mkfifo(file.c_str(), S_IRWXU);
  }

  void flipBytesInBlobs() { overwriteCells({"flipped({})"}, "blob"); }
  // SQLite's column types are mostly preferences, so that a column declared as a number still
  // takes a text or a blob.
  void storeWrongTypes() {
    overwriteCells({"null", "''", "'text'", "x''", "x'01ff00'", "0.5", "7", "cast({} as blob)"});
  }
  // The ends of the signed 64-bit range, 2 to the 32nd, which becomes 0 when cut to 32 bits, and
  // 1e999, which SQLite reads as infinity.
  void storeExtremeNumbers() {
    overwriteCells({"-1", "9223372036854775807", "-9223372036854775808", "4294967296", "1e999", "-1e300"});
  }
  // The casts take bytes as text without a check of their encoding. The others try a path that
  // climbs, format specifiers, quotes and a text of 20,000 slashes.
  void storeHostileTexts() {
    overwriteCells({"{} || cast(x'c328ff' as text)", "cast(x'61001b0a22' as text)", "'../../%@%n%s''\\'",
                    "printf('%.*c', 20000, '/')"},
                   "varchar");
  }
  // The inner select does not depend on the updated row, so the chosen rows all get the value of
  // one other row. The salt decides which: with 7, modelId 29 gives 203 % 101 = 1 and sorts before
  // modelId 1, which gives 7.
  void mixUpRows() { overwriteCells({"(select {} from {table} order by modelId * {salt} % 101 limit 1)"}); }

  void dropTablesAndColumns() {
    const Database file = openAnyDatabase();
    const Names tables = tablesOf(file);
    run(file, fmt::format("drop table {}", pick(tables)));
    // The list still holds the dropped table. If that is picked again it has no columns, and the
    // rename is refused.
    const std::string table = pick(tables);
    run(file,
        fmt::format("alter table {} rename column {} to lost", table, pick(columnsOf(file, table, "%"))));
  }

  // Two folders, with modelIds from 2 to 7 and from 2 to 9, become each other's parent, or one its
  // own if both numbers agree. Keywords 1 and 2 do the same through 3 - modelId. The closure rows
  // go first, as they would still describe the former tree.
  void makeRings() {
    sample::execute(_library, "Library.cvdb",
                    fmt::format(R"(
        delete from LXFolder_RidIndexes where indexName like '%Closure';
        update LXFolder set parentFolderUuid = (select uuid from LXFolder where modelId = {1}) where modelId = {0};
        update LXFolder set parentFolderUuid = (select uuid from LXFolder where modelId = {0}) where modelId = {1};
        update LXFolder set parentFolderUuid = 'project-8' where uuid = 'LibraryFolder';
        update LXKeyword set parentId = 3 - modelId where modelId < 3)",
                                2 + below(6), 2 + below(8)));
  }

  // Hangs a chain of 19,001 to 20,000 folders under folder-7, and one of keywords under keyword 1:
  // row 1001 has 1000 as its parent, and so on. Code that recurses once for each level would go
  // that deep. The statements share one call because a temporary view lasts only as long as its
  // connection.
  void growDeepTrees() {
    sample::execute(_library, "Library.cvdb",
                    fmt::format(R"(
        create temp view ids as with recursive n(id) as (select 1000 union all select id + 1 from n where id < {})
          select id from n;
        delete from LXFolder_RidIndexes where indexName like '%Closure';
        insert into LXFolder (modelId, uuid, folderType, name, parentFolderUuid, isInTrash, isHidden, isMagic)
          select id, 'deep-' || id, 1, 'Deep', iif(id = 1000, 'folder-7', 'deep-' || (id - 1)), 0, 0, 0 from ids;
        insert into LXKeyword (modelId, uuid, name, searchName, parentId, hasChildren)
          select id, 'deep-' || id, 'Sunset', 'sunset', iif(id = 1000, 1, id - 1), 1 from ids;
        update LXAlbum set queryFolderUuid = 'folder-7' where name = 'Sunsets')",
                                20'000 + below(1000)));
  }

 private:
  using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

  // The limit must not be zero.
  std::size_t below(std::size_t limit) { return _random() % limit; }
  template <class Choices>
  std::string pick(const Choices& choices) {
    // An empty list is answered without a draw, since below would divide by zero.
    return std::empty(choices) ? "" : std::data(choices)[below(std::size(choices))];
  }

  std::string anyFile() {
    return below(4) == 0 ? paths::append(_library, pick(kSideFiles))
                         : sample::databaseFile(_library, pick(kDatabases));
  }

  void flip(Bytes& bytes, std::size_t count) {
    for (; count > 0 && !bytes.empty(); --count) {
      // A flip inverts one bit, so it always changes the byte: bit 3 turns 0x41 into 0x49. A
      // second flip of the same bit undoes the first.
      bytes[below(bytes.size())] ^= static_cast<std::uint8_t>(1U << below(8));
    }
  }

  static void rewrite(const std::string& file, const std::function<void(Bytes&)>& change) {
    Bytes bytes = files::read(file).value();
    change(bytes);
    ASSERT_TRUE(files::write(file, bytes));
  }

  // The connection keeps a pointer to this Vandal for flipped, so it must not outlive it; callers
  // hold it in a local variable.
  Database openAnyDatabase() {
    sqlite3* handle = nullptr;
    sqlite3_open(sample::databaseFile(_library, pick(kDatabases)).c_str(), &handle);
    Database file(handle, sqlite3_close);
    run(file, "pragma synchronous=off");
    sqlite3_create_function(
        handle, "flipped", 1, SQLITE_UTF8, this,
        [](sqlite3_context* context, int, sqlite3_value** blob) {
          // For a null or empty cell SQLite gives a null pointer and a size of 0, and flip then
          // does nothing.
          const auto* data = static_cast<const std::uint8_t*>(sqlite3_value_blob(*blob));
          Bytes bytes(data, data + sqlite3_value_bytes(*blob));
          static_cast<Vandal*>(sqlite3_user_data(context))->flip(bytes, 2);
          sqlite3_result_blob64(context, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        },
        nullptr, nullptr);
    return file;
  }

  // The first column of each row. A statement that SQLite refuses, for a constraint say, does no damage.
  static Names run(const Database& file, const std::string& sql) {
    Names column;
    sqlite3_exec(
        file.get(), sql.c_str(),
        [](void* names, int, char** cells, char**) {
          // The 0 tells SQLite to go on to the next row. The callers select names or the constant
          // 1, so the cell is not null.
          return static_cast<Names*>(names)->emplace_back(*cells), 0;
        },
        &column, nullptr);
    return column;
  }

  // Keeps the tables that have a row, since damage to an empty one would change nothing. One whose
  // select is refused counts as empty.
  static Names tablesOf(const Database& file) {
    Names tables = run(file, "select name from sqlite_schema where type = 'table'");
    std::erase_if(tables, [&](const std::string& table) {
      return run(file, "select 1 from " + table + " limit 1").empty();
    });
    return tables;
  }

  static Names columnsOf(const Database& file, const std::string& table, std::string_view type) {
    return run(file,
               fmt::format("select name from pragma_table_info('{}') where type like '{}'", table, type));
  }

  // In each table, a few columns of some rows. In an expression, {} is the column.
  void overwriteCells(std::initializer_list<const char*> expressions, std::string_view type = "%") {
    const Database file = openAnyDatabase();
    for (const std::string& table : tablesOf(file)) {
      const Names columns = columnsOf(file, table, type);
      // A quarter of the columns, rounded up: 9 give 3, and none give 0, so that pick has
      // something to choose from. A column may come up twice.
      for (std::size_t count = (columns.size() + 3) / 4; count > 0; --count) {
        const std::string column = pick(columns);
        const std::string expression = pick(expressions);
        const std::size_t salt = below(1000);
        const std::string value =
            fmt::format(fmt::runtime(expression), column, fmt::arg("table", table), fmt::arg("salt", salt));
        // One salt serves the expression and the choice of rows: 7 takes rowids 3, 7, 11 and so
        // on. With "or ignore", a row that would break a uniqueness rule is skipped and the others
        // are still changed.
        run(file, fmt::format("update or ignore {} set {} = {} where rowid % 4 = {}", table, column, value,
                              salt % 4));
      }
    }
  }

  std::string _library;
  std::mt19937_64 _random;
};

struct Damage {
  const char* name;
  void (Vandal::*inflict)();
};

// GoogleTest calls this to print the parameter, and the suite below takes its test names from it,
// so each name must be unique and made of letters, digits or underscores.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const Damage kDamages[] = {
    {"TruncatedFile", &Vandal::truncateFile},
    {"GarbageFile", &Vandal::fillFileWithGarbage},
    {"FlippedBytesInFile", &Vandal::flipBytesInFile},
    {"PipeForFile", &Vandal::replaceFileByPipe},
    {"FlippedBytesInBlobs", &Vandal::flipBytesInBlobs},
    {"WrongTypes", &Vandal::storeWrongTypes},
    {"ExtremeNumbers", &Vandal::storeExtremeNumbers},
    {"HostileTexts", &Vandal::storeHostileTexts},
    {"MixedUpRows", &Vandal::mixUpRows},
    {"DroppedTablesAndColumns", &Vandal::dropTablesAndColumns},
    {"Rings", &Vandal::makeRings},
    {"DeepTrees", &Vandal::growDeepTrees},
};

using DamagedLibrary = testing::TestWithParam<Damage>;

// Set OMBREL_DAMAGE_SEEDS for a longer run.
TEST_P(DamagedLibrary, IsDumpedOrRefusedInOneLineAndKeepsItsBytes) {
  const char* setting = std::getenv("OMBREL_DAMAGE_SEEDS");
  sample::Library records = sample::demoLibrary();
  records.minorVersion = 220;
  const TempDir intact;
  sample::write(records, intact.path());

  for (std::int64_t seed = 1; seed <= strings::integerValue(setting ? setting : "4"); ++seed) {
    SCOPED_TRACE(fmt::format("seed {}", seed));
    const TempDir library;
    std::filesystem::copy(intact.path(), library.path(), std::filesystem::copy_options::recursive);
    (Vandal(library.path(), static_cast<std::uint64_t>(seed)).*GetParam().inflict)();
    // Taken after the damage: the dump must leave the damaged library as it found it, not repair
    // it.
    const auto before = contentsOfTree(library.path());

    const CommandResult dump =
        runOmbrel({"dump", library.path(), "--media-library-mode", "--tidefeed", records.databaseUuid});
    if (dump.status == 0) {
      EXPECT_TRUE(nlohmann::json::accept(dump.out));
      EXPECT_EQ(dump.err, "");
    } else {
      EXPECT_EQ(dump.status, 1);
      EXPECT_THAT(dump.err, testing::HasSubstr(library.path()));
      EXPECT_EQ(std::ranges::count(dump.err, '\n'), 1) << dump.err;
    }
    // Compared inside EXPECT_TRUE so that a failure does not print both trees in full.
    EXPECT_TRUE(contentsOfTree(library.path()) == before);
  }
}

INSTANTIATE_TEST_SUITE_P(, DamagedLibrary, testing::ValuesIn(kDamages), testing::PrintToStringParamName());

}  // namespace
}  // namespace ombrel::test
