/*
 * Exercises the face models and the version face content on small sample libraries whose people,
 * photos and keys come from one builder. The Faces fixture opens such a library, and its tests run
 * SQL on the faces file behind the models' backs, so whether a statement comes before or after a
 * model is loaded decides what the model shows. Snapshots of the library folder check that
 * deleting and changing models leaves the disk alone. One test removes the faces file before
 * opening, to separate the answers that need it from those that don't.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "MorainDatabase/Models/Face/LXDetectedFace.h"
#include "MorainDatabase/Models/Face/LXFaceName.h"
#include "MorainDatabase/Models/Face/LXSimilarFaces.h"
#include "MorainDatabase/Models/Face/LXVersionFaceContent.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/FaceTables.h"
#include "sqlaccess/connection/QdKCanceler.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using Content = LXVersionFaceContent;
using testing::Each;
using testing::ElementsAre;
using testing::Pair;
using testing::Pointee;

// kZoe is 1002. The persons in people() receive these two keys in the order in which they are
// added, while no person has kStranger, so its face is unnamed.
enum : FaceKey { kMira = 1001, kZoe, kStranger = 2000 };

// Faces 1 and 2, in version 1, are Mira and a stranger; 3 and 4, in version 2, are Zoé and Mira. Version 3
// has none.
sample::Library people(int minorVersion = 221) {
  sample::Library records(minorVersion);
  // The percent sign in the full name lets a search show that it is matched as a plain character.
  records.addPerson("Mira").columns = {{"fullName", "Almira 100% Berg"}, {"attrs", Bytes{7}}};
  records.addPerson("Zo\u00e9");
  // A zero key keeps this person out of key lookups, even where the name matches the pattern.
  records.addPerson("Keyless").faceKey = 0;
  records.addPhoto("Two").faces = {{.faceKey = kMira}, {.faceKey = kStranger}};
  records.addPhoto("Friends").faces = {{.faceKey = kZoe}, {.faceKey = kMira}};
  records.addPhoto("Landscape");
  return records;
}

class Faces : public testing::Test {
 protected:
  std::shared_ptr<LXDetectedFace> face(Rid id) const {
    return LXDetectedFace::modelForId_fromDatabase(id, db);
  }
  void execute(const std::string& sql) const { library.execute(kFacesFileName, sql); }

  const test::OpenLibrary library{people()};
  // Taken from library, which must stay declared above it because members are initialised in
  // declaration order.
  LXDatabase* const db = library.get();
};

TEST_F(Faces, AreNamedByTheirKey) {
  // Runs before face 4 is first fetched, so the model reads the null: it then has neither a key
  // nor a name.
  execute("update LXDetectedFace set faceKey=null where modelId=4");
  EXPECT_EQ(face(1)->faceName()->name(), "Mira");
  EXPECT_THAT(face(1)->faceName()->attrs(), Pointee(Bytes{7}));
  EXPECT_EQ(face(3)->faceName()->attrs(), nullptr);
  EXPECT_TRUE(face(1)->isNamed());
  EXPECT_FALSE(face(2)->isNamed());
  EXPECT_EQ(face(4)->faceKey(), std::nullopt);
  EXPECT_EQ(face(4)->faceName(), nullptr);
}

TEST_F(Faces, DeletingANameUnnamesThemInMemoryOnly) {
  const auto before = test::contentsOfTree(library.path());
  face(1)->faceName()->deleteModel();
  // Faces 1 and 4 share Mira's key, so deleting the name reached through one unnames the other.
  // Face 3 has Zoé's key and stays named.
  EXPECT_FALSE(face(4)->isNamed());
  EXPECT_TRUE(face(3)->isNamed());
  EXPECT_EQ(test::contentsOfTree(library.path()), before);
}

TEST_F(Faces, NewKeysLieAboveEveryIdAndKey) {
  // Correlated keys count too. With ids up to 4 and face keys up to 2000, this 3000 is the highest
  // number in use, so the next key is 3001, and a second call moves on to 3002.
  execute("update LXDetectedFace set correlatedFaceKey=3000 where modelId=1");
  EXPECT_EQ(LXDetectedFace::newFaceKey(db), 3001);
  EXPECT_EQ(LXDetectedFace::newFaceKey(db), 3002);
  EXPECT_EQ(LXDetectedFace::initWithModelId_inDatabase(57, db)->faceKey(), 57);

  // Only a writable table keeps the ids in use.
  const auto connection = std::make_shared<QdKDatabaseManager>(library.file(kFacesFileName));
  ASSERT_TRUE(connection->openAsReadOnly(false));
  LXDetectedFaceEntity table("LXDetectedFace", connection, nullptr);
  table.recomputeAllModelIds();
  // Ids, face keys and the correlated key form one ascending list. Mira's key is on two faces but
  // appears once.
  EXPECT_EQ(table.allModelIds(), (QdRidList{1, 2, 3, 4, kMira, kZoe, kStranger, 3000}));
}

TEST_F(Faces, LoadTheirFeaturesOnceAndIgnoreStraySlots) {
  // Slot 10 is accepted, whereas 11 and -1 lie outside the range and must be dropped without
  // touching the others.
  execute(
      "insert into LXFaceFeature (detectedFaceId, featureIndex, x, y, confidence) "
      "values (1, 10, 0.25, 0.5, 0.75), (2, 11, 1, 1, 1), (2, -1, 1, 1, 1)");
  const LXDetectedFace::Faces faces = {face(1), face(2), face(3)};
  QdKCanceler canceler;
  // Cancelled before the load starts, so no face may be marked as loaded.
  canceler.setCanceled(true);
  LXDetectedFace::loadFaceFeaturesForFaces_withCancel(faces, &canceler);
  EXPECT_FALSE(face(1)->hasLoadedFaceFeatures());

  LXDetectedFace::prefetchRelationships_forObjects({"faceFeatures"}, faces);
  // Changes the rows after the prefetch. The next load must skip faces that already have their
  // features, so x is still 0.25 below.
  execute("update LXFaceFeature set x=9");
  LXDetectedFace::loadFaceFeaturesForFaces(faces);
  EXPECT_EQ(face(1)->faceFeatureLocations()[10], (Point{0.25, 0.5}));
  EXPECT_EQ(face(1)->faceFeatureConfidences()[10], 0.75);
  // Having rows is enough to count as loaded, even when both are stray and the confidences stay
  // zero. Face 3 has no rows and stays unloaded.
  EXPECT_TRUE(face(2)->hasLoadedFaceFeatures());
  EXPECT_THAT(face(2)->faceFeatureConfidences(), Each(0));
  EXPECT_FALSE(face(3)->hasLoadedFaceFeatures());
}

TEST_F(Faces, BlobsGoOnlyToCachedOnes) {
  execute(
      "insert into LXDetectedFaceBlob (detectedFaceId, recogBuffer, histogram64Buffer) values (1, x'01', "
      "x'02'), (2, x'03', null)");
  // Fetched before the bulk load, which fills only models that exist by then. Face 2 is first
  // fetched afterwards and has no buffer until the prefetch below asks for it by name.
  const auto first = face(1);
  db->detectedFaceBlobEntity()->loadDetectedFaceBlobsWithCancel_where(nullptr, {});
  EXPECT_THAT(first->recogBuffer(), Pointee(Bytes{1}));
  EXPECT_THAT(first->histogram64Buffer(), Pointee(Bytes{2}));
  EXPECT_EQ(face(2)->recogBuffer(), nullptr);

  LXDetectedFace::prefetchRelationships_forObjects({"faceBlobs"}, {face(2)});
  EXPECT_THAT(face(2)->recogBuffer(), Pointee(Bytes{3}));
  // A null column stays a null pointer and doesn't become an empty buffer.
  EXPECT_EQ(face(2)->histogram64Buffer(), nullptr);
}

TEST_F(Faces, SuggestionsLeadToThem) {
  execute(
      "insert into LXSimilarFaces (modelId, seedFaceKey, faceKey, detectedFaceId, score) values (1, 1001, "
      "2000, 2, 0.5)");
  // Compares pointers, so the suggestion must lead to the very model that a lookup by id returns.
  EXPECT_EQ(LXSimilarFaces::modelForId_fromDatabase(1, db)->detectedFace(), face(2));
}

TEST_F(Faces, PersonsAreFoundByName) {
  // Matches ignore case and may start in the name or the full name, but not inside a word, so ira
  // finds nobody. The characters _ and % stand for themselves: M_ would otherwise find Mira, and %
  // everyone.
  const std::pair<std::string_view, QdRidList> kPrefixes[] = {
      {"mi", {1}}, {"Almira 100%", {1}}, {"Zo\u00e9", {2}}, {"ira", {}}, {"M_", {}}, {"%", {}}};
  for (const auto& [text, ids] : kPrefixes) {
    EXPECT_EQ(
        QdModel::modelIdListForModels(LXFaceName::faceNamesMatchingPartialString_fromDatabase(text, db)), ids)
        << text;
  }

  // Here % is a wildcard, but only the short name is searched, so Berg in the full name finds
  // nothing. The pattern with e finds Zoé despite the accent and leaves out Keyless, whose key is
  // 0.
  EXPECT_EQ(LXFaceName::faceKeysForLikePattern_fromDatabase("%Berg%", db), QdRidList());
  EXPECT_EQ(LXFaceName::faceKeysForLikePattern_fromDatabase("%e%", db), QdRidList{kZoe});
  execute("update LXFaceName set name='Renee'");
  // The renamed rows aren't noticed yet, so the earlier answer holds. Creating a name in the next
  // line makes the lookup read again, and Mira's row, now Renee, matches too.
  EXPECT_EQ(LXFaceName::faceKeysForLikePattern_fromDatabase("%e%", db), QdRidList{kZoe});
  EXPECT_EQ(LXFaceName::initInDatabase(db)->manualOrder(), 999999);
  EXPECT_EQ(LXFaceName::faceKeysForLikePattern_fromDatabase("%e%", db), (QdRidList{kMira, kZoe}));
}

TEST(FaceContent, AnswersWithoutTheFacesFile) {
  test::WrittenLibrary library(people(220));
  // Must happen before open, so that the library is opened without it.
  std::filesystem::remove(library.file(kFacesFileName));
  LXDatabase* db = library.open().get();
  EXPECT_EQ(LXFaceName::faceKeysForLikePattern_fromDatabase("%", db), QdRidList());
  // With no faces file there is no telling which keys are taken, so no key is given out.
  EXPECT_EQ(LXDetectedFace::newFaceKey(db), std::nullopt);

  const Content::Masters masters = LXMaster::modelsForIdList_fromDatabase({1, 3}, db);
  const Content::Versions versions = LXVersion::modelsForIdList_fromDatabase({2}, db);
  const Content::Masters noMasters;
  const auto first = LXMaster::modelForId_fromDatabase(1, db);

  // A null master means no restriction, so both photos with Mira are found; passing the first
  // master narrows that to version 1.
  EXPECT_EQ(Content::versionIdsForFaceKey_forMaster_inDatabase(kMira, nullptr, db), (QdRidList{1, 2}));
  EXPECT_EQ(Content::versionIdsForFaceKey_forMaster_inDatabase(kMira, first.get(), db), QdRidList{1});
  EXPECT_EQ(Content::versionIdsForFaceKeys_inDatabase({kZoe}, db), QdRidList{2});
  // An empty key list doesn't mean no match: it gives both versions that have faces.
  EXPECT_EQ(Content::versionIdsForFaceKeys_inDatabase({}, db), (QdRidList{1, 2}));
  EXPECT_EQ(Content::canonicalVersionIdForFaceKey_inDatabase(kMira, db), 1);
  EXPECT_EQ(Content::canonicalVersionIdForFaceKey_inDatabase(5, db), std::nullopt);

  EXPECT_EQ(Content::named_faceKeysForMasters_inDatabase(true, &masters, db), QdRidList{kMira});
  // A pointer to an empty list selects nothing, unlike the null pointer two lines below, which
  // stands for the whole library.
  EXPECT_EQ(Content::named_faceKeysForMasters_inDatabase(true, &noMasters, db), QdRidList());
  EXPECT_EQ(Content::named_faceKeysForVersions_inDatabase(true, &versions, db), (QdRidList{kMira, kZoe}));
  EXPECT_EQ(Content::named_faceKeysForVersions_inDatabase(false, nullptr, db), QdRidList{kStranger});
  // Master 3 was asked for too, but its photo has no faces, so it gets no entry. Unnamed keys are
  // included.
  EXPECT_THAT(Content::faceKeysByMasters_inDatabase(masters, db),
              ElementsAre(Pair(first->uuid(), QdRidList{kMira, kStranger})));

  EXPECT_TRUE(Content::hasNamedFaces_inDatabase(true, db));
  // Counts keys, not faces: the four faces belong to Mira, Zoé and the stranger, and two of those
  // three are named.
  EXPECT_EQ(Content::distinctFaceCountIncludingUnnamed_inDatabase(true, db), 3);
  EXPECT_EQ(Content::distinctFaceCountIncludingUnnamed_inDatabase(false, db), 2);
  // Key and index must belong together: on this master the stranger is at index 1, and index 0 is
  // Mira's.
  EXPECT_TRUE(Content::isFaceUsable_faceIndex_forMaster_inDatabase(kStranger, 1, *first, db));
  EXPECT_FALSE(Content::isFaceUsable_faceIndex_forMaster_inDatabase(kStranger, 0, *first, db));
}

TEST_F(Faces, NoWriterChangesAByte) {
  const auto before = test::contentsOfTree(library.path());
  const auto version = LXVersion::modelForId_fromDatabase(1, db);
  Content::changeFaceKey_faceIndex_forVersion_toFaceKey_isNamed_inDatabase(kMira, 0, *version, kZoe, true,
                                                                           db);
  Content::addFace_faceIndex_toVersion_isNamed_inDatabase(kZoe, 2, *version, true, db);
  Content::removeAllFacesForMaster(*version->master());
  EXPECT_EQ(db->faceFeatureEntity()->createFaceFeatureForFaceId_featureIndex_x_y_confidence(1, 0, 0, 0, 0),
            std::nullopt);
  // Failed statements would leave the files unchanged as well, so the error count has to be zero
  // too.
  EXPECT_EQ(db->databaseManager()->sqlErrorCount(), 0);
  // Closed before the second snapshot, so that anything written on closing would show up in it.
  db->closeDatabase();
  EXPECT_EQ(test::contentsOfTree(library.path()), before);
}

}  // namespace
}  // namespace ombrel::CV2012
