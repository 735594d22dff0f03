/*
 * Tests a SQLite connection from both ends: how arguments are bound to a statement, and how its
 * rows are read back. A ? takes one value and a #? a whole list, which may be longer than SQLite's
 * limit on variables. The Cursor tests follow a result through reading, ending, failing and being
 * canceled, up to queries that gather a column of ids into one value. Statement and Cursor are one
 * fixture under two names, and the tests count on its photo table having rows 1 to 3 named a, b
 * and c.
 */
#include <ranges>
#include <string_view>
#include <utility>

#include <fmt/core.h>
#include <sqlite3.h>

#include "ConnectionFixture.h"
#include "platform/Exception.h"
#include "sqlaccess/connection/IdGathering.h"
#include "sqlaccess/table/TableValues.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;
using Statement = ConnectionFixture;
using Cursor = ConnectionFixture;

// Twice what is written out as single marks, so a list of this length must be bound another way.
constexpr Rid kLongList = 2 * SqlTemplate::kLongestListOfMarks;

// Runs from 1 to last inclusive; iota leaves out its end, hence the + 1.
QdRidList idsUpTo(Rid last) { return QdRidList::listFromNumbers(std::views::iota(Rid{1}, last + 1)); }

TEST_F(Statement, BindsEachKindOfValue) {
  // quote shows the type that arrived as well as the value. The highest Rid, all bits set, is -1
  // as a signed 64-bit integer, a date arrives as a real, and empty bytes arrive as an empty blob
  // rather than NULL.
  const std::pair<Value, const char*> cases[] = {
      {nullptr, "NULL"}, {true, "1"},         {~Rid{0}, "-1"},        {2.5, "2.5"},     {Date(60), "60.0"},
      {"", "''"},        {"it's", "'it''s'"}, {Bytes{0xAB}, "X'AB'"}, {Bytes{}, "X''"},
  };
  for (const auto& [value, literal] : cases) {
    EXPECT_EQ(db->stringForQuery("select quote(?)", {value}), literal);
  }
}

TEST_F(Statement, MixesListsAndSingleValues) {
  const char* sql =
      "select name from photo where modelId > ? and modelId in (#?) and name <> ? and name not in (#?)";
  // modelId > 1 leaves 2 and 3, and ruling out b leaves c; the empty list for NOT IN rules out
  // nothing.
  EXPECT_THAT(db->arrayOfStringsForQuery(sql, {1, QdRidList{1, 2, 3, 1030}, "b", Array{}}), ElementsAre("c"));
  EXPECT_THAT(db->arrayOfStringsForQuery(sql, {0, Set{1, 2, 3}, "b", Array{"c", "x"}}), ElementsAre("a"));
  EXPECT_THAT(db->arrayOfStringsForQuery(sql, {1, idsUpTo(kLongList), "b", nullptr}), ElementsAre("c"));
  // A null stands for an empty list, so IN finds nothing, while for NOT IN it keeps nothing out.
  EXPECT_THAT(db->arrayOfStringsForQuery(sql, {0, nullptr, "", nullptr}), IsEmpty());
  EXPECT_EQ(db->sqlErrorCount(), 0);

  EXPECT_THAT(db->arrayOfStringsForQuery(sql, {0, 7, "", nullptr}), IsEmpty());
  EXPECT_EQ(db->sqlErrorCount(), 2);  // its compilation and its step
}

