// The sample writer makes its tables from SQL of its own, so these tests compare two independent
// declarations.

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "MorainDatabase/Models/Keyword/LXKeywordIndex.h"
#include "MorainDatabase/Tables/Search/LXUniqueStringEntity.h"
#include "MorainDatabase/Tables/Versions/LXImageProxyStateEntity.h"
#include "platform/text/Strings.h"
#include "sample/Generate.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/filter/QdModelFilter.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "sqlaccess/model/QdModel.h"
#include "support/DeclaredColumns.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

// One project, one photo in it and one album with that photo. Tests that load id 1 from the
// version, master and folder tables rely on these rows.
sample::Library smallLibrary(int minorVersion) {
  sample::Library records(minorVersion);
  records.addAlbum("Best", {records.addPhoto("One", records.addProject("Trip").uuid).id});
  return records;
}

// As "name type".
std::vector<std::string> declaredColumns(const QdEntity& table) {
  std::vector<std::string> columns;
  // The columns keep the order of their declaration and are compared in that order, so a column in
  // the wrong place fails just as a missing one does.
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

// An index on a single column comes from the field's own flag and is written without "!", so it
// has to be stored as a plain index. Those on several columns come from two lists, of which the
// second gives the unique ones.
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
  // Neither side promises an order among indexes, so both lists are sorted before they are
  // compared. The columns inside one index are not sorted: "a,b" and "b,a" are different indexes.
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
    // The columns come by their rank within the index, so a unique index on a and then b reads
    // "!a,b".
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
    // Null-only indexes are passed over, because the query below visits only values that are not
    // null.
    if (!index || index->isNullOnlyIndex()) continue;
    const std::string& column = field->fieldName();
    // The cast lets one accessor read the values of a column of any type. The text still finds its
    // rows in an integer column, since SQLite applies the column's numeric affinity to the bound
    // text before comparing: "2" matches 2.
    for (auto values = file.query(fmt::format(
             "select distinct cast({0} as text) from {1} where {0} is not null", column, table.tableName()));
         values.next();) {
      const Value value(*values.stringForColumnIndex(0));
      QdRidList rows;
      // The ids come from the column that the index itself names, which need not be the model id.
      for (auto ids = file.query(fmt::format("select {} from {} where {}=?", index->returnsIdColumn(),
                                             table.tableName(), column),
                                 {value});
           ids.next();) {
        rows.setRid(ids.ridForColumnIndex(0));
      }
      const auto stored = index->indexForValue(value);
      // A value without a stored entry counts as an empty list, so an entry that the side table
      // lacks shows up as a mismatch with the ids its rows give.
      EXPECT_EQ(stored ? *stored : QdRidList(), rows) << column << " = " << value.description();
    }
  }
}

class SchemaGate : public testing::TestWithParam<int> {};

// Each parameter is tried together with the version just before it. So 97 opens libraries at 96
// and 97, and 163 opens them at 162 and 163, which are the two edges of the range that has the
// sibling table.
TEST_P(SchemaGate, EveryTableIsDeclaredAsItIsStoredOnBothSides) {
  const auto expectAsStored = [](const QdEntity& table) {
    EXPECT_EQ(declaredColumns(table), storedColumns(table));
    EXPECT_EQ(declaredIndexes(table), storedIndexes(table));
  };
  for (const int minorVersion : {GetParam() - 1, GetParam()}) {
    const test::OpenLibrary library(smallLibrary(minorVersion));
    // Both ends belong to the range: 39 tables are expected at 97 and at 162, but 38 at 96 and at
    // 163.
    const bool hasSiblingTable = minorVersion >= 97 && minorVersion <= 162;
    EXPECT_EQ(library->allEntities().size(), hasSiblingTable ? 39U : 38U) << minorVersion;
    for (QdEntity* table : library->allEntities()) {
      SCOPED_TRACE(fmt::format("{} at {}", table->tableName(), minorVersion));
      expectAsStored(*table);
      // The side table is reached through its owner and held to the same comparison. Its contents
      // are checked afterwards against the owner's rows, not its own.
      if (const auto& sideTable = table->ridIndexEntity()) {
        expectAsStored(*sideTable);
        expectStoredIndexesAgreeWithTheRows(*table);
      }
    }
    // The character indexes belong to the tables whose texts they index.
    SCOPED_TRACE(fmt::format("character indexes at {}", minorVersion));
    expectAsStored(library->uniqueStringEntity()->charIndexEntity());
    // This entity comes as a pointer, so a null has to end the test before the next line
    // dereferences it.
    ASSERT_NE(library->keywordIndex()->keywordCharIndexEntity(), nullptr);
    expectAsStored(*library->keywordIndex()->keywordCharIndexEntity());
    EXPECT_EQ(library->tvImageProxyStateEntity() != nullptr, hasSiblingTable) << minorVersion;
    // The count is read last, after the checks above have run their queries on the library.
    EXPECT_EQ(library->databaseManager()->sqlErrorCount(), 0U) << minorVersion;
  }
}

