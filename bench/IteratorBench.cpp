/*
 * Times QdIterator over 200,000 rows of seventeen columns against a bare SQLite loop that reads
 * the same cells. The benchmark creates the table in a temporary folder, fills it with a single
 * insert, and runs both sides on the same open database. Both passes count their rows, and a wrong
 * count marks the run as failed.
 */
#include <memory>
#include <string>

#include <sqlite3.h>

#include "Ratio.h"
#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdEntity.h"
#include "support/TempDir.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::size_t kRows = 200'000;

// The columns that a load reads of every version.
const Columns<> kColumns = {
    column("modelId", kIntegerPrimaryKey),
    column("uuid", kVarchar),
    column("name", kVarchar),
    column("fileName", kVarchar),
    column("stackUuid", kVarchar),
    column("imageDate", kTimestamp),
    column("masterUuid", kVarchar),
    column("exifLatitude", kDecimalAsNumber),
    column("exifLongitude", kDecimalAsNumber),
    column("isFlagged", kBool),
    column("mainRating", kInteger),
    column("processedWidth", kIntegerAsNumber),
    column("processedHeight", kIntegerAsNumber),
    column("masterId", kIntegerAsNumber),
    column("projectUuid", kVarchar),
    column("showInLibrary", kBool),
    column("editState", kIntegerAsNumber),
};

// The insert names no columns, so its values have to stay in the table's column order. The one
// variable is the last modelId. Row 40 gets a stackUuid, as 40 % 20 is 0, while row 41 gets null;
// rows 500 to 999 share a projectUuid, as i / 500 is an integer division.
constexpr const char* kFill = R"(
    with recursive n(i) as (select 1 union all select i+1 from n where i<?)
    insert into Version select i, hex(randomblob(11)), 'IMG_' || i, 'IMG_' || i || '.JPG',
        iif(i % 20 = 0, hex(randomblob(11)), null), i * 1000.5, hex(randomblob(11)), i % 90 + 0.25, i % 180 + 0.25,
        i % 7 = 0, i % 6, 4000, 3000, i, printf('%022d', i / 500), 1, 0 from n)";

// Steps through the table and fetches each cell as its declared type, copying nothing.
std::size_t bareScan(const QdEntity& table) {
  const std::vector<FieldType> types = table.fieldTypesForFields(table.fieldNames());
  const std::string sql = table.selectPrefixForColumn(table.allFieldsList());
  sqlite3_stmt* compiled = nullptr;
  sqlite3_prepare_v2(table.databaseMgr().db(), sql.c_str(), -1, &compiled, nullptr);
  const StatementHandle statement(compiled);
  std::size_t rows = 0;
  for (; sqlite3_step(compiled) == SQLITE_ROW; ++rows) {
    // Each branch moves the index on, which keeps type n with column n. A null stackUuid comes
    // back as a null pointer, which is handed on and not read.
    for (int index = 0; const FieldType type : types) {
      if (type == kVarchar) {
        benchmark::DoNotOptimize(sqlite3_column_text(compiled, index++));
      } else if (type == kTimestamp || type == kDecimalAsNumber) {
        benchmark::DoNotOptimize(sqlite3_column_double(compiled, index++));
      } else {
        benchmark::DoNotOptimize(sqlite3_column_int64(compiled, index++));
      }
    }
  }
  return rows;
}

void IterateSeventeenColumns(benchmark::State& state) {
  const test::TempDir folder;
  const auto file = std::make_shared<QdKDatabaseManager>(folder / "Versions.db");
  file->openAsReadOnly(false);
  QdEntity table("Version", file, nullptr);
  table.setCanCreateModels(false);
  table.addColumns(kColumns);
  table.createTableIfMissing();
  table.update(kFill, {kRows});
  // Collected before the timing starts, so the iterator pays for a query with 200,000 ids but not
  // for gathering them.
  const QdRidList ids = table.modelIdListWhere("");

  const auto check = [&](std::size_t rows) {
    // This records the failure but does not end the pass or the function.
    if (rows != kRows) state.SkipWithError("rows are missing");
  };
  const auto iterate = [&] {
    std::size_t rows = 0;
    for (QdIterator versions = table.iteratorWhere("modelId in (#?)", {ids}); versions.next(); ++rows) {
      benchmark::DoNotOptimize(versions.row().data());
    }
    check(rows);
  };
  bench::measureRatio(state, 2.5, iterate, [&] { check(bareScan(table)); });
}
BENCHMARK(IterateSeventeenColumns)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
