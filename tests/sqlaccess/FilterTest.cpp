/*
 * Checks the in-memory filters on a table against SQLite, which serves as the reference: the same
 * where clause and arguments go to both, and the ids must agree. A small item table is filled with
 * computed rows, so the values in a row follow from its id. Random clauses are put together from a
 * fixed list of single tests, parsed into a filter and run with different amounts of data loaded.
 * Further tests take away the tables, the indexes or a getter to see where an answer comes from,
 * and the rest cover the parser, the like comparison and the upkeep of indexes. Filling must come
 * before loading models or asking for ids.
 */
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "SideTableFixture.h"
#include "sqlaccess/filter/Like.h"
#include "sqlaccess/filter/QdModelFilterParser.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/QdTable.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// 60 is 3*4*5, so each combination of i%3, i%4 and i%5 occurs exactly once among the rows. These
// remainders decide flag, kind and whether folder is null. Expected ids worked out in the tests
// below depend on this count.
constexpr int kRowCount = 60;

struct Item : QdModel {
  template <auto Member>
  static void set(Item& item, const Value& value) {
    item.*Member = value;
  }
  // Takes an optional, unlike set, so that a text column can also hand over the absence of a text.
  template <auto Member>
  static void setText(Item& item, const std::optional<Text>& text) {
    item.*Member = text;
  }
  template <auto Member>
  static Value get(const Item& item) {
    return item.*Member;
  }

  Value kind, flag, size, folder, name, note;
};

// Turns a pointer to a member into the setter and getter pair that column expects. The getter is
// what lets a filter read the value from a loaded item.
template <auto Member>
auto numberColumn(std::string_view name, FieldType type) {
  return column<&Item::set<Member>, &Item::get<Member>>(name, type);
}

template <auto Member>
auto textColumn(std::string_view name) {
  return column<&Item::setText<Member>, &Item::get<Member>>(name, kVarchar);
}

struct ItemTable : QdTable<Item> {
  ItemTable(const std::string& name, const std::shared_ptr<QdKDatabaseManager>& file, QdDatabase* database,
            std::string_view idColumn = QdModelId)
      : QdTable(name, file, database) {
    // The index entity has to be set before ridIndexEntity() is used on the next line. Its name
    // becomes Item_RidIndexes for a table called Item, and tests drop or rename it under that
    // name.
    setRidIndexEntity(std::make_shared<QdRidIndexEntity>(name + "_RidIndexes", file, database));
    ridIndexEntity()->setReturnsIdColumn(idColumn);
    // The order matters, because filledTable inserts by position. The mix is deliberate coverage:
    // kind, flag and folder are fully indexed, note only for null, size and name not at all, while
    // ownerId and ratio have no getter. The derived total gets no value in the insert.
    declare({
        column("modelId", kIntegerPrimaryKey),
        numberColumn<&Item::kind>("kind", kInteger).ridIndexed(),
        numberColumn<&Item::flag>("flag", kBool).ridIndexed(),
        numberColumn<&Item::size>("size", kInteger),
        textColumn<&Item::folder>("folder").ridIndexed(),
        textColumn<&Item::name>("name"),
        textColumn<&Item::note>("note").nullOnlyRidIndexed(),
        column("ownerId", kInteger),
        column("ratio", kDecimal),
        derived("total", kInteger),
    });
  }
};

// Its indexes return owner ids instead of model ids. Rows get 1000+i as owner, so the two ranges,
// 1 to 60 and 1001 to 1060, never overlap and a mix-up shows in the result.
struct OwnerIndexedTable : ItemTable {
  OwnerIndexedTable(const std::string& name, const std::shared_ptr<QdKDatabaseManager>& file,
                    QdDatabase* database)
      : ItemTable(name, file, database, "ownerId") {}
};

// The arguments stand in the order of the placeholders in the text. A #? consumes a single
// argument that is itself a list or set.
struct Clause {
  std::string where;
  Array args;
};

