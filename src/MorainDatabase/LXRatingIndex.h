#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/containers/ids/Rid.h"

namespace ombrel::QORA_CORVEL_2012 {
class QdBoolRidIndex;
class QdRidIndexEntity;
}  // namespace ombrel::QORA_CORVEL_2012

namespace ombrel::CV2012 {

class LXMainRatingIndex;

// The stored sets of version ids by rating, and those of the blank master's versions. What the library stores
// is trusted: a set that it lacks is empty. But where the sets cannot be read, or the set of all versions is
// empty, the versions' rows are read in their place, and what they give is kept in memory only. Once loaded
// it is safe on any thread, and hands out snapshots.
class LXRatingIndex {
 public:
  using Ids = std::shared_ptr<const QdRidList>;

  static constexpr std::int64_t kRejected = -1;
  static constexpr std::int64_t kHighestRating = 5;

  // The database owns the index.
  explicit LXRatingIndex(LXDatabase& database);
  ~LXRatingIndex();

  LXDatabase& database() const { return _database; }

  // Part of opening the database; later calls do nothing. False when the versions' rows had to stand in for
  // the stored sets and could not be read whole: the index then keeps nothing of them, and holds no set.
  bool loadIndexes();

  // For kRejected to kHighestRating. Any other level has no set (an empty one below schema 92).
  Ids indexForRatingOrMore(std::int64_t rating) const;
  // Every version that is not an original, rejected and trashed ones too.
  Ids allVersionIds() const { return indexForRatingOrMore(kRejected); }
  // May be null.
  Ids blankMasterVersionIds() const;
  // The versions that the stream shows, those of its project without originals and trash; null if it has
  // none. Read from the version rows, once for the open: a stored set of them could claim any ids. A read
  // that fails is not kept, and a ReadWatch sees it.
  static Ids allStreamVersionIds(LXDatabase* database);
  // The same of every version of the stream's project, which every album but the stream's leaves out,
  // whatever the rows say of originals and trash.
  static Ids allStreamProjectVersionIds(LXDatabase* database);

  std::string description() const;

  // Maintenance. On a read-only library the changes stay in memory.

  // Whether a set changed. A version that is not among allVersionIds() is ignored.
  bool setMainRating_forVersionId(std::int64_t rating, Rid versionId);
  void addVersionId_withMainRating(Rid versionId, std::int64_t rating);
  void addVersionToIndex(const LXVersion& version);
  void addVersionsToIndex(const std::vector<std::shared_ptr<LXVersion>>& versions);
  void dropVersionId(Rid versionId);
  void dropVersionIds(const QdRidList& versionIds);
  void saveIndexes();
  // Rebuilds the sets from the version rows.
  void repairRatingIndexes();
  // Empties the set of all versions, which is how a writer of the library learns that they need a repair.
  void invalidateRatingIndexes();
  // Takes over the sets that libraries below schema 92 keep in their admin data.
  void upgradeRatingIndex();
  void copyIndexSubset_toDatabase(const QdRidList& versionIds, LXDatabase& other) const;

 private:
  void makeIndexes(std::shared_ptr<QdRidIndexEntity> sideTable);
  // Files each version that is not an original under its rating and under whether it has the blank master.
  // False when the rows could not be read whole.
  bool addVersionsFromRows(QdEntity& versions);
  // Whether the rows hold a rating level that no stored set was kept for, or could not be asked.
  bool rowsReachALevelWithoutStoredSet(QdEntity& versions) const;
  void keepOnly(const QdRidList& versionIds);
  bool usesAdminDataSets() const;
  void markDatabaseDirty();

  LXDatabase& _database;
  std::unique_ptr<LXMainRatingIndex> _mainRatingIndex;
  std::unique_ptr<QdBoolRidIndex> _blankMasterIndex;
};

}  // namespace ombrel::CV2012
