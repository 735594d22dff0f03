/*
 * Checks the sets of version ids that answer "rated this much or more", along with the sets of all
 * versions and of blank master versions. One fixture library and one set of expectations serve
 * most tests: the same answers must come from either stored form, from the rows when stored sets
 * are unusable, and after an upgrade. Other tests cover changes in memory, a library whose rows
 * cannot be read, and the separate query for the stream.
 */
#include <gmock/gmock.h>

#include "MorainDatabase/LXRatingIndex.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "support/Damage.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using testing::Pointee;

// Versions 1 to 7 are rated -1 to 5. Version 8 is an original, and 9 an unrated version of the blank master.
sample::Library ratedPhotos(int minorVersion = 221) {
  sample::Library records(minorVersion);
  // The version id is the rating plus 2, so level 3 or more starts at version 5.
  for (int rating = -1; rating <= 5; ++rating) records.addPhoto("Rated").rating = rating;
  records.addPhoto("Original").isOriginal = true;
  records.addPhoto("Blank").masterId = 0;
  return records;
}

void expectTheRatedPhotos(const LXRatingIndex& index) {
  EXPECT_THAT(index.allVersionIds(), Pointee(QdRidList{1, 2, 3, 4, 5, 6, 7, 9}));
  // The unrated version 9 counts as rated 0, while version 1 with -1 falls below this level. The
  // original, version 8, is in none of the sets.
  EXPECT_THAT(index.indexForRatingOrMore(0), Pointee(QdRidList{2, 3, 4, 5, 6, 7, 9}));
  EXPECT_THAT(index.indexForRatingOrMore(3), Pointee(QdRidList{5, 6, 7}));
  EXPECT_THAT(index.indexForRatingOrMore(5), Pointee(QdRidList{7}));
  EXPECT_THAT(index.blankMasterVersionIds(), Pointee(QdRidList{9}));
}

TEST(RatingIndex, ReadsBothStoredForms) {
  // The stored form changes at minor version 92, so the list takes versions on both sides of it.
  for (const int minorVersion : {89, 91, 92, 221}) {
    SCOPED_TRACE(minorVersion);
    const test::OpenLibrary library(ratedPhotos(minorVersion));
    expectTheRatedPhotos(*library->ratingIndex());
    for (const std::int64_t level : {6, -2}) {
      const auto ids = library->ratingIndex()->indexForRatingOrMore(level);
      // Levels outside -1 to 5 have no set: the newer form answers null, the older one an empty
      // list. Callers must be ready for both.
      if (minorVersion >= 92) {
        EXPECT_EQ(ids, nullptr) << level;
      } else {
        EXPECT_THAT(ids, Pointee(QdRidList{})) << level;
      }
    }
  }
}

TEST(RatingIndex, SetsThatAreMissingUnreadableOrEmptiedAreWorkedOutFromTheRows) {
  for (const char* damage : {
           "delete from LXVersion_RidIndexes where indexName in ('mainRating', 'blankMasterVersions')",
           "update LXVersion_RidIndexes set ridIndex = x'' where indexName = 'mainRating' and value = 'all'",
           "update LXVersion_RidIndexes set ridIndex = x'ff' where indexName = 'blankMasterVersions'",
           "update LXVersion_RidIndexes set ridIndex = x'01ff' where value = '>=3'",
           "drop table LXVersion_RidIndexes",
       }) {
    SCOPED_TRACE(damage);
    test::WrittenLibrary library(ratedPhotos());
    library.execute("Library.cvdb", damage);
    LXRatingIndex& index = *library.open()->ratingIndex();
    expectTheRatedPhotos(index);

    // Version 8 is an original and does not belong in the index. Adding it by hand spoils the
    // sets, and the repair must drop it again by going back to the rows.
    index.addVersionId_withMainRating(8, 5);
    index.repairRatingIndexes();
    expectTheRatedPhotos(index);
  }
}