// The number becomes the name of its test, and gtest refuses two tests of one name, so a number
// can stand here only once. Neighbours overlap without harm: 105, 106 and 107 open versions 105
// and 106 twice.
INSTANTIATE_TEST_SUITE_P(Library, SchemaGate,
                         testing::Values(90, 92, 97, 99, 103, 105, 106, 107, 109, 113, 120, 163, 164, 165,
                                         170, 176, 178, 180, 181, 182, 221),
                         testing::PrintToStringParamName());

TEST(Schema, TheMainRowsLoadTheirColumnsAt182) {
  const test::OpenLibrary library(smallLibrary(182));
  // Versions and masters take their counts from the column lists in the test support, cut at
  // version 182, while the folder count is written out and has to be changed by hand when a loaded
  // column is added.
  const std::pair<const char*, std::size_t> cases[] = {
      {"LXVersion", test::loadedColumnsAt(versionColumns(), 182)},
      {"LXMaster", test::loadedColumnsAt(masterColumns(), 182)},
      {"LXFolder", 24}};
  for (const auto& [name, columnCount] : cases) {
    QdEntity* table = library->entityForTable(name);
    ASSERT_NE(table, nullptr) << name;
    EXPECT_EQ(table->autoLoadFields().size(), columnCount) << name;
    EXPECT_NE(table->modelForId(1), nullptr) << name;
  }
}

// Below a gate a column is not there at all, so every later one is read one place earlier.
TEST(Schema, ColumnsBelowTheirGateLeaveNoGap) {
  // Positions count from zero, so the last column sits one below the count. LXAlbum loads 23
  // columns at 106 with colorLabelIndex at 22, and 24 columns at 108 with faceSortKeyPath at 23.
  const struct {
    const char* table;
    int minorVersion;
    std::size_t columnCount;
    std::vector<std::pair<std::size_t, const char*>> positions;
  } cases[] = {
      {"LXMaster", 95, test::loadedColumnsAt(masterColumns(), 95), {{18, "imagePath"}, {25, "createDate"}}},
      {"LXVersion", 100, test::loadedColumnsAt(versionColumns(), 100), {{40, "videoPosterFramePoint"}}},
      {"LXFolder", 150, 21, {{11, "folderPath"}, {15, "isFavorite"}, {20, "sortKeyPath"}}},
      {"LXFolder", 181, 22, {{9, "minImageDate"}, {15, "isHiddenWhenEmpty"}}},
      {"LXAlbum", 106, 23, {{22, "colorLabelIndex"}}},
      {"LXAlbum", 108, 24, {{23, "faceSortKeyPath"}}},
      {"LXKeyword", 120, 6, {{3, "parentId"}, {4, "hasChildren"}, {5, "shortcut"}}},
      {"LXImageProxyState",
       163,
       test::loadedColumnsAt(proxyStateColumns(), 163),
       {{4, "fullSizePreviewUpToDate"}, {18, "previewFilesize"}, {26, "miniThumbnailPath"}}},
      {"LXVersionFaceContent", 220, 5, {{4, "faceIndex"}}},
  };
  for (const auto& [name, minorVersion, columnCount, positions] : cases) {
    SCOPED_TRACE(fmt::format("{} at {}", name, minorVersion));
    const test::OpenLibrary library(smallLibrary(minorVersion));
    const FieldNames& loaded = library->entityForTable(name)->autoLoadFields();
    // A wrong count ends the test here, before the loop reads positions that a shorter list would
    // not have.
    ASSERT_EQ(loaded.size(), columnCount);
    for (const auto& [position, column] : positions) EXPECT_EQ(loaded[position], column) << position;
  }
}

// From the first library with stored indexes, and from the first with those of folders, albums and
// properties.
TEST(Schema, TheStoredIndexesOfAGeneratedLibraryHoldWhatItsRowsGive) {
  for (const int minorVersion : {92, 180, 221}) {
    // At 40 versions to a project, many rows share one project value, so an index entry has to
    // hold a whole list of ids. The small library used above has a single photo and cannot show
    // that.
    const test::OpenLibrary library(sample::generate(
        {.versionCount = 300, .minorVersion = minorVersion, .versionsPerProject = 40, .albumCount = 20}));
    for (QdEntity* table : library->allEntities()) {
      SCOPED_TRACE(fmt::format("{} at {}", table->tableName(), minorVersion));
      if (table->ridIndexEntity()) expectStoredIndexesAgreeWithTheRows(*table);
    }
  }
}

// One where text with its arguments in the order of the placeholders. A "?" takes one value and a
// "#?" takes a whole list as one argument, so {projects} is a single argument that holds two
// uuids.
struct FilterCase {
  const char* table;
  std::string_view where;
  Array args;
};