TEST_F(Statement, BindsListsBeyondSqlitesLimitOnVariables) {
  // One variable fewer than the list is long, so one mark per item could not work.
  sqlite3_limit(db->db(), SQLITE_LIMIT_VARIABLE_NUMBER, kLongList - 1);
  Array names;
  for (Rid id = 4; id <= kLongList + 3; ++id) {
    names.emplace_back(fmt::format("photo {}", id));
    db->update("insert into photo values (?, ?)", {id, names.back()});
  }
  // The table now holds kLongList + 3 rows. ids misses the last three and names misses a, b and c,
  // so each NOT IN finds 3.
  const QdRidList ids = idsUpTo(kLongList);
  const auto count = [&](const std::string& where, QdKArgs args) {
    return db->intForQuery("select count(*) from photo where " + where, args);
  };

  EXPECT_EQ(count("modelId in (#?)", {ids}), kLongList);
  EXPECT_EQ(count("modelId NOT IN( #? )", {ids.asSetOfNumbers()}), 3);
  EXPECT_EQ(count("name in (#?)", {names}), kLongList);
  EXPECT_EQ(count("name not in (#?)", {names}), 3);
  // All three conditions hold just for ids 2 to kLongList - 1, since both neighbours must be in
  // the list too.
  EXPECT_EQ(count("modelId in (#?) and modelId + 1 in (#?) and modelId - 1 in (#?)", {ids, ids, ids}),
            kLongList - 2);
  EXPECT_EQ(db->sqlErrorCount(), 0);
}

TEST_F(Statement, ALongListComparesAsAShortOneDoes) {
  // The column types differ in affinity, so the text 5 and the number 5 match in some columns and
  // not in others, and c alone ignores case. Whatever SQLite does for a short list must hold for a
  // long one.
  db->execute("create table cell (t text, i integer, r real, n numeric, b blob, c text collate nocase)");
  const Array samples = {5, "5", 5.0, 5.5, "5.5", "x", "X", Bytes{'5'}, nullptr};
  for (const Value& v : samples) db->update("insert into cell values (?, ?, ?, ?, ?, ?)", {v, v, v, v, v, v});

  for (const char* column : {"rowid", "t", "i", "r", "n", "b", "c"}) {
    for (const char* test : {"in", "not in"}) {
      const std::string sql = fmt::format("select rowid from cell where {} {} (#?)", column, test);
      for (const Value& sample : samples) {
        // Repeating one sample makes the two lists equal as sets, leaving length as the only
        // difference.
        EXPECT_EQ(db->listOfNumbersForQuery_withArgs(sql, {Array(kLongList, sample)}).asVector(),
                  db->listOfNumbersForQuery_withArgs(sql, {Array(3, sample)}).asVector())
            << sql << " with " << sample.description();
      }
    }
  }
  EXPECT_EQ(db->sqlErrorCount(), 0);
}

TEST_F(Statement, ALongListIsLookedUpRatherThanScannedFor) {
  db->execute("create index photo_name on photo (name)");
  const auto planFor = [&](const std::string& rest) {
    std::string plan;
    for (auto rows = db->query("explain query plan select * from photo where " + rest, {idsUpTo(kLongList)});
         rows.next();) {
      plan += rows.stringForColumn("detail").value_or("");
    }
    return plan;
  };
  // With no ORDER BY step in the plan, the rows already come out in id order and nothing is
  // sorted.
  EXPECT_THAT(planFor("modelId in (#?) order by modelId"),
              testing::AllOf(HasSubstr("USING INTEGER PRIMARY KEY"), Not(HasSubstr("ORDER BY"))));
  EXPECT_THAT(planFor("name in (#?)"), HasSubstr("photo_name (name=?)"));
}

TEST_F(Statement, KeepsItsArgumentsAndItsConnectionAlive) {
  QdKResultSet rows = db->query("select name || ? from photo where modelId in (#?)",
                                {std::string(100, '!'), idsUpTo(kLongList)});
  // The arguments were temporaries, and the test lets go of the connection here, before the first
  // row is read, so the result set must keep both alive itself.
  db.reset();
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(rows.stringForColumnIndex(0), "a" + std::string(100, '!'));
}

TEST_F(Statement, RunsAgainInsideItsOwnRowLoop) {
  const auto from = std::make_shared<QdKPreparedSql>(*db, "select name from photo where modelId >= ?", true);
  std::string seen;
  for (auto outer = from->queryWithArgs({1}); outer.next();) {
    seen += *outer.textForColumnIndex(0);
    for (auto inner = from->queryWithArgs({3}); inner.next();) {
      seen += "-" + *inner.stringForColumnIndex(0) + " ";
    }
    // The string grows by 4 per outer row, so this first comes true in the second round, at 8,
    // while the outer loop is still reading. That loop must go on to c, and the inner query must
    // run once more.
    if (seen.size() > 4) db->finalizePreparedStatements();
  }
  EXPECT_EQ(seen, "a-c b-c c-c ");
  EXPECT_FALSE(from->isPrepared());
  EXPECT_EQ(sqlite3_next_stmt(db->db(), nullptr), nullptr);

  from->reprepareSql();
  EXPECT_EQ(db->stringForQuery(from, {2}), "b");
  EXPECT_NE(sqlite3_next_stmt(db->db(), nullptr), nullptr);
}