// Part of the versions would pass for the whole library.
TEST(RatingIndex, RowsThatBreakOffStandInForNothingAndTheLibraryDoesNotOpen) {
  sample::Library records;
  for (int version = 0; version < 300; ++version) records.addPhoto("Rated").rating = version % 6;
  test::WrittenLibrary library(records);
  // Without these sets the index depends on the LXVersion rows, and the damaged last page stops
  // that reading partway.
  library.execute("Library.cvdb", "delete from LXVersion_RidIndexes where indexName = 'mainRating'");
  test::damageLastPageOf(library.file("Library.cvdb"), "LXVersion");

  const auto database = library.unopened();
  EXPECT_FALSE(database->openDatabaseWithOptions(0));
  EXPECT_EQ(database->openFailure()->description(),
            library.file("Library.cvdb") + ": its versions cannot be read");
  // Keeps damage apart from a lock held by someone else, for which trying again could help.
  EXPECT_FALSE(database->openFailure()->isLocked);
  EXPECT_EQ(database->ratingIndex(), nullptr);
}

TEST(RatingIndex, AChangeMovesTheVersionAndSparesEarlierSnapshots) {
  const test::OpenLibrary library(ratedPhotos());
  LXRatingIndex& index = *library->ratingIndex();
  const auto fiveStarsBefore = index.indexForRatingOrMore(5);

  // The rating comes first and the version second. The result tells whether anything changed:
  // repeating the call gives false, and so does version 8, which is not in the index. A rating of
  // 7 is accepted and lands in the highest set, 5 or more.
  EXPECT_TRUE(index.setMainRating_forVersionId(3, 7));
  EXPECT_FALSE(index.setMainRating_forVersionId(3, 7));
  EXPECT_FALSE(index.setMainRating_forVersionId(5, 8));
  EXPECT_TRUE(index.setMainRating_forVersionId(7, 1));
  EXPECT_TRUE(index.setMainRating_forVersionId(-1, 6));
  index.dropVersionId(9);

  EXPECT_THAT(index.indexForRatingOrMore(4), Pointee(QdRidList{1}));
  EXPECT_THAT(index.indexForRatingOrMore(5), Pointee(QdRidList{1}));
  EXPECT_THAT(index.indexForRatingOrMore(0), Pointee(QdRidList{1, 2, 3, 4, 5, 7}));
  EXPECT_THAT(index.blankMasterVersionIds(), Pointee(QdRidList{}));
  // The set fetched before the changes still holds version 7, so changes must not alter a list
  // already handed out.
  EXPECT_THAT(fiveStarsBefore, Pointee(QdRidList{7}));
}

TEST(RatingIndex, TheUpgradeTakesOverTheOldSets) {
  const test::OpenLibrary library(ratedPhotos(91));
  library->ratingIndex()->upgradeRatingIndex();
  // The version is raised only after the sets are carried over, since from 92 on the index is
  // expected in the newer form.
  library->setSchemaMinorVersion(92);
  expectTheRatedPhotos(*library->ratingIndex());
}

TEST(RatingIndex, TheStreamLeavesOutOriginalsAndTrash) {
  sample::Library records;
  records.addPhoto("Elsewhere", records.addProject("Trip").uuid);
  // With no photo in the stream folder the answer is null, not an empty list.
  EXPECT_EQ(LXRatingIndex::allStreamVersionIds(test::OpenLibrary(records).get()), nullptr);

  records.addPhoto("Streamed", sample::kStreamFolder);
  records.addPhoto("Original", sample::kStreamFolder).isOriginal = true;
  records.addPhoto("Trashed", sample::kStreamFolder).isInTrash = true;
  EXPECT_THAT(LXRatingIndex::allStreamVersionIds(test::OpenLibrary(records).get()), Pointee(QdRidList{2}));
}

}  // namespace
}  // namespace ombrel::CV2012
