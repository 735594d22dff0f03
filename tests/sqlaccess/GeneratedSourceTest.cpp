/*
 * Runs the model and database classes from Entities and Models against real SQLite files in a
 * temporary folder. A test either fills the file through write(), which uses a connection of its
 * own, or lets open() create it, and then works through static model methods that take no database
 * argument. A second open() closes the current database and puts a new object on the same path, so
 * what is read afterwards had to reach the file.
 */
#include <memory>
#include <string>

#include <gmock/gmock.h>

#include "Entities/ArchiveDatabase.h"
#include "Entities/GaugeEntity.h"
#include "Entities/StudioDatabase.h"
#include "Models/Box.h"
#include "Models/Date.h"
#include "Models/Gauge.h"
#include "Models/LXShot.h"
#include "generator/Schemas.h"
#include "platform/Exception.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "support/Environment.h"
#include "support/StatementCounter.h"
#include "support/TempDir.h"

namespace ombrel::generated {
namespace {

using testing::ElementsAre;

// Satisfied only when the call compiles, so a setter that appears on Box or vanishes from Date
// stops the build. Inside this namespace Date is the model; the point in time has to be written
// ombrel::Date.
template <class Model>
concept HasLabelSetter = requires(Model& model) { model.setLabel("x"); };
static_assert(HasLabelSetter<Date> && !HasLabelSetter<Box>);
static_assert(std::derived_from<LXShot, QdUuidModel> && !std::derived_from<Box, QdUuidModel>);

class GeneratedSource : public testing::Test {
 protected:
  void TearDown() override {
    if (db) db->closeDatabase();
  }

  void write(const char* script) const {
    QdKDatabaseManager writer(path);
    ASSERT_TRUE(writer.openAsReadOnly(false) && writer.execute(script));
  }

  template <class Database>
  void open(std::uint32_t options = 0) {
    if (db) db->closeDatabase();
    const auto opened = std::make_shared<Database>(path);
    // Stored before the assertion, so that TearDown also closes a database that failed to open.
    db = opened;
    ASSERT_TRUE(opened->openDatabaseWithOptions(options));
    file = opened->databaseManager();
  }

  const test::TempDir folder;
  const std::string path = folder / "Any.db";
  std::shared_ptr<QdDatabase> db;
  std::shared_ptr<QdKDatabaseManager> file;
};

TEST_F(GeneratedSource, LoadsARow) {
  write(test::kStudioScript);
  open<StudioDatabase>(StudioDatabase::kOpenReadOnly);
  EXPECT_TRUE(file->readOnly());

  const auto shot = LXShot::anyModelWhere("name=?", {"dawn"});
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->modelId(), 7U);
  EXPECT_EQ(shot->uuid(), "u7");
  EXPECT_EQ(shot->name(), "dawn");
  EXPECT_EQ(shot->descriptionColumn(), "over the bay");
  // 2 to the power of 40 does not fit in 32 bits, so a narrower read of the column would show.
  EXPECT_EQ(shot->classColumn(), std::int64_t{1} << 40);
  EXPECT_EQ(shot->weight(), 2.5);
  EXPECT_EQ(shot->preview(), Bytes({1, 2}));
  EXPECT_EQ(shot->creationDate(), ombrel::Date(10));
  EXPECT_EQ(shot->lastModifiedDate(), ombrel::Date(20));
}

TEST_F(GeneratedSource, CreatesItsSchemaAndStoresModels) {
  open<StudioDatabase>();
  // SQLite lists the automatic indexes of unique constraints here too, so the exact match also
  // proves that there are none.
  EXPECT_THAT(file->arrayOfStringsForQuery("select name from sqlite_master where type='index' order by name"),
              ElementsAre("LXShot_name_index", "LXShot_uuid_class_index"));
  const ombrel::Date start = ombrel::Date::now();
  auto shot = LXShot::initWithUuid_inDatabase("new", db.get());
  shot->setName("noon");
  shot->persist();
  // No persist() follows: the setter alone has to bring the 4 to the file once the model has its
  // row.
  shot->setWeight(4);
  {
    const test::StatementCounter statements(file);
    shot->setName("noon");
    EXPECT_EQ(statements.count(), 0U);
  }
  EXPECT_THROW(db->entityForTable("Date")->persistModel(*shot), Exception);

  open<StudioDatabase>();
  shot = LXShot::anyModelWhere("uuid='new'");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->name(), "noon");
  EXPECT_EQ(shot->weight(), 4);
  EXPECT_GE(shot->createDate(), start);
}

TEST_F(GeneratedSource, ATableWithoutModelIdGoesByRowId) {
  write(test::kStudioScript);
  open<StudioDatabase>();
  // Without an id the row gets SQLite's next rowid, one above the largest: 9 is taken, so 10.
  const auto third = Date::initWithModelId(std::nullopt);
  third->setLabel("third");
  third->persist();

  open<StudioDatabase>();
  std::vector<std::string> rows;
  for (const auto& date : Date::arrayOfModelsWhere({})) {
    rows.push_back(std::to_string(date->id().value_or(0)) + date->label().value_or(""));
  }
  EXPECT_THAT(rows, ElementsAre("4first", "9second", "10third"));
}

TEST_F(GeneratedSource, ReadOnlySourceLeavesItsFileAlone) {
  // No file exists yet, and opening must fail instead of creating one.
  EXPECT_FALSE(std::make_shared<ArchiveDatabase>(path)->openDatabaseWithOptions(0));
  write(test::kArchiveScript);
  const auto before = test::contentsOfTree(folder.path());
  open<ArchiveDatabase>();
  const auto box = Box::anyModelWhere({});
  ASSERT_TRUE(box);
  EXPECT_EQ(box->label(), "attic");
  db->closeDatabase();
  EXPECT_EQ(test::contentsOfTree(folder.path()), before);
}

TEST_F(GeneratedSource, LazyColumnsAreStoredAndReadOnce) {
  open<StudioDatabase>();
  auto& table = db->addTable<GaugeEntity>("Gauge", file);
  ASSERT_TRUE(table.createTableIfMissing());
  auto gauge = Gauge::initWithModelId_forEntity(1, &table);
  gauge->setCount(3);
  gauge->setIsOn(true);
  gauge->setLevel(0.5);
  gauge->setReadAt(60);
  gauge->persist();

  // A model still in the cache could answer from memory, and the count below would prove nothing.
  table.uncacheAllModels();
  gauge = table.modelForId(1);
  ASSERT_TRUE(gauge);
  const test::StatementCounter statements(file);
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(gauge->note(), std::nullopt);
    EXPECT_EQ(gauge->count(), 3);
    EXPECT_TRUE(gauge->isOn());
    EXPECT_EQ(gauge->level(), 0.5);
    EXPECT_EQ(gauge->readAt(), 60);
    // The count runs on over both passes: the first takes four statements for five getters, the
    // second adds none, not even for the null note.
    EXPECT_EQ(statements.count(), 4U);
  }
}

}  // namespace
}  // namespace ombrel::generated