TEST_F(Statement, RefusesAnUpdateWhoseArgumentsDoNotFit) {
  // SQLite treats a mark without a value as NULL, so running this would wipe each name; the rows
  // are read back below to show that it did not run.
  EXPECT_FALSE(db->update("update photo set name = ?"));
  EXPECT_FALSE(db->update("update photo set name = ?", {"x", "y"}));
  EXPECT_FALSE(db->update("update photo set name = ? where modelId in (#?) or name = ?", {"x", Array{1}}));
  EXPECT_EQ(db->sqlErrorCount(), 3);
  EXPECT_THAT(db->arrayOfStringsForQuery("select name from photo"), ElementsAre("a", "b", "c"));
}

TEST_F(Statement, EscapesLikePatterns) {
  const std::string pattern = QdKPreparedSql::escapeLikeSpecialChars(R"(1\%_)");
  // The escaped pattern matches its own text, but not a text with x in place of the _ or the %.
  EXPECT_TRUE(db->boolForQuery(R"(select ? like ? escape '\')", {R"(1\%_)", pattern}));
  EXPECT_FALSE(db->boolForQuery(R"(select ? like ? escape '\')", {R"(1\%x)", pattern}));
  EXPECT_FALSE(db->boolForQuery(R"(select ? like ? escape '\')", {R"(1\x_)", pattern}));
}

TEST_F(Cursor, TellsNullFromZeroAndEmpty) {
  auto row =
      db->query("select null as Missing, 0, '', x'', '42', 2.5 as half, cast(x'ff' as text), 4294967296");
  ASSERT_TRUE(row.next());
  // Column 0 is a real null, while -1 and 8 lie outside the eight columns; all three read as null.
  for (const int index : {0, -1, 8}) {
    EXPECT_FALSE(row.intNumberForColumnIndex(index) || row.dateForColumnIndex(index) ||
                 row.stringForColumnIndex(index) || row.dataForColumnIndex(index) ||
                 row.longLongForColumnIndex(index) != 0);
    EXPECT_TRUE(row.numberForColumnIndex(index).isNull());
  }
  EXPECT_EQ(row.intNumberForColumnIndex(1), 0);
  EXPECT_EQ(row.dateForColumnIndex(1), Date(0));
  EXPECT_EQ(row.stringForColumnIndex(2), "");
  // An empty blob reads as no data, unlike the empty text above.
  EXPECT_EQ(row.dataForColumnIndex(3), std::nullopt);
  EXPECT_EQ(row.numberForColumnIndex(4), Value(42));
  EXPECT_EQ(row.numberForColumn("HALF"), Value(2.5));
  EXPECT_EQ(row.stringForColumnIndex(6), "\xFF");
  EXPECT_EQ(row.bytesForColumnIndex(6), "\xFF");
  // 4294967296 is 2^32, whose low 32 bits are all zero.
  EXPECT_EQ(row.intForColumnIndex(7), 0);
  EXPECT_EQ(row.columnIndexForName("missing"), 0);
  EXPECT_EQ(row.columnIndexForName("other"), -1);
}