// Each where text, answered from its table's row-id indexes and then from its loaded models, as SQL answers
// it from the rows.
void expectMemoryFiltersSelectWhatSqlSelects(const test::OpenLibrary& library,
                                             std::span<const FilterCase> cases) {
  // The round without loading has to come first. Both rounds use the same library, and once all
  // models of a table are loaded, its row-id indexes can no longer be tried without them.
  for (const bool isLoaded : {false, true}) {
    for (const auto& [name, where, args] : cases) {
      SCOPED_TRACE(fmt::format("{} where {}{}", name, where, isLoaded ? ", all loaded" : ""));
      QdEntity* table = library->entityForTable(name);
      ASSERT_NE(table, nullptr);
      // A text for which the table has no filter would leave nothing to compare with SQL, so it
      // stops the run instead of passing unnoticed.
      ASSERT_NE(table->entityMemoryFilterForWhere(where), nullptr);
      if (isLoaded) table->modelsWhere({});
      // Both answers must speak of the same ids. A table with a side table is asked for the id
      // column that its indexes return, and the others for the model id.
      const std::string column =
          table->ridIndexEntity() ? table->ridIndexEntity()->returnsIdColumn() : "modelId";
      QdRidList selected;
      // The expected ids come from a plain select on the file, given the same where text and the
      // same arguments, lists included.
      for (auto rows = table->databaseMgr().query(
               fmt::format("select {} from {} where {}", column, name, where), args);
           rows.next();) {
        selected.setRid(rows.ridForColumnIndex(0));
      }
      EXPECT_EQ(table->selectDistinctList_where(column, where, args), selected);
      // Trying the filter on single models needs them loaded, and it needs ids that are model ids.
      // Where the indexes return another id column, the selected list says nothing about
      // model->modelId().
      if (!isLoaded || column != "modelId") continue;
      const auto filter = table->entityMemoryFilterForWhere(where);
      for (const auto& model : table->modelsWhere({})) {
        // Every model is tried, not just the selected ones, so the filter has to refuse what SQL
        // leaves out as well as accept what it takes.
        EXPECT_EQ(filter->model_passesFilterWithArguments(*model, args), selected.isSet(model->modelId()))
            << model->modelId();
      }
    }
  }
}

