/*
 * Checks that the models in memory, the table's cache and the file agree: one object per row
 * whatever the lookup, eviction, queued writes, and models that outlive their database. The
 * fixture supplies db, table, file and four photos with the ids 1 to 4. Its open() starts over on
 * the same file, so expectations after it see only what was stored.
 */
#include <latch>
#include <thread>

#include "PhotoFixture.h"
#include "support/Environment.h"

namespace ombrel::QORA_CORVEL_2012::photos {
namespace {

using namespace testing;
using ModelTest = PhotoFixture;

TEST_F(ModelTest, EveryLookupFindsTheSameObjectOnEveryThread) {
  // All five lead to photo 2, by id, by uuid, by condition and through collections, so they must
  // meet in one cached object.
  const std::vector<std::function<std::shared_ptr<Photo>()>> lookups = {
      [&] { return Photo::modelForId_fromDatabase(2, db.get()); },
      [&] { return Photo::modelForUuid_fromDatabase("u2", db.get()); },
      [&] { return Photo::anyModelFromDatabase_where(db.get(), "isHidden=1"); },
      [&] { return Photo::modelsFromDatabase_where(db.get(), "name=?", {"noon"}).at(0); },
      [&] {
        return Photo::modelsForUuids_fromDatabase(Set{"u2", "missing"}, db.get()).at(0);
      },
  };
  for (int round = 0; round < 20; ++round) {
    // With an empty cache the threads compete to load the row; a filled one would hide a second
    // object being made.
    table->uncacheAllModels();
    ModelsOf<Photo> found(lookups.size());
    {
      // Declared before the threads, so it outlives them; it holds each one until all are ready.
      std::latch start(std::ssize(lookups));
      // Leaving the block joins the threads, so the results are complete before they are compared.
      // Each thread writes only its own element, hence no lock.
      std::vector<std::jthread> threads;
      for (std::size_t index = 0; index < lookups.size(); ++index) {
        threads.emplace_back([&, index] {
          start.arrive_and_wait();
          found[index] = lookups[index]();
        });
      }
    }
    ASSERT_THAT(found, Each(AllOf(NotNull(), table->cachedModelForId(2))));
  }
}

TEST_F(ModelTest, CollectionLookupsJoinCachedAndLoadedModels) {
  // Photo 3 is now cached and photo 1 is not, so the lookups below have to join both sources; 9
  // has no row and drops out.
  table->modelForId(3);
  EXPECT_EQ(Photo::uuidsForModelIds_fromDatabase(Array{1, 3, 9}, db.get()), Set({"u1", "u3"}));
  EXPECT_EQ(Photo::modelIdListForUuids_fromDatabase(Array{"u1", "u3"}, db.get()), QdRidList({1, 3}));
  EXPECT_THAT(idsOf(Photo::modelsForIds_fromDatabase(Set{2, 3, 9}, db.get())), UnorderedElementsAre(2, 3));
  // The ordered form keeps the order asked for and repeats u4, while the missing uuid leaves no
  // gap.
  EXPECT_THAT(idsOf(Photo::orderedModelsForUuids_fromDatabase({"u4", "missing", "u2", "u4"}, db.get())),
              ElementsAre(4, 2, 4));
}

TEST_F(ModelTest, ADuplicateNeitherEntersTheCacheNorTakesTheRealObjectOut) {
  const test::CapturedLog log;
  const auto real = table->modelForId(1);
  // These initializers make a second object even though the row's model is cached.
  const auto sameId = Photo::initWithModelId_forEntity(1, table);
  const auto sameUuid = Photo::initWithUuid_forEntity("u1", table);
  for (const auto& duplicate : {sameId, sameUuid}) {
    EXPECT_EQ(table->cacheModel(duplicate), real);
    // Removal has to compare the object and not just its id or uuid, or the duplicate would take
    // out the real entry.
    duplicate->uncache();
    EXPECT_EQ(table->cachedModelForId(1), real);
    EXPECT_EQ(table->cachedModelForUuid("u1"), real);
  }
  EXPECT_THAT(log.lines(), ElementsAre("Warning: Already had a model for Photo with modelId: 1 in cache.",
                                       "Warning: Already had a model for Photo with uuid: u1 in cache."));
}

TEST_F(ModelTest, ARowWhoseUuidAnotherRowHoldsKeepsTheTableFromCountingAsLoaded) {
  const test::CapturedLog log;
  // Rows 1 and 5 now share u1, and the cache can hold only one of them under it. If the table
  // counted as loaded, queries answered from memory would miss the other, giving one id where the
  // file has two.
  run("insert into Photo values (5, 'u1', 'dawn', 1, null, 'home', 0, 30)");
  const QdRidList expected =
      file->listOfNumbersForQuery_withArgs("select modelId from Photo where name=?", {"dawn"});
  ASSERT_EQ(expected, QdRidList({1, 5}));
  for (const bool isLoaded : {false, true}) {
    if (isLoaded) table->modelsWhere("");
    EXPECT_FALSE(table->allModelsLoaded());
    EXPECT_EQ(table->modelIdListWhere("name=?", {"dawn"}), expected) << isLoaded;
    EXPECT_EQ(table->countOfModelsWhere("name=?", {"dawn"}), 2U) << isLoaded;
  }
  EXPECT_THAT(log.lines(), Contains("Warning: Already had a model for Photo with uuid: u1 in cache."));
}

TEST_F(ModelTest, EvictionGivesASecondChanceAndSparesHeldModels) {
  table->modelsWhere("");
  const auto held = table->modelForId(2);
  table->flushModels();
  EXPECT_EQ(table->cachedModelCount(), 4u);
  EXPECT_TRUE(table->allModelsLoaded());

  // With a limit of two, the first flush drops only photo 1 and the second photo 3. What remains
  // is 2, which the test holds, and 4, which was just looked up; flushing all then takes 4 as
  // well, but not 2.
  table->setFlushModelCount(2);
  table->cachedModelForId(4);
  table->flushModels();
  EXPECT_EQ(table->allCachedModelIdList(), QdRidList({2, 3, 4}));
  EXPECT_FALSE(table->allModelsLoaded());
  table->flushModels();
  EXPECT_EQ(table->allCachedModelIdList(), QdRidList({2, 4}));
  table->flushAllModels();
  EXPECT_EQ(table->allCachedModelIdList(), QdRidList{2});
  // Photo 1 is no longer cached, so this answer has to come from the file.
  EXPECT_EQ(table->modelUuidsWhere("name=?", {"dawn"}), Set{"u1"});
}

TEST_F(ModelTest, AModelOutlivesItsDatabase) {
  const auto cached = table->modelForId(1);
  const auto fresh = Photo::initWithUuid_forEntity("new", table);
  EXPECT_EQ(cached->database(), db);
  // Expires only if neither model keeps the database alive.
  const std::weak_ptr watched = db;
  db.reset();

  EXPECT_TRUE(watched.expired());
  for (const auto& photo : {cached, fresh}) {
    EXPECT_EQ(photo->database(), QdDatabase::noDatabase());
    EXPECT_EQ(photo->dataValueForField("preview"), std::nullopt);
    photo->writeValue_toField("x", "name");
    photo->persist();
    EXPECT_THAT(photo->description(), EndsWith("' (DATABASE CLOSED)"));
  }
  // The write after the database went away left the value in memory unchanged too.
  EXPECT_EQ(cached->name(), "dawn");
}

TEST_F(ModelTest, ChangesReachTheFileAndTheIndexesThroughTheWriteQueue) {
  db->setBackgroundWritingEnabled(true);
  // No commit is called in this test; the changes still have to be in the file when open() reads
  // it again.
  db->beginTransaction();
  // An empty uuid is replaced by a generated one, 22 characters long.
  const auto added = Photo::initWithUuid_inDatabase("", db.get());
  added->cacheAlbum("home");
  added->persist();
  table->modelForId(1)->simpleWriteValue_toField_withModDate("home", "album", Date(99));
  const auto deleted = table->modelForId(3);
  deleted->deleteModel();
  EXPECT_TRUE(deleted->isDeleted());
  EXPECT_EQ(table->modelForId(3), nullptr);
  // This takes photo 4. The added photo has no name either but is spared by its album. The result
  // tells whether a row was deleted, so the next call, which matches none, gives false.
  EXPECT_TRUE(table->deleteModelsWhere("name is null and album is null"));
  EXPECT_FALSE(table->deleteModelsWhere("rating=9"));

  open();
  EXPECT_EQ(table->modelIdListWhere(""), QdRidList({1, 2, 5}));
  EXPECT_THAT(table->modelForId(5)->uuid(), SizeIs(22));
  EXPECT_EQ(table->modelForId(1)->modDate(), Date(99));
  EXPECT_THAT(indexed("home"), ElementsAre(1, 5));
  EXPECT_THAT(indexed(nullptr), IsEmpty());
  EXPECT_TRUE(table->isModelIdInUse(5));
  EXPECT_FALSE(table->isModelIdInUse(3));
  // The largest id left is 5, so the next is 6.
  EXPECT_EQ(table->nextModelId(), 6u);
}

TEST_F(ModelTest, AnIdFromAnAddressDoesNotLowerTheNextId) {
  open();
  // Id 2 lies below the next free id, 5, which must not fall back to 3.
  EXPECT_EQ(Photo::initWithAddress_uuid_inDatabase({"library", 2}, "u2", db.get())->modelId(), 2u);
  EXPECT_EQ(table->nextModelId(), 5u);
}

TEST_F(ModelTest, AnOpenModelHoldsBackTheColumnsWithAChangeMask) {
  const auto photo = table->modelForId(1);
  photo->open();
  // Only name has a change mask: its stored value stays dawn while the model is open, whereas
  // rating is written at once. setToClosed() hands over the collected mask and clears it, so a
  // second call gives 0.
  photo->writeValue_toField("morning", "name");
  photo->writeValue_toField(1, "rating");
  EXPECT_EQ(photo->stringValueForField("name"), "dawn");
  EXPECT_EQ(photo->numberValueForField("rating"), Value(1));
  EXPECT_EQ(photo->setToClosed(), kNameChanged);
  EXPECT_EQ(photo->setToClosed(), 0u);
}

TEST_F(ModelTest, QueriesOverGivenModelsNeedNoSql) {
  // Loaded before the table is broken; everything below works on these objects alone.
  const auto photos = table->modelsWhere("");
  breakTable();
  EXPECT_THAT(idsOf(Photo::arrayOfModels_where(photos, "rating=? and isHidden=0", {3})), ElementsAre(3));
  EXPECT_THAT(Photo::setOfModels_where({photos[0], photos[1], photos[0]}, "rating>4"), SizeIs(2));
  EXPECT_FALSE(Photo::modelExistsInModels_where(photos, "name='night'"));
  EXPECT_EQ(Photo::selectDistinct_fromModels_where("album", photos, ""), Set({"home", "trip"}));
  EXPECT_THAT(idsOf(Photo::dictionaryOfModelsForKey_fromModels_where("album", photos, "")["trip"]),
              ElementsAre(1, 2));
  // The default ? stands in for a missing name, here under rating 0.
  EXPECT_THAT(Photo::dictionaryOfSetsForKey_value_defaultValue_fromModels_where("rating", "name", "?", photos,
                                                                                "rating<>3"),
              UnorderedElementsAre(Pair(5, Set{"dawn"}), Pair(0, Set{"?"})));
  // The key self yields the model itself, boxed so that it fits into a value.
  EXPECT_EQ(Photo::dictionaryForKey_value_fromModels_where("modelId", "self", photos, "")[2]
                .as<BoxedModel>()
                ->model,
            photos[1]);
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012::photos