// Whatever its bytes: what shows a text makes it UTF-8, and a path must keep them to name its file.
TEST_F(Cursor, ReadsATextWholeWhateverItsBytes) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the length, so the first text counts three bytes; a plain literal would
  // end at the zero.
  const std::pair<const char*, std::string_view> cases[] = {
      {"cast(x'610062' as text)", "a\0b"sv},
      {"cast(x'436166e9' as text)", "Caf\xE9"sv},
      {"x'00ff'", "\0\xFF"sv},
      {"'plain'", "plain"sv},
  };
  for (const auto& [expression, bytes] : cases) {
    auto row = db->query(fmt::format("select {}", expression));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.textForColumnIndex(0), bytes) << expression;
    EXPECT_EQ(row.bytesForColumnIndex(0), bytes) << expression;
    EXPECT_EQ(row.stringForColumnIndex(0), bytes) << expression;
    EXPECT_EQ(TableValues::objectFromResultSet_forType_forColumnIndex(row, kVarchar, 0), Value(bytes))
        << expression;
    row.close();
    EXPECT_EQ(db->stringForQuery(fmt::format("select {}", expression)), bytes) << expression;
  }
}

TEST_F(Cursor, TellsACleanEndFromEveryOtherAndStaysThere) {
  const auto outcomeOf = [](QdKResultSet rows) {
    int count = 0;
    while (rows.next()) ++count;
    // Asking again past the end must not start the statement over, as another step in SQLite
    // could. finished must still know the outcome after close.
    EXPECT_FALSE(rows.next());
    rows.close();
    return std::pair(count, rows.finished());
  };
  QdKCanceler canceled;
  canceled.setCanceled(true);

  EXPECT_THAT(outcomeOf(db->query("select * from photo")), Pair(3, true));
  // No argument list at all, unlike an empty one, gives no rows, no clean end and no counted
  // error.
  EXPECT_THAT(outcomeOf(db->query("select * from photo", std::nullopt)), Pair(0, false));
  EXPECT_THAT(outcomeOf(db->query("select * from photo", {}, &canceled)), Pair(0, false));
  EXPECT_EQ(db->sqlErrorCount(), 0);
  // The third row takes abs of -9223372036854775808, which has no positive counterpart in 64 bits,
  // so two rows come and then the error.
  EXPECT_THAT(outcomeOf(db->query("select abs(-9223372036854775805 - modelId) from photo")), Pair(2, false));
  EXPECT_THAT(outcomeOf(db->query("select * from missing")), Pair(0, false));
  EXPECT_EQ(db->sqlErrorCount(), 3);
}

TEST_F(Cursor, ACancelerStopsAStepThatWouldNeverEnd) {
  QdKCanceler canceler;
  const auto cancel = [](sqlite3_context* call, int, sqlite3_value**) {
    static_cast<QdKCanceler*>(sqlite3_user_data(call))->setCanceled(true);
  };
  sqlite3_create_function(db->db(), "cancel", 0, SQLITE_UTF8, &canceler, cancel, nullptr, nullptr);

  auto outer = db->query("select * from photo");
  ASSERT_TRUE(outer.next());
  // count(*) gives no row until the recursion ends, which it never does by itself, so next can
  // return only if the cancel reaches into the running step.
  auto endless =
      db->query("with recursive n(i) as (select 1 union all select cancel() from n) select count(*) from n",
                {}, &canceler);
  EXPECT_FALSE(endless.next() || endless.finished());
  // Canceling stops that one query and not the other one open on the same connection.
  EXPECT_TRUE(outer.next());
}

TEST_F(Cursor, RaisesOnlyWhenAskedAndNeverThroughTheConveniences) {
  db->setThrowExceptionOnError(true);
  const char* failsAtTheThirdRow = "select abs(-9223372036854775805 - modelId) from photo";
  EXPECT_THAT(
      [&] {
        for (auto rows = db->query(failsAtTheThirdRow); rows.next();) continue;
      },
      testing::ThrowsMessage<Exception>("SQLITE_ERROR: rc:1 'integer overflow'"));
  EXPECT_THROW(db->update("insert into photo values (1, 'again')"), Exception);
  // The helpers do not raise: this one keeps the two ids read before the failure.
  EXPECT_EQ(db->setOfNumbersForQuery(failsAtTheThirdRow).size(), 2);
  EXPECT_EQ(db->stringForQuery("select * from missing"), std::nullopt);
}

