/*
 * Tests a photo table through its column list, queries, memory filters, id indexes and row copies,
 * and then a relationship cache that needs no file. The table tests expect four rows: 1 dawn and 2
 * noon in album trip, rated 5 and 3; 3 dusk in home, rated 3 and without a date; 4 without name,
 * album or rating. Breaking the table makes its SQL fail, which shows whether an answer came from
 * memory. A ReadWatch tells whether the reads made during its life were complete, since a failed
 * read and an empty one both return no rows.
 */
#include "PhotoFixture.h"
#include "sqlaccess/containers/ids/QdKeyList.h"
#include "sqlaccess/table/QdRelationshipCache.h"

namespace ombrel::QORA_CORVEL_2012::photos {
namespace {

using namespace testing;
using TableTest = PhotoFixture;

TEST_F(TableTest, OneColumnListGivesTheSchemaAndTheLoader) {
  EXPECT_EQ(file->stringForQuery("select sql from sqlite_master where name='Photo'"),
            "CREATE TABLE Photo (modelId integer primary key, uuid varchar, name varchar, rating integer, "
            "preview blob, album varchar, isHidden integer, modDate timestamp)");
  EXPECT_THAT(
      file->setOfStringsForQuery("select name from sqlite_master where type='index' and tbl_name='Photo'"),
      ElementsAre("Photo_album_name_index", "Photo_uuid_index"));

  const auto dawn = table->modelForId(1);
  const auto noon = table->modelForId(2);
  const auto blank = table->modelForId(4);
  EXPECT_EQ(noon->name(), "noon");
  EXPECT_EQ(noon->rating(), 3);
  EXPECT_TRUE(noon->isHidden());
  EXPECT_EQ(noon->modDate(), Date(20));
  // Equal album texts share one buffer, so the addresses are compared and not just the letters.
  EXPECT_EQ(dawn->album()->view().data(), noon->album()->view().data());
  EXPECT_EQ(dawn->dataValueForField("preview"), Bytes({1, 2}));
  EXPECT_FALSE(blank->name() || blank->album() || blank->rating() != 0);
}

// The file is opened as one version too old for the rating column. The getter then gives -1, and
// the columns behind it, album and modDate, must still be read from their own places.
TEST_F(TableTest, AGatedColumnShiftsNoOther) {
  run("alter table Photo drop column rating");
  open(Access::kReadOnly, kRatingSince - 1);
  const auto noon = table->modelForId(2);
  ASSERT_TRUE(noon);
  EXPECT_EQ(noon->rating(), -1);
  EXPECT_EQ(noon->album(), "trip");
  EXPECT_EQ(noon->modDate(), Date(20));
}

// The index entity has to be set before a column asks for an id index: "early" asks too soon and
// gets none. "real" asks in time, but a decimal column cannot have one, so "date" alone is
// indexed.
TEST_F(TableTest, DeclaringNormalizesNamesAndIndexesOnlyWhatItCan) {
  QdEntity other("Other", file, db.get());
  other.addField_withType("MODELID", kIntegerPrimaryKey);
  other.addField_withType_options("early", kVarchar, kRidIndex);
  other.setRidIndexEntity(table->ridIndexEntity());
  other.addColumns({column("real", kDecimal).ridIndexed(), column("date", kTimestamp).nullOnlyRidIndexed()});

  EXPECT_EQ(other.allFieldsList(), "modelId,early,real,date");
  EXPECT_TRUE(other.fieldDefForField("max(modelId)"));
  ASSERT_THAT(other.ridIndexes(), ElementsAre(Key("date")));
  EXPECT_TRUE(other.ridIndexes().at("date")->isNullOnlyIndex());
  EXPECT_EQ(other.ridIndexForFieldName("date"), nullptr);  // until it is loaded
}

// Noon and dusk are both rated 3, so a unique index on rating cannot be built. The creation
// reports failure even though the table itself is there.
TEST_F(TableTest, AnIndexThatCannotBeMadeFailsTheCreation) {
  table->addMultiColumnIndex_unique({"rating"}, true);
  EXPECT_FALSE(table->createTableIfMissing());
  EXPECT_NE(table->createIndexOnColumnNames_unique({"rating"}, true), 0);
}

TEST_F(TableTest, KeepsStatementsOnlyForShortWhereTextsThatCompile) {
  // Gives a condition that is true for every row and has exactly the asked length, which puts the
  // limit between 499 and 500 characters.
  const auto padded = [](std::size_t length) { return "1" + std::string(length - 1, ' '); };
  EXPECT_EQ(table->sqlForSelectWhere(padded(499)), table->sqlForSelectWhere(padded(499)));
  EXPECT_NE(table->sqlForSelectWhere(padded(500)), table->sqlForSelectWhere(padded(500)));
  EXPECT_EQ(table->sqlForSelectWhere("nonsense("), nullptr);
  EXPECT_EQ(table->countOfModelsWhere(""), 4u);
  EXPECT_EQ(table->countOfModelsWhere(padded(500)), 4u);
}

// The inner query has the same text as the outer one. If both stepped the same statement, the
// inner run would reset the loop; instead rows 1 to 4 see 3, 2, 1 and 0 larger ids.
TEST_F(TableTest, ACachedSelectMayRunInsideItsOwnRowLoop) {
  std::vector<std::size_t> innerCounts;
  EXPECT_TRUE(
      table->forEachRow(table->sqlForSelectWhere("modelId>?"), {0}, nullptr, [&](const QdKResultSet& row) {
        innerCounts.push_back(table->modelsWhere("modelId>?", {row.ridForColumnIndex(0)}).size());
      }));
  EXPECT_THAT(innerCounts, ElementsAre(3, 2, 1, 0));
}

// Even with all models in memory the filter cannot look at preview, because the model has no
// getter for it, so SQL has to find u1.
TEST_F(TableTest, AFilterOnAColumnWithoutAGetterIsLeftToSql) {
  ASSERT_TRUE(table->registerEntityMemoryFilterForWhere("preview is not null"));
  table->modelsWhere("");
  ASSERT_TRUE(table->allModelsLoaded());
  EXPECT_EQ(table->modelUuidsWhere("preview is not null"), Set{"u1"});
}

TEST_F(TableTest, ValuesAreTypedByTheirDeclarations) {
  // A null keeps its place in an array of values, but in a dictionary its key is left out.
  EXPECT_THAT(table->selectObjects_where({"name", "modDate", "preview"}, "modelId in (1,4)"),
              ElementsAre(Array{"dawn", Date(10), Bytes{1, 2}}, Array{nullptr, Date(5), nullptr}));
  EXPECT_THAT(table->selectObjectsAsDictionaries_where({"name", "isHidden"}, "modelId=4"),
              ElementsAre(Dictionary{{"isHidden", 0}}));
  EXPECT_EQ(table->selectOneObject_where("max(modDate)", ""), Value(Date(20)));
  EXPECT_EQ(table->selectOneObject_where("sum(rating)", ""), Value(11));
  // The expression matches no declared column, so its values come back as texts. A plain rating
  // list holds ids instead, and there the null of row 4 counts as 0.
  EXPECT_EQ(table->selectDistinct_where("rating+1", ""), Set({"4", "6"}));
  EXPECT_EQ(table->selectDistinctList_where("rating", ""), QdRidList({0, 3, 5}));
  EXPECT_EQ(table->select_orderedBy_where_args("name", "name desc", "album='trip'"), Array({"noon", "dawn"}));
  // An empty condition gives nothing here, whereas in the other selects of this test it means
  // every row.
  EXPECT_EQ(table->select_orderedBy_where_args("name", "name desc", ""), Array());
  EXPECT_TRUE(table->modelExistsWhere("name is null"));
  EXPECT_FALSE(table->modelExistsWhere("rating=?", {1}));
}

// In the first case trip has the dates 10 and 20 and the later row's is kept; home has no date and
// no default, so it is dropped; row 4 has no album and therefore no key.
TEST_F(TableTest, DictionariesSkipNullKeysAndDefaultNullValues) {
  EXPECT_THAT(table->dictionaryForKey_value_defaultValue_where("album", "modDate", {}, ""),
              ElementsAre(Pair("trip", Date(20))));
  EXPECT_THAT(table->dictionaryOfSetsForKey_value_defaultValue_where("isHidden", "album", "none", ""),
              UnorderedElementsAre(Pair(0, Set{"home", "none", "trip"}), Pair(1, Set{"trip"})));
  EXPECT_THAT(table->dictionaryOfListsForKey_value_where("album", "modelId", ""),
              UnorderedElementsAre(Pair("trip", QdRidList{1, 2}), Pair("home", QdRidList{3})));
  // Names are not ids and cannot go into an id list, so no entry is made.
  EXPECT_THAT(table->dictionaryOfListsForKey_value_where("album", "name", ""), IsEmpty());
  EXPECT_THAT(
      table->nestedDictionariesForOuterKey_innerKey_value_where("album", "rating", "name", "")["trip"],
      UnorderedElementsAre(Pair(5, "dawn"), Pair(3, "noon")));
  EXPECT_THAT(
      table->selectDictionaryOfObjects_forKey_withCanceler_where({"name", "modDate"}, "album", nullptr,
                                                                 "rating=3 or rating is null"),
      UnorderedElementsAre(Pair("trip", Array{"noon", Date(20)}), Pair("home", Array{"dusk", nullptr})));
  EXPECT_THAT(table->dictionaryForKey_value_defaultValue_where("preview", "name", {}, ""), IsEmpty());
}

// The id is 2^40 + 1. Cut to 32 bits it would be 1 and would find dawn, so the test notices any
// narrowing of the key or of the data.
TEST_F(TableTest, IdsKeepAllTheirBits) {
  constexpr Rid kWide = (Rid{1} << 40) + 1;
  table->update("insert into Photo (modelId, rating) values (?, ?)", {kWide, kWide + 1});
  EXPECT_EQ(table->modelForId(kWide)->modelId(), kWide);
  EXPECT_EQ(table->keyListForKey_data_where("modelId", "rating", "")->dataForKey(kWide), kWide + 1);
  EXPECT_FALSE(table->keyListForKey_data_where("modelId", "rating", "modelId=0"));
}

TEST_F(TableTest, RegisteredFiltersAnswerWithoutSql) {
  table->modelsWhere("");
  breakTable();
  const ReadWatch reads;
  EXPECT_THAT(idsOf(table->modelsWhere("album=?", {"trip"})), UnorderedElementsAre(1, 2));
  EXPECT_EQ(table->countOfModelsWhere("album=?", {"trip"}), 2u);
  EXPECT_EQ(table->modelUuidsWhere("name=?", {"dusk"}), Set{"u3"});
  EXPECT_TRUE(reads.complete());
  // Filters are found by the exact text of the condition. The added spaces make this an
  // unregistered one, which goes to the broken table and fails.
  EXPECT_EQ(table->countOfModelsWhere("album = ?", {"trip"}), 0u);
  EXPECT_FALSE(reads.complete());
}

// The indexes of this table hold ratings in place of model ids. Trip gives 3 and 5, and if these
// were taken for model ids, dusk, which is 3, would wrongly be found.
TEST_F(TableTest, IndexesOfOtherIdsAreNotTakenForModelIds) {
  PhotoTable byRating("Photo", file, db.get(), "rating");
  byRating.repairRidIndexes();
  EXPECT_EQ(byRating.selectDistinctList_where("rating", "album=?", {"trip"}), QdRidList({3, 5}));
  EXPECT_THAT(idsOf(byRating.modelsWhere("album=?", {"trip"})), UnorderedElementsAre(1, 2));
  EXPECT_EQ(byRating.modelIdListWhere("album=?", {"trip"}), QdRidList({1, 2}));
}

TEST_F(TableTest, AShortReadIsToldFromAnEmptyOneAndMarksNothingLoaded) {
  const auto expectIncomplete = [&](const QdQuery& query) {
    const ReadWatch reads;
    EXPECT_THAT(table->modelsFromQuery(query), IsEmpty());
    EXPECT_FALSE(reads.complete());
    EXPECT_FALSE(table->allModelsLoaded());
  };
  QdKCanceler canceler;
  canceler.setCanceled(true);
  expectIncomplete(QdQuery("", {}, &canceler));
  // Arguments that are missing altogether, unlike an empty list, make the query fail.
  expectIncomplete(QdQuery("", std::nullopt));
  breakTable();
  expectIncomplete(QdQuery());
  file->setThrowExceptionOnError(true);
  // Even with exceptions switched on, the failure must arrive as an incomplete read and not leave
  // the call as an exception.
  expectIncomplete(QdQuery());
  mendTable();

  const ReadWatch reads;
  EXPECT_THAT(table->modelsWhere("rating=9"), IsEmpty());
  EXPECT_THAT(table->modelsWhere(""), SizeIs(4));
  EXPECT_TRUE(reads.complete());
  EXPECT_TRUE(table->allModelsLoaded());
}

TEST_F(TableTest, RepairRebuildsTheIndexesButNotFromAFailedRead) {
  // Plain SQL bypasses the table, so its indexes are now out of date: they still put 2 in trip and
  // 3 in home.
  run("update Photo set album='home' where modelId=2; delete from Photo where modelId=3");
  breakTable();
  table->repairRidIndexes();
  mendTable();
  open();
  // The old index must survive the failed repair, since rebuilding from no rows would have emptied
  // it.
  EXPECT_THAT(indexed("trip"), ElementsAre(1, 2));

  table->repairRidIndexes();
  open(Access::kReadOnly);
  EXPECT_THAT(indexed("trip"), ElementsAre(1));
  EXPECT_THAT(indexed("home"), ElementsAre(2));
  EXPECT_THAT(indexed(nullptr), ElementsAre(4));
}

// The second copy must extend the indexes made by the first: trip holds 1 from one call and 2 from
// the other. Row 3 is not copied, so home is empty, and the next id follows the highest, 4.
TEST_F(TableTest, ARowCopyAddsToWhatTheTargetHas) {
  PhotoTable target("Copy", file, db.get());
  ASSERT_TRUE(target.createTableIfMissing());
  target.didOpenDatabase();
  table->copyRecordsToEntity_where(target, "modelId=1");
  table->copyRecordsToEntity_where(target, "modelId in (#?)", {QdRidList{2, 4}});

  EXPECT_EQ(target.dataValueForField_forModelId("preview", 1), Bytes({1, 2}));
  EXPECT_EQ(target.modelIdListWhere("album=?", {"trip"}), QdRidList({1, 2}));
  EXPECT_EQ(target.modelIdListWhere("album=?", {"home"}), QdRidList());
  EXPECT_EQ(target.allModelIds(), QdRidList({1, 2, 4}));
  EXPECT_EQ(target.nextModelId(), 5u);
}

TEST_F(TableTest, AValueByKeyIsCachedOnlyFromAWholeRead) {
  const auto namesIn = [&](const char* album) {
    return table->valueForFieldName_forKeyField_withKeyValue("name", "album", album);
  };
  EXPECT_EQ(namesIn("home"), Value("dusk"));
  // From here on the answer is a set, even for a single name, because the relation is declared as
  // one to many.
  table->createRelationshipCacheForFieldName_forKeyField_isOneToOne("name", "album", false);
  breakTable();
  // The failed read must not be stored as "home has no names"; the same question succeeds once the
  // table is mended.
  EXPECT_EQ(namesIn("home"), Value());
  mendTable();
  EXPECT_EQ(namesIn("home"), Value(Set{"dusk"}));
  EXPECT_EQ(namesIn("nowhere"), Value());

  breakTable();
  const ReadWatch reads;
  EXPECT_EQ(namesIn("home"), Value(Set{"dusk"}));
  EXPECT_EQ(namesIn("nowhere"), Value());
  EXPECT_TRUE(reads.complete());
}

TEST(RelationshipCacheTest, TellsUncachedKeysFromThoseWithNone) {
  QdRelationshipCache cache("photo", "keyword");
  cache.cacheForeignKeys_forKey({10, 11}, 1);
  cache.cacheForeignKeys_forKey({}, 2);
  // Key 3 has not been cached, so a single added key makes no entry: a set of just 12 would pass
  // for the complete list.
  cache.addForeignKey_forKey(12, 3);

  Set notCached;
  EXPECT_EQ(cache.foreignKeysForPrimaryKeys_notCached(QdRidList{1, 2, 3}, &notCached), Set({10, 11}));
  EXPECT_EQ(notCached, Set{3});
  EXPECT_THAT(cache.dictionaryOfForeignKeysForPrimaryKeys_notCached(Array{1, 2, 3}, nullptr),
              ElementsAre(Key(1)));

  cache.addForeignKey_forKey(12, 2);
  // Adding a list does make an entry for an uncached key, with the duplicate 14 merged and the
  // earlier 12 absent.
  cache.addForeignKeys_forKey(Array{14, 13, 14}, 3);
  cache.addForeignKeys_forKey(Array{}, 4);
  cache.removeForeignKeys_forKey(Set{10, 11}, 1);
  EXPECT_EQ(cache.foreignKeysForKey(1), Value(Set()));
  EXPECT_EQ(cache.foreignKeysForKey(2), Value(Set{12}));
  EXPECT_EQ(cache.foreignKeysForKey(3), Value(Set({13, 14})));
  // An entry that is an empty set, where 1 is known to have none.
  EXPECT_EQ(cache.foreignKeyForKey(4), Value(Set()));
  EXPECT_EQ(cache.foreignKeyForKey(1), Value());
  EXPECT_THAT(cache.dictionaryOfForeignKeysForPrimaryKeys_notCached(Array{1, 4}, nullptr),
              ElementsAre(Key(4)));
  cache.clearForeignKeyCacheForKeyList({1, 3});
  EXPECT_EQ(cache.notCachedKeyListForPrimaryKeys(Array{1, 2, 3}), QdRidList({1, 3}));
}

// A second key replaces the first. Removing clears the entry whichever key is named, so 99 takes
// 11 away, and key 1 then stays cached with a null while key 2 is not cached at all.
TEST(RelationshipCacheTest, OneToOneHoldsTheForeignKeyItself) {
  QdRelationshipCache cache("photo", "place", true);
  cache.addForeignKey_forKey(10, 1);
  cache.addForeignKey_forKey(11, 1);
  EXPECT_EQ(cache.foreignKeyForKey(1).value(), Value(11));
  EXPECT_EQ(cache.foreignKeysForKey(1), Value(11));
  cache.removeForeignKey_forKey(99, 1);
  EXPECT_TRUE(cache.foreignKeyForKey(1).value().isNull());
  EXPECT_FALSE(cache.foreignKeyForKey(2).has_value());
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012::photos