// No negation meets a NULL here, which is where filters and SQL are meant to differ.
const std::vector<Clause>& fieldTests() {
  // A new entry must not negate a test on folder or note, the columns with nulls: SQLite drops
  // such rows and the filter keeps them. The entry with ids 1, 2, 3, 30 and 31 reaches across the
  // limit of 30 used below, and the one with an empty value has to select nothing.
  static const std::vector<Clause> kTests = {
      {"kind=?", {2}},
      {"kind=77", {}},
      {"kind<>1", {}},
      {"kind in (0,3)", {}},
      {"kind not in (#?)", {Value(QdRidList{1, 2})}},
      {"flag=?", {true}},
      {"flag!=1", {}},
      {"folder='f1'", {}},
      {"folder is null", {}},
      {"folder is not null", {}},
      {"folder in (#?)", {Value(Set{"f0", "f2", "none"})}},
      {"folder in ()", {}},
      {"size=-1", {}},
      {"size<>?", {3}},
      {"size not in (1,2)", {}},
      {"size in (#?)", {Value(Array(20, 4))}},
      {"name=' n2'", {}},
      {R"(name like ? escape '\')", {"%N1_"}},
      {"name not like '%3'", {}},
      {"note is null", {}},
      {"note is not null", {}},
      {"note=?", {"x1"}},
      {"modelId=?", {7}},
      {"modelId=?", {Value()}},
      {"modelId<>9", {}},
      {"modelId in (#?)", {Value(QdRidList{1, 2, 3, 30, 31})}},
  };
  return kTests;
}

Clause randomClause(std::mt19937& random, int depth) {
  // One word is drawn for the whole level, since the parser rejects a mix such as "kind=1 and
  // flag=1 or size=1". The two can only meet across parentheses.
  const std::string word = random() % 2 == 0 ? " and " : " or ";
  Clause clause;
  // One to three members per level; with a depth of 2 that is at most 27 single tests.
  for (auto left = 1 + random() % 3; left > 0; --left) {
    const bool nests = depth > 0 && random() % 4 == 0;
    const Clause member =
        nests ? randomClause(random, depth - 1) : fieldTests()[random() % fieldTests().size()];
    clause.where += (clause.where.empty() ? "" : word) + (nests ? "(" + member.where + ")" : member.where);
    // Appended in step with the text, nested members included, so that arguments and placeholders
    // stay aligned.
    clause.args.insert(clause.args.end(), member.args.begin(), member.args.end());
  }
  return clause;
}

class FilterTest : public SideTableFixture {
 protected:
  template <class Table = ItemTable>
  ItemTable& filledTable() {
    ItemTable& table = addTable<Table>("Item");
    // Row 5, for example, gets kind 1, flag 0, size 4, no folder, name ' n5', note 'x1' and owner
    // 1005. Folder is null in every fifth row, note in every even one.
    run(
        fmt::format("with recursive n(i) as (select 1 union all select i+1 from n where i<{}) insert into "
                    "Item select i, i%4, i%3=0, i%7-1, "
                    "iif(i%5=0, null, 'f'||(i%3)), ' n'||i, iif(i%2=0, null, 'x'||(i%4)), 1000+i, 0.5 from n",
                    kRowCount));
    // The rows were inserted by plain SQL, past the table object, so the indexes have to be
    // brought in line before a filter relies on them.
    table.repairRidIndexes();
    return table;
  }

  // The reference answer. It queries the table by the fixed name Item, so it works only while that
  // table exists.
  QdRidList sqliteIds(const Clause& clause, std::string_view column = QdModelId) {
    return file->listOfNumbersForQuery_withArgs(
        fmt::format("select {} from Item where {}", column, clause.where), clause.args);
  }

  // Calls check(filter, args, ids that SQLite selects) for many random clauses.
  void forRandomFilters(ItemTable& table, std::string_view column, const auto& check) {
    // The fixed seed repeats the same clauses in each run, so a failure can be reproduced. The
    // loop ends at the first failing round, with its clause in the trace.
    std::mt19937 random(1);
    for (int round = 0; round < 400 && !HasFailure(); ++round) {
      const Clause clause = randomClause(random, 2);
      SCOPED_TRACE(clause.where);
      const auto filter = QdModelFilter::createFilterForEntity_where(table, clause.where);
      ASSERT_TRUE(filter);
      check(*filter, clause.args, sqliteIds(clause, column));
    }
    // A failed statement could pass for an empty result, so errors are counted as well.
    EXPECT_EQ(file->sqlErrorCount(), 0U);
  }
};

