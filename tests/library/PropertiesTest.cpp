/*
 * Exercises the rules by which photo properties are keyed, typed, converted and stored. The first
 * tests call static and registry functions without a library: number precision, key paths, stored
 * forms. The next ones query a sample library that is open for reading, including how unfinished
 * upgrades are reported. The last ones create real tables through a writable connection, since
 * replacing, copying and batch upgrading need rows that change. Upgrade state runs through both
 * halves: an entry in the "upgrade" area of LXAdminData marks work still to do, and its absence
 * means done.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "MorainDatabase/Properties/LXPropertyMgr.h"
#include "MorainDatabase/Properties/LXSearchableProperty.h"
#include "MorainDatabase/Tables/Search/LXPropertySetEntity.h"
#include "MorainDatabase/Tables/Search/LXSearchPropertyEntity.h"
#include "MorainDatabase/Tables/Search/LXUniqueStringEntity.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using Searchable = LXSearchableProperty;
using Type = PropertyType;
using ValueType = PropertyValueType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;
using testing::Pointee;

// Numbers go up to the next step of the given precision, towards positive infinity: 2.341 becomes
// 2.35, but -2.349 becomes -2.34. Texts lose the digits beyond the precision instead, so "2.349"
// gives 2.34.
TEST(PropertyKeys, FixedPrecisionRoundsNumbersUpAndCutsTexts) {
  // 1.1 and 0.07 guard against binary noise: 0.07 times 100 is 7.000000000000001 as a double, and
  // a plain ceiling would turn it into 0.08. A text counts up to where it stops being a number, so
  // "1.5.9" gives 1.5 and "12 mm" gives 12. Dates and null have no number at all.
  const std::tuple<Value, std::uint64_t, std::optional<double>> cases[] = {
      {2.341, 2, 2.35},
      {-2.349, 2, -2.34},
      {1.1, 2, 1.1},
      {0.07, 2, 0.07},
      {9.999, 2, 10},
      {1e-300, 2, 0.01},
      {-0.001, 2, 0},
      {1e300, 8, 1e300},
      {42, 2, 42},
      {1.0 / 250, 8, 0.004},
      {1.0 / 3, 8, 0.33333334},
      {"2.349", 2, 2.34},
      {"1.5.9", 2, 1.5},
      {"-.567", 2, -0.56},
      {"12 mm", 2, 12},
      {Date(1), 2, std::nullopt},
      {nullptr, 2, std::nullopt},
  };
  for (const auto& [value, precision, expected] : cases) {
    EXPECT_EQ(LXPropertyMgr::fixedPrecisionNumberForNumber_precision(value, precision), expected)
        << value.description();
  }
  // A text without a leading number gives NaN, not an empty optional. NaN equals nothing, itself
  // included, so this case cannot sit in the table above.
  EXPECT_TRUE(std::isnan(*LXPropertyMgr::fixedPrecisionNumberForNumber_precision("wide", 2)));
}

// The first part of a path picks the area and the last part is the key, so "customInfo.a.b" yields
// "b". A path without a key, or with an area that is not known, yields nothing.
TEST(PropertyKeys, AKeyPathHasAKeyATypeAndAValueType) {
  struct Case {
    const char* keyPath;
    std::optional<Searchable::KeyAndType> keyAndType;
    // The shared registry and the static catalogue can answer differently for one path, so each
    // has its own expected value. For an unknown area the registry says kNone, while the catalogue
    // falls back to kText.
    ValueType inRegistry;
    ValueType inCatalogue;
  };
  using enum PropertyValueType;
  const Case cases[] = {
      {"exifProperties.FocalLength", {{"FocalLength", Type::kExif}}, kDecimal2, kDecimal2},
      {"exifProperties.ImageDate", {{"ImageDate", Type::kExif}}, kDate, kDate},
      {"exifProperties.make", {{"make", Type::kExif}}, kNone, kNone},
      {"exifProperties", std::nullopt, kNone, kNone},
      {"customInfo.a.b", {{"b", Type::kCustom}}, kText, kText},
      {"statistics.viewed", {{"viewed", Type::kStatistics}}, kNumber, kNumber},
      {"basicProperties.AlbumModelId", {{"AlbumModelId", Type::kBasic}}, kNumber, kNumber},
      {"basicProperties.FileName", {{"FileName", Type::kBasic}}, kNone, kNone},
      {"allBadges.x", {{"x", Type::kBadges}}, kNone, kBadges},
      {"tags.x", {{"x", Type::kTags}}, kNone, kTags},
      {"somethingElse.x", std::nullopt, kNone, kText},
      {"", std::nullopt, kNone, kText},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.keyPath);
    EXPECT_EQ(Searchable::convertKeyPath_toKeyAndType(each.keyPath), each.keyAndType);
    EXPECT_EQ(LXPropertyMgr::sharedInstance().valueTypeForKeyPath(each.keyPath), each.inRegistry);
    EXPECT_EQ(Searchable::propertyValueTypeForKeyPath(each.keyPath), each.inCatalogue);
  }
  // Whole areas hold texts, however deep the key.
  for (const char* keyPath : {"iptcProperties.Caption/Abstract", "adjustmentProperties.crop.angle",
                              "placesProperties.City", "basicProperties.AlbumName"}) {
    EXPECT_EQ(LXPropertyMgr::sharedInstance().valueTypeForKeyPath(keyPath), kText) << keyPath;
  }
  // Path building is not the mirror image of path parsing: "allBadges.x" is read as kBadges, yet
  // that type is written as "badges.x". Types without an area name and empty keys give no path.
  EXPECT_EQ(Searchable::keyPathForKey_propertyType("x", Type::kBadges), "badges.x");
  EXPECT_EQ(Searchable::keyPathForKey_propertyType("x", Type{12}), std::nullopt);
  EXPECT_EQ(Searchable::keyPathForKey_propertyType("x", Type{1}), std::nullopt);
  EXPECT_EQ(Searchable::keyPathForKey_propertyType("", Type::kExif), std::nullopt);
  EXPECT_EQ(Searchable::stringFromPropertyType(Type::kBadges), "badges") << "not allBadges";
  // Asked by key and type, the catalogue says kNone for a tag, although the path "tags.x" gives
  // kTags above. The two lookups cannot replace each other.
  EXPECT_EQ(Searchable::propertyValueTypeFromKey_propertyType("x", Type::kTags), kNone);
  EXPECT_TRUE(Searchable::isBasicPropertyKey("Label"));
  EXPECT_FALSE(Searchable::isBasicPropertyKey("ColorLabel"));
  EXPECT_EQ(Searchable::propertyValueTypeFromKey_propertyType("Latitude", Type::kExif), kDecimal8);
  EXPECT_EQ(Searchable::propertyValueTypeFromKey_propertyType("City", Type::kPlaces), kNone);
}

TEST(PropertyKeys, ValuesTakeTheirStoredForms) {
  // Texts are stored in decomposed Unicode form: the single character é becomes e followed by a
  // combining accent. Equal looking texts then compare equal byte by byte.
  EXPECT_EQ(Searchable::stringPropertyForValue_withValueType("Caf\u00e9", ValueType::kText), "Cafe\u0301");
  EXPECT_EQ(Searchable::stringPropertyForValue_withValueType(42, ValueType::kText), "42");
  // A value has a text form only under a text type; a number under kNumber goes through the number
  // conversion instead.
  EXPECT_EQ(Searchable::stringPropertyForValue_withValueType(42, ValueType::kNumber), std::nullopt);
  EXPECT_EQ(Searchable::numberPropertyForValue_withValueType(2.8284, ValueType::kDecimal3), 2.829);
  // Number types do not parse texts: "2.8" yields an empty value, whereas the number 2.8284 is
  // rounded up to 2.829. Under kDate the text gives 0 rather than an empty value.
  EXPECT_EQ(Searchable::numberPropertyForValue_withValueType("2.8", ValueType::kDecimal3), Value());
  EXPECT_EQ(Searchable::numberPropertyForValue_withValueType("any", ValueType::kDate), 0);
  EXPECT_EQ(Searchable::numberPropertyForValue_withValueType("2", ValueType::kNumber), Value());
  EXPECT_EQ(Searchable::numberPropertyForValue_withValueType(2.5, ValueType::kNumber), 2.5);
  EXPECT_EQ(LXPropertyMgr::convertKeyToNewIPTCKey("Sublocation"), "SubLocation");
  EXPECT_EQ(LXPropertyMgr::convertKeyToNewIPTCKey("Headline"), "Headline");
  // Keys come out in sorted order, not in the order given here, and each pair ends with a space.
  // An empty array still leaves its key, with nothing after the colon.
  EXPECT_EQ(LXPropertyMgr::sharedInstance().stringValueForPropertyDictionary(
                {{"Model", "X"}, {"Flash", 16}, {"Z", Array{}}}),
            "Flash: 16 Model: X Z: ");
}

// ---- The tables of a read-only library

TEST(PropertyTables, AnswerCustomKeysStatisticsAndChanges) {
  sample::Library records;
  records.addPhoto("One").custom = {{"Client", "ACME"}, {"Job", "7"}};
  records.addPhoto("Two").custom = {{"Client", "Other"}};
  records.addRow("LXStatistic", {{"versionId", 2}, {"propertyKey", "viewed"}, {"numberProperty", 9}});
  const test::OpenLibrary library(records);

  // The update must leave no trace in this library: neither the text "New" nor the key "Fresh" may
  // turn up in the queries that follow.
  Searchable::updateSearchableProperty_inDatabase_forKey_type_versionId("New", library.get(), "Fresh",
                                                                        Type::kCustom, 1);
  EXPECT_EQ(library->uniqueStringEntity()->stringIdForString("New"), std::nullopt);
  EXPECT_THAT(Searchable::allCustomPropertyKeysForDatabase(library.get()), ElementsAre("Client", "Job"));
  EXPECT_TRUE(library->propertySetEntity()->propertyExistsForProperty_propertyArea_propertyName(
      "Client", {}, "customInfo"));
  EXPECT_EQ(Searchable::countOfVersionsUsingCustomProperty_inDatabase("Client", library.get()), 2U);
  EXPECT_EQ(library->statisticEntity()->statisticForKey_versionId("viewed", 2), 9U);
  // Version 1 has no "viewed" row, and a statistic without a row counts as 0.
  EXPECT_EQ(library->statisticEntity()->statisticForKey_versionId("viewed", 1), 0U);

  // The lookups decide what the result holds. The condition matches the rows of both versions, but
  // version 2 has no entry in uuids and drops out. The text "7" has no entry in texts, so Job
  // stays in the result with a null value.
  const ValueMap<Value> uuids = {{1, "first"}};
  const ValueMap<Value> texts = {{*library->uniqueStringEntity()->stringIdForString("ACME"), "ACME"}};
  EXPECT_THAT(library->otherPropertyEntity()
                  ->propertyChangesByKeyByVersionForDataColumn_versionIdLookup_dataLookup_where(
                      "stringId", &uuids, &texts, "versionId>?", {0}),
              ElementsAre(Pair("first", Dictionary{{"Client", "ACME"}, {"Job", nullptr}})));
}

// Search-string ids and the property index of LXOtherProperty are left to do; the character index is done.
sample::Library withUnfinishedUpgrades() {
  sample::Library records;
  records.addAdminValue("upgrade", "searchStringId", sample::encodedIdSet({1, 2, 3}));
  records.addAdminValue("upgrade", "LXOtherProperty", "1");
  return records;
}

// Shared by two tests, so that the same four answers hold after an attempted upgrade and after a
// failed read. The two true answers belong to upgrades without an entry in LXAdminData.
void expectTheUnfinishedUpgrades(const test::OpenLibrary& library) {
  EXPECT_FALSE(library->uniqueStringEntity()->doneWithSearchStringIdUpgrade());
  EXPECT_TRUE(library->uniqueStringEntity()->doneWithStringIndexingUpgrade());
  EXPECT_FALSE(library->otherPropertyEntity()->doneWithPropertyRidIndexUpgrade());
  EXPECT_TRUE(library->iptcPropertyEntity()->doneWithPropertyRidIndexUpgrade());
}

TEST(PropertyTables, UnfinishedUpgradesShowAndStayUnfinished) {
  const test::OpenLibrary library(withUnfinishedUpgrades());
  const test::CapturedLog log;

  // False tells the caller to stop calling, not that the upgrade is complete: the pending entry
  // still stands afterwards, and the log names its three ids.
  EXPECT_FALSE(library->uniqueStringEntity()->processSomeSearchStringIdUpgrades());
  expectTheUnfinishedUpgrades(library);
  EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("need to upgrade 3 stringIds")));
}

TEST(PropertyTables, AnUpgradeEntryThatCannotBeReadCountsAsUnfinishedUntilItIsRead) {
  const test::OpenLibrary library(withUnfinishedUpgrades());
  LXUniqueStringEntity& strings = *library->uniqueStringEntity();
  // Renaming the column makes reads of the upgrade entries fail while the library stays open. With
  // "" and "Lost" the statement renames propertyName to propertyNameLost.
  const auto renameColumns = [&](std::string_view from, std::string_view to) {
    library.execute(
        "Library.cvdb",
        fmt::format("alter table LXAdminData rename column propertyName{0} to propertyName{1}", from, to));
  };

  renameColumns("", "Lost");
  EXPECT_FALSE(strings.doneWithSearchStringIdUpgrade());
  EXPECT_FALSE(strings.doneWithStringIndexingUpgrade());
  // LXIptcProperty has no pending entry, yet it counts as unfinished here because that cannot be
  // established. Taking a failed read for an absent entry would skip upgrades.
  EXPECT_FALSE(library->iptcPropertyEntity()->doneWithPropertyRidIndexUpgrade());
  renameColumns("Lost", "");
  // The right answers return without reopening the library, so the outcome of a failed read must
  // not be remembered.
  expectTheUnfinishedUpgrades(library);
}

// ---- The same tables on a connection that may write

class WritablePropertyTables : public testing::Test {
 protected:
  WritablePropertyTables() {
    _connection->openAsReadOnly(false);
    // SQLite then does not wait for the disk after each write, which is acceptable for a database
    // in a temporary folder.
    _connection->execute("pragma synchronous=off");
    _database->setSchemaMinorVersion(kCurrentSchemaMinorVersion);
    _database->addDatabaseManager_forName(_connection, kPropertiesFileName);
  }

  // Registers a table on the writable connection, creates it and runs its open hook, so that a
  // test can use the returned reference at once. The database owns the table.
  template <class Table>
  Table& add(std::string_view name) {
    Table& table = _database->addTable<Table>(name, _connection);
    EXPECT_TRUE(table.createTableIfMissing());
    table.didOpenDatabase();
    return table;
  }

  std::vector<std::string> rows(const char* sql) { return _connection->arrayOfStringsForQuery(sql); }

  // Declaration order matters: the connection and the database take their paths from the folder,
  // and members are destroyed in reverse, so the folder outlives both.
  test::TempDir _folder;
  std::shared_ptr<QdKDatabaseManager> _connection =
      std::make_shared<QdKDatabaseManager>(_folder / "Properties.cvdb");
  std::shared_ptr<QdDatabase> _database = std::make_shared<QdDatabase>(_folder.path());
};

TEST_F(WritablePropertyTables, ReplaceCopyAndDeleteRowsByOwnerKeyAndType) {
  add<QdAdminDataEntity>("LXAdminData");
  auto& other = add<LXOtherPropertyEntity>("LXOtherProperty");
  // Each key maps to a pair of stringId and searchStringId. Version 1 starts with a = 1, 2 and b =
  // 3, 3, and the next call replaces the pair of a with 4, 5.
  other.updateStringProperties_forVersionId_propertyType({{"a", {1, 2}}, {"b", {3, 3}}}, 1, Type::kCustom);
  other.updatePropertyForVersionId_propertyKey_propertyType_stringId_searchStringId(1, "a", Type::kCustom, 4,
                                                                                    5);
  // The type is part of a row's identity: this basic "a" lives beside the custom "a" and survives
  // when the custom one is removed below.
  other.updatePropertyForVersionId_propertyKey_propertyType_numberProperty(1, "a", Type::kBasic, 1.5);
  other.duplicatePropertiesForVersionId_toVersionId_withModDate(1, 2, std::nullopt);
  other.removePropertyForVersionId_propertyKey_propertyType(1, "a", Type::kCustom);
  // Each line reads version, key, type, then the search id or else the number. Version 2 holds the
  // copied custom rows, with a at its replaced value 5, but no copy of the basic row. Removing a
  // from version 1 after copying leaves the copy alone.
  EXPECT_THAT(
      rows("select versionId||propertyKey||propertyType||'='||coalesce(searchStringId, numberProperty) "
           "from LXOtherProperty order by 1"),
      ElementsAre("1a5=1.5", "1b7=3", "2a7=5", "2b7=3"));
  // The two remaining rows with key "a" belong to versions 1 and 2, so the members 2 and 5 are not
  // version ids.
  EXPECT_THAT(other.ridIndexListForIndexName_value("propertyKey", "a"), Pointee(QdRidList{2, 5}));

  // Face properties go through the same calls, but their owner column is faceNameId instead of
  // versionId.
  auto& faces = add<LXFacePropertyEntity>("LXFaceProperty");
  faces.updateStringProperties_forVersionId_propertyType({{"a", {1, 2}}}, 8, Type::kFaces);
  faces.updatePropertyForVersionId_propertyKey_propertyType_numberProperty(8, "n", Type::kFaces, 1);
  faces.duplicatePropertiesForVersionId_toVersionId_withModDate(8, 9, Date(0));
  EXPECT_THAT(rows("select faceNameId||propertyKey||stringId from LXFaceProperty order by 1"),
              ElementsAre("8a1", "9a1"));
  EXPECT_EQ(_connection->sqlErrorCount(), 0U);
}

TEST_F(WritablePropertyTables, TheSearchStringUpgradeRunsInBatchesToItsEnd) {
  constexpr Rid kTextCount = 450;
  auto& adminData = add<QdAdminDataEntity>("LXAdminData");
  auto& strings = add<LXUniqueStringEntity>("LXUniqueString");
  auto& iptc = add<LXIptcPropertyEntity>("LXIptcProperty");
  add<LXExifStringPropertyEntity>("LXExifStringProperty");
  add<LXOtherPropertyEntity>("LXOtherProperty");
  QdRidList pending;
  for (Rid version = 1; version <= kTextCount; ++version) {
    const Rid id = strings.addStringProperty("Title " + std::to_string(version)).value();
    // The search id starts out equal to the id of the original text, which is the state the
    // upgrade has to change.
    iptc.updatePropertyForVersionId_propertyKey_propertyType_stringId_searchStringId(version, "Title",
                                                                                     Type::kIptc, id, id);
    pending.setRid(id);
  }
  // The entry is written after the tables were opened, so the upgrade has to find it when it runs.
  adminData.updateBlobProperty_propertyArea_propertyName(pending.encodeAsData(), "upgrade", "searchStringId");

  // True asks for another call. The 450 ids outlast two batches, and the third call finishes them
  // and removes the entry, which is what turns the upgrade to done.
  EXPECT_TRUE(strings.processSomeSearchStringIdUpgrades());
  EXPECT_TRUE(strings.processSomeSearchStringIdUpgrades());
  EXPECT_FALSE(strings.processSomeSearchStringIdUpgrades());
  EXPECT_TRUE(strings.doneWithSearchStringIdUpgrade());
  EXPECT_FALSE(adminData.propertyExistsForArea_propertyName("upgrade", "searchStringId"));
  // Counts the rows whose search id now leads to the lower-case text of their own version, such as
  // "title 7" for version 7. A row linked to another version's text would lower the count.
  EXPECT_THAT(rows("select count(*) from LXIptcProperty join LXUniqueString s on s.modelId=searchStringId "
                   "where stringProperty='title '||versionId"),
              ElementsAre(std::to_string(kTextCount)));
}

}  // namespace
}  // namespace ombrel::CV2012