// A where text that a table has registered is answered from its row-id indexes and loaded models, which must
// select what SQL selects from the rows.
TEST(Schema, TheMemoryFiltersSelectWhatSqlSelects) {
  sample::Library records;
  const std::string trip = records.addProject("Trip").uuid;
  const std::string home = records.addProject("Home").uuid;
  // The records differ on purpose, so that clauses have rows on both sides: a project, an album
  // and a photo are put in the trash while others stay out of it, and single photos are made
  // original or given a stale preview.
  records.folder(home).isInTrash = true;
  const std::string album = records.addAlbum("Trip album", {records.addPhoto("One", trip).id}).uuid;
  records.album(album).isInTrash = true;
  const std::string kept = records.addAlbum("Home album", {records.addPhoto("Two", home).id}, home).uuid;
  records.addFolder("Builtin").isMagic = true;
  records.addPhoto("Three", trip).isInTrash = true;
  records.addPhoto("Four", home).isOriginal = true;
  records.addPhoto("Stale", trip).previewIsUpToDate = false;
  const std::string disk = records.addVolume("Disk");
  // The volume and the missing flag belong to a photo's master, so they are set through masterOf
  // and are seen by the LXMaster cases, not by those of LXVersion.
  records.masterOf(records.addPhoto("Five", home)).volumeUuid = disk;
  records.masterOf(records.addPhoto("Six", trip)).isMissing = true;
  // "Sea" lies below "Places", so of the three keywords added here "parentId is null" takes
  // "Places" and "Sky" and leaves "Sea".
  records.addKeyword("Sea", records.addKeyword("Places").id);
  records.addKeyword("Sky");
  const test::OpenLibrary library(records);
  // Lists, each of them one argument.
  const Value projects = Array{trip, home};
  const Value onDisk = Array{disk};
  const Value inHome = Array{home};
  const Value topLevel = Array{"TopLevelAlbums"};
  const Value trashed = Array{album};
  const Value albums = Array{album, kept};

  // The text of a case has to be one that its table has registered. For Trip with isOriginal=0 and
  // isInTrash=1 only the photo "Three" fits, and of the two projects only "Home" has a name like
  // "%o%".
  const FilterCase cases[] = {
      {"LXVersion", "projectUuid in (#?)", {projects}},
      {"LXVersion", "projectUuid in (#?) and isOriginal=0", {projects}},
      {"LXVersion", "projectUuid in (#?) and isInTrash=0", {projects}},
      {"LXVersion", "projectUuid in (#?) and isOriginal=0 and isInTrash=0", {projects}},
      {"LXVersion", "projectUuid=? and isOriginal=0 and isInTrash=0", {trip}},
      {"LXVersion", "projectUuid=? and isOriginal=0 and isInTrash=1", {trip}},
      {"LXVersion", "isInTrash=0", {}},
      {"LXMaster", "projectUuid in (#?)", {projects}},
      {"LXMaster", "projectUuid=?", {home}},
      {"LXMaster", "(fileVolumeUuid in (#?) or fileIsReference=0) and isInTrash=0 and isMissing=0", {onDisk}},
      {"LXMaster", "fileIsReference=0 and isInTrash=0 and isMissing=0", {}},
      {"LXMaster", "fileVolumeUuid=?", {disk}},
      {"LXFolder", "isInTrash=1", {}},
      {"LXFolder", "name=? and isMagic=1", {"Builtin"}},
      {"LXFolder", "isFavorite=1 and isInTrash=0", {}},
      {"LXFolder", "folderType=2 and isHidden=0 and isMagic=0 and isInTrash=0", {}},
      {"LXFolder", "folderType=2 and isMagic=0 and isInTrash=0", {}},
      {"LXFolder", R"(uuid in (#?) and name like ? escape '\')", {projects, "%o%"}},
      {"LXFolder", "uuid in (#?) and isInTrash=0 and isHidden=0", {projects}},
      {"LXFolder", "isInTrash=0 and isHidden=0", {}},
      {"LXAlbum", "isInTrash=1 and albumSubclass in (2,3)", {}},
      {"LXAlbum", "folderUuid in (#?) and albumSubclass=? and isInTrash=0", {inHome, 3}},
      {"LXAlbum", "folderUuid in (#?) and isInTrash=0", {Value(Array{home, "TopLevelAlbums"})}},
      {"LXAlbum", "albumType=?", {1}},
      {"LXAlbum", "folderUuid in (#?) and isInTrash=0 and isHidden=0", {topLevel}},
      {"LXAlbum", R"(uuid in (#?) and name like ? escape '\')", {trashed, "Trip%"}},
      {"LXAlbum", "folderUuid=? and uuid in (#?)", {"TopLevelAlbums", trashed}},
      {"LXAlbum", "(uuid in (#?)) and isInTrash=0 and isHidden=0", {albums}},
      {"LXKeyword", "parentId is null", {}},
      {"LXKeyword", "name=? and parentId is null", {"Sky"}},
      {"LXVolume", "isOffline=?", {false}},
      {"LXImageProxyState", LXImageProxyStateMemFilterWherePreviewUpToDate, {}},
      {"LXImageProxyState", LXImageProxyStateMemFilterWhereThumbsUpgradeRender, {}},
      {"LXImageProxyState", LXImageProxyStateMemFilterWhereNoPreviewsUpToDate, {}},
      {"LXImageProxyState", LXImageProxyStateMemFilterWhereNoThumbsCurrent, {}},
  };
  expectMemoryFiltersSelectWhatSqlSelects(library, cases);
}

// A stored number beyond the 32 bits of an enum column stops at their limits, as it does for a narrow integer
// column, and so passes no filter that SQL's comparison fails.
TEST(Schema, EnumColumnsFilterNumbersBeyondTheirBitsAsSqlDoes) {
  sample::Library records;
  const std::string trip = records.addProject("Trip").uuid;
  records.addAlbum("Odd", {records.addPhoto("One", trip).id}, trip);
  // Each number is 2 to the power of 32 plus a small one: 4294967297 is 1 more, 4294967298 is 2
  // more and 4294967299 is 3 more. Cut to 32 bits they would turn into 1, 2 and 3. The row-id
  // tables are dropped along with the update, so that no entry made for the earlier numbers can
  // answer a filter.
  const test::OpenLibrary library(records,
                                  "update LXAlbum set albumType = 4294967297, albumSubclass = 4294967299 "
                                  "where name = 'Odd';"
                                  "update LXFolder set folderType = 4294967298 where name = 'Trip';"
                                  "drop table LXAlbum_RidIndexes; drop table LXFolder_RidIndexes");
  // These cases ask for exactly the numbers that a cut to 32 bits would give, so a model that
  // wrapped would pass here while SQL, which compares all 64 bits, leaves its row out.
  const FilterCase cases[] = {
      {"LXAlbum", "albumType=?", {1}},
      {"LXAlbum", "folderUuid in (#?) and albumSubclass=? and isInTrash=0", {Value(Array{trip}), 3}},
      {"LXFolder", "folderType=2 and isMagic=0 and isInTrash=0", {}},
  };
  expectMemoryFiltersSelectWhatSqlSelects(library, cases);
}

}  // namespace
}  // namespace ombrel::CV2012