TEST_F(FilterTest, IdsAgreeWithSqliteWhateverIsCached) {
  ItemTable& table = filledTable();
  const QdRidList limit = sqliteIds({"modelId<=30", {}});
  // Goes from no rows to half of them to all 60, as models loaded in one pass may still be there
  // in the next.
  for (const char* cached : {"modelId<0", "modelId<=30", ""}) {
    SCOPED_TRACE(cached);
    table.modelsWhere(cached);
    forRandomFilters(table, QdModelId,
                     [&](const QdModelFilter& filter, const Array& args, QdRidList expected) {
                       EXPECT_EQ(filter.idListForArgs(args), expected);
                       // Narrows the local copy, which is why this lambda takes the expected ids
                       // by value.
                       expected.andRids(limit);
                       EXPECT_EQ(filter.idListForArgs_limitedToIds(args, &limit), expected);
                     });
  }
}

TEST_F(FilterTest, ModelsAgreeWithSqlite) {
  ItemTable& table = filledTable();
  const Models all = asModels(table.modelsWhere(""));
  forRandomFilters(
      table, QdModelId, [&](const QdModelFilter& filter, const Array& args, const QdRidList& expected) {
        EXPECT_EQ(QdModel::modelIdListForModels(filter.modelsForArgs(args)), expected);
        EXPECT_EQ(QdModel::modelIdListForModels(filter.filterModelsFromEntity_withArgs(table, args)),
                  expected);
        EXPECT_EQ(QdModel::modelIdListForModels(filter.arrayOfModels_passingFilterWithArgs(all, args)),
                  expected);
        const auto any = filter.anyOfModels_passingFilterWithArgs(all, args);
        // The match has to be the first expected id, not just one of them. No match counts as 0,
        // which must equal firstRid of an empty list.
        EXPECT_EQ(any ? any->modelId() : 0, expected.firstRid());
      });
}

TEST_F(FilterTest, IndexesOfAnotherIdAreNeverMixedWithModelIds) {
  ItemTable& table = filledTable<OwnerIndexedTable>();
  table.modelsWhere("");
  forRandomFilters(table, "ownerId",
                   [&](const QdModelFilter& filter, const Array& args, const QdRidList& expected) {
                     EXPECT_EQ(filter.idListForArgs(args), expected);
                     // Only the number can be compared, because the expected ids are owner ids.
                     // Each row has its own owner, so the counts correspond.
                     EXPECT_EQ(filter.modelsForArgs(args).size(), expected.count());
                   });
}

TEST_F(FilterTest, RunsNoStatementWhereIndexesAnswer) {
  ItemTable& table = filledTable();
  // Each test here can be answered by an index, note through its null-only one. The result is the
  // multiples of 4 from 4 to 56: row 60 drops out because its folder is null and its flag is 1.
  const Clause clause = {"(folder in (#?) or flag=0) and kind<>2 and note is null", {Value(Set{"f0"})}};
  const QdRidList expected = sqliteIds(clause);
  ASSERT_FALSE(expected.isEmpty());
  table.registerEntityMemoryFilterForWhere(clause.where);
  // Everything that needs SQL, the expected ids included, has to be done before this. Afterwards a
  // statement on these tables would fail and raise the error count.
  run("drop table Item; drop table Item_RidIndexes");

  EXPECT_EQ(table.modelIdListWhere(clause.where, clause.args), expected);
  EXPECT_EQ(file->sqlErrorCount(), 0U);
}

TEST_F(FilterTest, IndexesThatCouldNotBeReadAreLeftToSql) {
  filledTable();
  run("alter table Item_RidIndexes rename to Elsewhere");
  // A second object for the same rows, opened after its index table was renamed, so it can't take
  // over the indexes the first one built.
  ItemTable unread("Item", file, database.get());
  unread.didOpenDatabase();
  const Models given = asModels(unread.modelsWhere("modelId<=30"));

  for (const Clause& clause : {Clause{"kind=?", {2}}, Clause{"kind<>2 and note is not null", {}},
                               Clause{"(folder in (#?) or flag=0) and name<>' n3'", {Value(Set{"f0"})}}}) {
    SCOPED_TRACE(clause.where);
    const QdRidList expected = sqliteIds(clause);
    ASSERT_FALSE(expected.isEmpty());
    const auto filter = unread.inMemoryFilterForWhere(clause.where);
    EXPECT_EQ(filter->idListForArgs(clause.args), expected);
    EXPECT_EQ(QdModel::modelIdListForModels(filter->modelsForArgs(clause.args)), expected);
    // Only models 1 to 30 were handed in, so only those can come back. For kind=2 SQLite finds 15
    // ids from 2 to 58, of which the 8 up to 30 remain.
    QdRidList expectedOfCached = expected;
    expectedOfCached.andRids(QdModel::modelIdListForModels(given));
    EXPECT_EQ(QdModel::modelIdListForModels(filter->arrayOfModels_passingFilterWithArgs(given, clause.args)),
              expectedOfCached);
  }
}

