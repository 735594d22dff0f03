/*
 * Follows a schema from its database file to the C++ sources written for it: deriving names,
 * normalizing SQL, reading tables into entities and writing the files. The fixture keeps the
 * database and the generated tree in two temporary folders, so a listing of the output holds
 * nothing but what was generated or planted there. Tests of the whole run call write() to make the
 * database and then generate().
 */
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>

#include "platform/files/Files.h"
#include "platform/text/Strings.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/generator/Names.h"
#include "sqlaccess/generator/SourceGenerator.h"
#include "sqlaccess/table/QdEntity.h"
#include "support/Environment.h"
#include "support/TempDir.h"

namespace ombrel::QORA_CORVEL_2012::generator {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Key;
using testing::Not;

class Generator : public testing::Test {
 protected:
  void write(const std::string& script) const {
    QdKDatabaseManager file(path);
    // Waiting for the disk is switched off, as the file need not survive a crash.
    ASSERT_TRUE(file.openAsReadOnly(false) && file.execute("pragma synchronous=off;" + script));
  }
  bool generate() const { return SourceGenerator(output.path()).createEntitiesForDatabaseFile(path); }
  // A file that cannot be read gives an empty text, not a failure of its own.
  static std::string textOf(const std::string& file) {
    return std::string(charactersOf(files::read(file).value_or(Bytes())));
  }

  const test::TempDir input;
  const test::TempDir output;
  const std::string path = input / "Library.db";
};

TEST_F(Generator, DerivesNames) {
  // A two-letter capital prefix goes and the next letter is lowered: LXFoo, Foo, foo. LX alone
  // would leave nothing, so it keeps its letters and becomes lX.
  EXPECT_EQ(instanceNameForName("LXFoo"), "foo");
  EXPECT_EQ(instanceNameForName("TVA"), "a");
  EXPECT_EQ(instanceNameForName("LX"), "lX");
  EXPECT_EQ(classNameForName(""), "");
  EXPECT_EQ(fieldKeyForFieldName("LXVersion", "name"), "LXVersionName");
  // modDate has one key shared by all classes, without the class name in front.
  EXPECT_EQ(fieldKeyForFieldName("LXVersion", "modDate"), "QdModDate");
  EXPECT_EQ(databaseClassNameForFile("LXLibrary.db"), "LibraryDatabase");
}

TEST_F(Generator, NormalizesSql) {
  EXPECT_EQ(normalizeSql(" a\t\tb /* x\n */ c -- y\nd\r\ne "), "a b c d e");
  // The slash right after the opening star does not close the comment; as no end follows, the text
  // stays as it is.
  EXPECT_EQ(normalizeSql("a /*/ b"), "a /*/ b");
  EXPECT_EQ(normalizeSql(" \t\n"), "");
}

TEST_F(Generator, ReadsTablesColumnsAndIndexes) {
  // The default value holds a comma and an open parenthesis, and weight is parted from its type by
  // a line break, so splitting the text at such characters would yield wrong columns.
  write(R"(CREATE TABLE thing (id INTEGER PRIMARY KEY autoincrement, name text default 'a, b (c', weight
float, flags, taken timestamp, unique (name, weight, flags));
           create index one on thing(WEIGHT);
           create unique index two on thing(name, flags);
           create index three on thing(taken, id) where id in (1, 2);
           create index four on thing(lower(name), id);
           create table Tag (label text primary key);
           create view Things as select * from thing;)");
  const Entities entities = entitiesFromDatabaseFile(path);
  ASSERT_THAT(entities, ElementsAre(Key("Tag"), Key("Thing")));
  EXPECT_EQ(entities.at("Tag")->typeForField("label"), kVarcharPrimaryKey);

  const QdEntity& thing = *entities.at("Thing");
  std::vector<std::tuple<std::string, FieldType, bool>> columns;
  for (const QdFieldDef* field : thing.fieldDefs()) {
    columns.emplace_back(field->fieldName(), field->fieldType(), field->isIndexed());
  }
  // Only weight counts as indexed, through index one, which spells it in capitals. Columns found
  // only in indexes over several columns do not, and flags, which has no type, is read as varchar.
  EXPECT_EQ(columns, (decltype(columns){{"id", kIntegerPrimaryKey, false},
                                        {"name", kVarchar, false},
                                        {"weight", kDecimal, true},
                                        {"flags", kVarchar, false},
                                        {"taken", kTimestamp, false}}));
  // The unique constraint inside the table is not listed, only the index made by its own
  // statement. Below, the partial index appears without its condition, and the one over an
  // expression is left out.
  EXPECT_THAT(thing.uniqueMultiColumnIndexes(), ElementsAre(ElementsAre("name", "flags")));
  EXPECT_THAT(thing.multiColumnIndexes(), ElementsAre(ElementsAre("taken", "id")));
}

TEST_F(Generator, AFileThatDoesNotOpenGivesNoFiles) {
  EXPECT_FALSE(generate());
  EXPECT_THAT(files::namesInDirectory(output.path()), IsEmpty());
  EXPECT_FALSE(files::exists(path));
}

TEST_F(Generator, NamesThatAreNoIdentifiersReachNoPathAndNoSource) {
  // Used as a file name, the first table would lead out of its folder; the odd column names would
  // put foreign text into the source.
  write(R"(create table "../Evil" (a); create table Good (a, "x;evil();" text, [b, evil c]))");
  ASSERT_TRUE(generate());
  EXPECT_THAT(files::namesInDirectory(output.path()), ElementsAre("Entities", "Models"));
  EXPECT_THAT(files::namesInDirectory(output / "Models"), ElementsAre("Good.cpp", "Good.h"));
  for (const auto& [name, text] : test::contentsOfTree(output.path())) {
    EXPECT_THAT(strings::lowercased(text), Not(HasSubstr("evil"))) << name;
  }
}

TEST_F(Generator, ReplacesEarlierFilesAndFollowsNoLink) {
  write("create table Good (a)");
  const test::TempDir elsewhere;
  const std::string victim = elsewhere.write("victim", "precious");
  const auto before = test::contentsOfTree(elsewhere.path());
  // If the old file were overwritten without being shortened, its tail of @ could remain.
  output.write("Entities/GoodEntity.h", std::string(9000, '@'));
  // Both links lead to the victim, so writing through either would change it; the files have to be
  // replaced instead.
  std::filesystem::create_symlink(victim, output / "Entities/GoodEntity.cpp");
  std::filesystem::create_hard_link(victim, output / "Entities/LibraryDatabase.h");
  std::filesystem::create_directory_symlink(elsewhere.path(), output / "Models");

  // The linked Models folder makes the run fail as a whole, yet the entity files have been written
  // by then.
  EXPECT_FALSE(generate());
  EXPECT_EQ(test::contentsOfTree(elsewhere.path()), before);
  EXPECT_THAT(textOf(output / "Entities/GoodEntity.h"), Not(HasSubstr("@")));
  EXPECT_THAT(textOf(output / "Entities/GoodEntity.cpp"), HasSubstr("// Define our schema"));
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012::generator
