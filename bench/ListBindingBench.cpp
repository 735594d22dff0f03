// Lists of 500,000 elements, twice what SQLite takes as variables, against the same list read from a stored
// table. A wrong row count fails the benchmark.

#include <string>
#include <string_view>

#include "Ratio.h"
#include "platform/text/Strings.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "support/TempDir.h"

namespace ombrel::bench {
namespace {

using namespace QORA_CORVEL_2012;

constexpr int kRows = 500'000;
constexpr double kTarget = 2;

struct Photos {
  Photos() {
    db.openAsReadOnly(false);
    // The list table is made by "create table as", which takes over neither the primary key nor
    // the index of photo. Both tables hold the ids 1 to 500,000, and id 7 has the uuid of
    // twenty-one zeros and a 7.
    db.execute(
        fmt::format("create table photo (modelId integer primary key, uuid varchar);"
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < {})"
                    "  insert into photo select i, printf('%022d', i) from n;"
                    "create index photo_uuid on photo (uuid);"
                    "create table list as select * from photo",
                    kRows));
    ids = db.listOfNumbersForQuery_withArgs("select modelId from photo");
    uuids = Value::arrayOf(db.arrayOfStringsForQuery("select uuid from photo"));
  }

  // Members are built in this order and destroyed in reverse: the folder has to exist before the
  // database file in it, and has to outlast the open database.
  const test::TempDir folder;
  QdKDatabaseManager db{folder / "Photos.db"};
  Value ids;
  Value uuids;
};

void List(benchmark::State& state, std::string_view column, std::string_view where, int expectedRows) {
  // Built once, by whichever list benchmark runs first, and shared by the later ones, outside the
  // measured part.
  static Photos photos;
  const std::string sql = fmt::format("select modelId from photo where {}", where);
  const std::string storedSql = strings::replacing(sql, "#?", fmt::format("select {} from list", column));
  // One copy of the whole list for each bind point, so IdsThreeTimes passes three.
  const Array lists(QdKPreparedSql::countBindPoints(sql), column == "uuid" ? photos.uuids : photos.ids);

  bool isRight = true;
  const auto run = [&](const std::string& text, QdKArgs args) {
    int count = 0;
    QdKResultSet rows = photos.db.query(text, args);
    while (rows.next()) ++count;
    // Once false it stays false, so one wrong round on either side fails the benchmark after the
    // timing.
    isRight = isRight && rows.finished() && count == expectedRows;
  };
  measureRatio(
      state, kTarget, [&] { run(sql, lists); }, [&] { run(storedSql, {}); });
  if (!isRight) state.SkipWithError("wrong number of rows");
}

BENCHMARK_CAPTURE(List, IdsIn, "modelId", "modelId in (#?)", kRows)->Iterations(3);
BENCHMARK_CAPTURE(List, IdsNotIn, "modelId", "modelId not in (#?)", 0)->Iterations(3);
BENCHMARK_CAPTURE(List, TextsIn, "uuid", "uuid in (#?)", kRows)->Iterations(3);
BENCHMARK_CAPTURE(List, TextsNotIn, "uuid", "uuid not in (#?)", 0)->Iterations(3);
// The ids are positive, so -modelId, from -1 to -500,000, is never in the list and the last test
// holds for each row. The unary plus keeps SQLite from using the primary key for the second.
BENCHMARK_CAPTURE(List, IdsThreeTimes, "modelId",
                  "modelId in (#?) and +modelId in (#?) and -modelId not in (#?)", kRows)
    ->Iterations(3);

}  // namespace
}  // namespace ombrel::bench