TEST_F(FilterTest, AColumnWithoutAGetterIsLeftToSql) {
  ItemTable& table = filledTable();
  const Models all = asModels(table.modelsWhere(""));
  // ownerId has no getter, so a loaded item can't answer for it, alone or combined with columns
  // that can. The second clause gives the multiples of 4 from 8 to 60.
  for (const Clause& clause : {Clause{"ownerId=1004", {}}, Clause{"kind=0 and ownerId<>?", {1004}},
                               Clause{"ownerId in (1009,1004) or flag=1", {}}}) {
    SCOPED_TRACE(clause.where);
    const QdRidList expected = sqliteIds(clause);
    const auto filter = table.inMemoryFilterForWhere(clause.where);
    EXPECT_EQ(filter->idListForArgs(clause.args), expected);
    EXPECT_EQ(QdModel::modelIdListForModels(filter->arrayOfModels_passingFilterWithArgs(all, clause.args)),
              expected);
    EXPECT_EQ(QdModel::modelIdListForModels(filter->filterModelsFromEntity_withArgs(table, clause.args)),
              expected);
    const auto any = filter->anyOfModels_passingFilterWithArgs(all, clause.args);
    EXPECT_EQ(any ? any->modelId() : 0, expected.firstRid());
  }
}

TEST_F(FilterTest, AMissingValuePassesNegations) {
  ItemTable& table = filledTable();
  // Row 5 has a null folder, as 5%5 is 0.
  const auto withoutFolder = table.modelForId(5);
  // In SQL each of these yields null for a missing folder and the row is not selected; the filter
  // lets it pass.
  for (const char* where : {"folder<>'f1'", "folder not in ('f1')", "folder not like '%'"}) {
    const auto filter = table.inMemoryFilterForWhere(where);
    EXPECT_TRUE(filter->model_passesFilterWithArguments(*withoutFolder, {})) << where;
  }
  EXPECT_TRUE(table.inMemoryFilterForWhere("folder<>'f1'")->idListForArgs({})->isSet(5));
  // A missing argument does not match a missing value: equality fails where negation passes.
  EXPECT_FALSE(table.inMemoryFilterForWhere("folder=?")->model_passesFilterWithArguments(*withoutFolder, {}));
}

