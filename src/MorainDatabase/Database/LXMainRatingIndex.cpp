/*
 * Keeps the nested rating sets in step with one another under their text keys. Levels run from -1
 * for "all", and each stands one place further on in kKeys. Loading and starting over both end by
 * adding the sets that are missing.
 */
#include "MorainDatabase/Database/LXMainRatingIndex.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "sqlaccess/model/QdModel.h"

namespace ombrel::CV2012 {
namespace {

// Seven keys give 7 - 2 = 5, the level of the last one.
constexpr std::int64_t kHighestLevel = std::ssize(LXMainRatingIndex::kKeys) - 2;

std::string keyOfLevel(std::int64_t rating) {
  return std::string(LXMainRatingIndex::kKeys[static_cast<std::size_t>(rating + 1)]);
}

}  // namespace

QdRidIndex::Ids LXMainRatingIndex::indexForRatingOrMore(std::int64_t rating) const {
  return rating >= -1 && rating <= kHighestLevel ? indexForValue(keyOfLevel(rating)) : nullptr;
}

bool LXMainRatingIndex::setMainRating_forModelId(std::int64_t rating, Rid id) {
  bool hasChanged = false;
  changeSets([&](Sets& sets) {
    if (!sets[keyOfLevel(-1)].ids().isSet(id)) return;
    for (std::int64_t level = 0; level <= kHighestLevel; ++level) {
      StoredRidList& ids = sets[keyOfLevel(level)];
      // A rating of 3 puts the id into levels 0 to 3 and takes it out of 4 and 5; -1 takes it out
      // of all six and leaves it in "all".
      hasChanged |= level <= rating ? ids.setRid(id) : ids.clearRid(id);
    }
  });
  return hasChanged;
}

void LXMainRatingIndex::loadIndex() {
  QdRidIndex::loadIndex();
  _lowestLevelWithoutStoredSet.reset();
  for (std::int64_t level = kHighestLevel; level >= -1; --level) {
    // Going downwards, the last gap noted is the lowest. This must come before addMissingLevels(),
    // after which no gap shows.
    if (!indexForRatingOrMore(level)) _lowestLevelWithoutStoredSet = level;
  }
  addMissingLevels();
}

void LXMainRatingIndex::startOver() {
  QdRidIndex::startOver();
  addMissingLevels();
}

void LXMainRatingIndex::addMissingLevels() {
  changeSets([](Sets& sets) {
    for (const std::string_view key : kKeys) sets.try_emplace(std::string(key));
  });
}

void LXMainRatingIndex::removeFromIndex(const QdModel& model) { removeRidFromIndex(model.modelId()); }

}  // namespace ombrel::CV2012