TEST_F(Cursor, CollectsColumnsWithoutTheirNulls) {
  db->execute("insert into photo values (4, null), (5000000000, 'a')");
  EXPECT_THAT(db->arrayOfStringsForQuery("select name from photo"), ElementsAre("a", "b", "c", "a"));
  EXPECT_THAT(db->setOfStringsForQuery("select name from photo"), ElementsAre("a", "b", "c"));
  EXPECT_THAT(db->listOfNumbersForQuery_withArgs("select modelId from photo where name = 'a'"),
              ElementsAre(1, 5'000'000'000));
  // The name a comes twice and the later row wins; the null name gets no entry.
  EXPECT_THAT(db->dictionaryOfDatesForQuery("select name, modelId from photo"),
              ElementsAre(Pair("a", Date(5e9)), Pair("b", Date(2)), Pair("c", Date(3))));
}

// A gathered column holds what reading it row by row gives, dense or sparse, and a query that fails or is
// canceled half-way gathers nothing.
TEST_F(Cursor, GathersAColumnAsItsRowsReadAndNothingOfAFailedQuery) {
  // 3001 is prime, so (i * 7919) % 3001 yields each of 1 to 3000 once, in scattered order, which
  // makes a dense set. The rows after them add the odd cases: a null, texts, a fraction, a
  // negative number, 2^40 and a second 5.
  db->execute(
      "create table cell (modelId integer primary key, value, other);"
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
      "insert into cell (value, other) select (i * 7919) % 3001, i from n;"
      "insert into cell (value, other) values (null, 1), ('12', null), (3.7, 2), (-1, 3), (1099511627776, "
      "4), "
      "(5, 5), ('many', 6)");
  // The yardstick for gathering: a row with a null id is skipped, and one with a null in the
  // second column gives its id but no pair.
  const auto rowByRow = [&](const std::string& sql) {
    QdRidList ids;
    gathering::IdPairs pairs;
    for (auto rows = db->query(sql); rows.next();) {
      if (rows.isNullForColumnIndex(0)) continue;
      ids.setRid(rows.ridForColumnIndex(0));
      if (!rows.isNullForColumnIndex(1)) {
        pairs.emplace_back(rows.ridForColumnIndex(0), rows.ridForColumnIndex(1));
      }
    }
    return std::pair(ids, pairs);
  };
  const auto gathered = [&](const std::string& sql) {
    auto ids = db->query(gathering::queryGathering(fmt::format("select value from ({})", sql)));
    auto pairs = db->query(gathering::queryGatheringPairs(sql));
    // A gathering query gives one row with the whole list in it, even when nothing matches, as
    // with the condition 0.
    EXPECT_TRUE(ids.next() && pairs.next());
    return std::pair(ids.takeRidListForColumnIndex(0).value(), pairs.takeIdPairsForColumnIndex(0).value());
  };
  for (const std::string where : {"1", "value between 100 and 200", "other < 10 or value < 0", "0"}) {
    const std::string sql = "select value, other from cell where " + where + " order by other";
    EXPECT_EQ(gathered(sql), rowByRow(sql)) << where;
  }
  EXPECT_TRUE(gathered("select value, other from cell").first.isSet(1'099'511'627'776));

  // Ids 1 and 2 pass before the third row overflows, yet no row with a partial list comes out.
  auto failing =
      db->query(gathering::queryGathering("select abs(-9223372036854775805 - modelId) from photo"));
  EXPECT_FALSE(failing.next() || failing.finished());
  QdKCanceler canceler;
  const auto cancel = [](sqlite3_context* call, int, sqlite3_value** cells) {
    // Cancels at 100, with rows both before and after it, and otherwise hands its argument
    // through.
    if (sqlite3_value_int64(cells[0]) == 100) {
      static_cast<QdKCanceler*>(sqlite3_user_data(call))->setCanceled(true);
    }
    sqlite3_result_int64(call, sqlite3_value_int64(cells[0]));
  };
  sqlite3_create_function(db->db(), "cancel", 1, SQLITE_UTF8, &canceler, cancel, nullptr, nullptr);
  auto canceled = db->query(gathering::queryGathering("select cancel(other) from cell"), {}, &canceler);
  EXPECT_FALSE(canceled.next() || canceled.finished());
  EXPECT_EQ(db->query("select value from photo").takeRidListForColumnIndex(0), std::nullopt);
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
