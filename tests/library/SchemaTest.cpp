// The sample writer makes its tables from SQL of its own, so these tests compare two independent
// declarations.

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "platform/text/Strings.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

sample::Library smallLibrary(int minorVersion) {
  sample::Library records(minorVersion);
  records.addAlbum("Best", {records.addPhoto("One", records.addProject("Trip").uuid).id});
  return records;
}

// As "name type".
std::vector<std::string> declaredColumns(const QdEntity& table) {
  std::vector<std::string> columns;
  for (const QdFieldDef* field : table.fieldDefs()) {
    columns.push_back(
        fmt::format("{} {}", field->fieldName(), QdEntity::stringForSqlType(field->fieldType())));
  }
  return columns;
}

std::vector<std::string> storedColumns(const QdEntity& table) {
  std::vector<std::string> columns;
  for (auto rows = table.databaseMgr().query(fmt::format("pragma table_info({})", table.tableName()));
       rows.next();) {
    columns.push_back(fmt::format("{} {}{}", *rows.stringForColumn("name"),
                                  strings::lowercased(*rows.stringForColumn("type")),
                                  rows.boolForColumn("pk") ? " primary key" : ""));
  }
  return columns;
}

// As "a,b", with "!" before a unique index.
std::string indexText(bool isUnique, const std::vector<std::string>& columns) {
  return fmt::format("{}{}", isUnique ? "!" : "", fmt::join(columns, ","));
}

std::vector<std::string> declaredIndexes(const QdEntity& table) {
  std::vector<std::string> indexes;
  for (const QdFieldDef* field : table.fieldDefs()) {
    if (field->isIndexed()) indexes.push_back(field->fieldName());
  }
  for (const bool isUnique : {false, true}) {
    for (const auto& names : isUnique ? table.uniqueMultiColumnIndexes() : table.multiColumnIndexes()) {
      indexes.push_back(indexText(isUnique, {names.begin(), names.end()}));
    }
  }
  std::ranges::sort(indexes);
  return indexes;
}

// Those made by "create index", not those that a primary key or a constraint brings along.
std::vector<std::string> storedIndexes(const QdEntity& table) {
  QdKDatabaseManager& file = table.databaseMgr();
  std::vector<std::string> indexes;
  for (auto list = file.query(fmt::format("pragma index_list({})", table.tableName())); list.next();) {
    if (list.stringForColumn("origin") != "c") continue;
    std::vector<std::string> columns;
    for (auto info = file.query(fmt::format("pragma index_info({})", *list.stringForColumn("name")));
         info.next();) {
      columns.push_back(*info.stringForColumn("name"));
    }
    indexes.push_back(indexText(list.boolForColumn("unique"), columns));
  }
  std::ranges::sort(indexes);
  return indexes;
}

// Each value that a column with a row-id index holds, against the ids that the side table keeps for it.
void expectStoredIndexesAgreeWithTheRows(const QdEntity& table) {
  QdKDatabaseManager& file = table.databaseMgr();
  for (const QdFieldDef* field : table.fieldDefs()) {
    const auto& index = field->ridIndex();
    if (!index || index->isNullOnlyIndex()) continue;
    const std::string& column = field->fieldName();
    for (auto values = file.query(fmt::format(
             "select distinct cast({0} as text) from {1} where {0} is not null", column, table.tableName()));
         values.next();) {
      const Value value(*values.stringForColumnIndex(0));
      QdRidList rows;
      for (auto ids = file.query(fmt::format("select {} from {} where {}=?", index->returnsIdColumn(),
                                             table.tableName(), column),
                                 {value});
           ids.next();) {
        rows.setRid(ids.ridForColumnIndex(0));
      }
      const auto stored = index->indexForValue(value);
      EXPECT_EQ(stored ? *stored : QdRidList(), rows) << column << " = " << value.description();
    }
  }
}

class SchemaGate : public testing::TestWithParam<int> {};

TEST_P(SchemaGate, EveryTableIsDeclaredAsItIsStoredOnBothSides) {
  for (const int minorVersion : {GetParam() - 1, GetParam()}) {
    const test::OpenLibrary library(smallLibrary(minorVersion));
    const bool hasSiblingTable = minorVersion >= 97 && minorVersion <= 162;
    EXPECT_EQ(library->allEntities().size(), hasSiblingTable ? 39U : 38U) << minorVersion;
    for (QdEntity* table : library->allEntities()) {
      SCOPED_TRACE(fmt::format("{} at {}", table->tableName(), minorVersion));
      EXPECT_EQ(declaredColumns(*table), storedColumns(*table));
      EXPECT_EQ(declaredIndexes(*table), storedIndexes(*table));
      if (const auto& sideTable = table->ridIndexEntity()) {
        EXPECT_EQ(declaredColumns(*sideTable), storedColumns(*sideTable));
        EXPECT_EQ(declaredIndexes(*sideTable), storedIndexes(*sideTable));
        expectStoredIndexesAgreeWithTheRows(*table);
      }
    }
    EXPECT_EQ(library->tvImageProxyStateEntity() != nullptr, hasSiblingTable) << minorVersion;
    EXPECT_EQ(library->databaseManager()->sqlErrorCount(), 0U) << minorVersion;
  }
}

INSTANTIATE_TEST_SUITE_P(Library, SchemaGate,
                         testing::Values(90, 92, 97, 99, 103, 105, 106, 107, 109, 113, 120, 163, 164, 165,
                                         170, 176, 178, 180, 181, 182, 221),
                         testing::PrintToStringParamName());

TEST(Schema, TheMainRowsLoadTheirColumnsAt182) {
  const test::OpenLibrary library(smallLibrary(182));
  const std::pair<const char*, std::size_t> cases[] = {{"LXVersion", 49}, {"LXMaster", 35}, {"LXFolder", 24}};
  for (const auto& [name, columnCount] : cases) {
    QdEntity* table = library->entityForTable(name);
    ASSERT_NE(table, nullptr) << name;
    EXPECT_EQ(table->autoLoadFields().size(), columnCount) << name;
    EXPECT_NE(table->modelForId(1), nullptr) << name;
  }
}

}  // namespace
}  // namespace ombrel::CV2012