TEST(FilterParserTest, RegeneratesWhatItAcceptsAndRejectsTheRest) {
  // Parsing needs just the declared columns, so neither a file nor a database is given.
  ItemTable table("Item", nullptr, nullptr);
  const auto regenerated = [&](const std::string& where) {
    const auto filter = QdModelFilter::createFilterForEntity_where(table, where);
    return filter ? filter->sql() : "(rejected)";
  };
  for (const char* same :
       {"flag=1 and kind in (2,3)", R"((note is null or note=?) and name like ? escape '\')",
        "(flag=1) and folder not in (#?)", "(flag=0 and kind<>100) or kind=1", "kind in ()"}) {
    EXPECT_EQ(regenerated(same), same);
  }
  // Quotes around the column, the plus sign and a closing parenthesis at the very end are dropped,
  // and != becomes <>. The same parenthesis followed by more text is rejected below.
  EXPECT_EQ(regenerated(" \"kind\" != +5 ) "), "kind<>5");
  // A list comes back sorted and without duplicates, numbers before text, even when commas and the
  // closing parenthesis are missing.
  EXPECT_EQ(regenerated("kind in (2 1 'a' 2"), "kind in (1,2,'a')");
  EXPECT_EQ(regenerated("note not is null"), "note is not null");
  for (const char* bad : {"",
                          "kind",
                          "kind<1",
                          "kind=1.5",
                          "kind not =1",
                          "name='a",
                          "name=''",
                          "name in ('a''b')",
                          "name=\"a\"",
                          "name=\"?\"",
                          "name=\"'a'\"",
                          "kind=1 AND flag=1",
                          "kind=1 and flag=1 or size=1",
                          "kind=1 flag=1",
                          "kind in (a)",
                          "kind in ( #? )",
                          "ratio=1",
                          "total=1",
                          "unknown=1",
                          "(kind=1",
                          "kind=1) and flag=1",
                          "kind=1 and (flag=)",
                          "kind=99999999999999999999"}) {
    EXPECT_EQ(regenerated(bad), "(rejected)") << bad;
  }
  // Depth 2 gives ((kind=1)). The limit itself must still be accepted, while 100,000 levels must
  // be turned down.
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '(') + "kind=1" + std::string(depth, ')');
  };
  EXPECT_EQ(regenerated(nested(QdModelFilterParser::kMaxNesting)), nested(QdModelFilterParser::kMaxNesting));
  EXPECT_EQ(regenerated(nested(100'000)), "(rejected)");
}

TEST_F(FilterTest, LikeAgreesWithSqlite) {
  // The letters check that case is ignored for ASCII only, as in SQLite, and the multi-byte
  // characters that _ takes a whole character, not a byte. The percent sign is listed twice to be
  // drawn more often.
  const std::vector<std::string> pieces = {"a", "A", "b", "é", "É", "€", "%", "%", "_", "\\"};
  std::mt19937 random(2);
  const auto randomText = [&] {
    std::string text;
    for (auto left = random() % 6; left > 0; --left) text += pieces[random() % pieces.size()];
    return text;
  };
  for (int round = 0; round < 20'000; ++round) {
    const std::string pattern = randomText();
    const std::string text = randomText();
    // The argument orders differ: compareUsingLike takes the pattern first, the SQL operator takes
    // the text first.
    ASSERT_EQ(compareUsingLike(pattern, text),
              file->boolForQuery(R"(select ? like ? escape '\')", {text, pattern}))
        << text << " like " << pattern;
  }
  // Each ends in an escape with nothing after it and so matches nothing, not even its own first
  // character. In the line after the loop the escape is complete and stands for one backslash.
  for (const std::string_view pattern : {"\\", "a\\", "%\\", "a\\\\\\"}) {
    EXPECT_FALSE(compareUsingLike(pattern, pattern.substr(0, 1))) << pattern;
  }
  EXPECT_TRUE(compareUsingLike("a\\\\", "a\\"));
  // Trying every split of the text among the wildcards would take practically forever, so this
  // also guards the running time.
  EXPECT_FALSE(compareUsingLike("%a%a%a%a%a%a%a%a%a%a%a%a%b", std::string(5000, 'a')));
}

TEST_F(FilterTest, IndexesFollowAModelsWritesAndDeletion) {
  ItemTable& table = filledTable();
  table.addRidIndexForFields({"kind", "folder"});
  // The combined index is added after the table was filled, so the table is opened again and the
  // index built from the existing rows.
  table.didOpenDatabase();
  table.repairRidIndexes();
  // False also when there is no list for the value. The check for true before the write is what
  // makes a later false mean that id 5 was removed.
  const auto holds = [&](std::string_view index, const Value& value) {
    const auto ids = table.ridIndexListForIndexName_value(index, value);
    return ids && ids->isSet(5);
  };
  const auto item = table.modelForId(5);
  ASSERT_TRUE(holds("kind", 1) && holds("kind|folder", "1|<*null*>"));

  // The data has kinds 0 to 3 only, so an entry under 9 can come from this write alone. The member
  // is then set by hand, so that the object agrees with the stored row before it is deleted.
  item->writeValue_toField(9, "kind");
  item->kind = 9;
  EXPECT_TRUE(holds("kind", 9) && holds("kind|folder", "9|<*null*>"));
  EXPECT_FALSE(holds("kind", 1) || holds("kind|folder", "1|<*null*>"));

  item->deleteModel();
  EXPECT_FALSE(holds("kind", 9) || holds("kind|folder", "9|<*null*>"));
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
