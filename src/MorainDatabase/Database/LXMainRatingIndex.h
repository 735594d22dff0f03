#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/index/QdRidIndex.h"

namespace ombrel::CV2012 {

// Seven nested sets of version ids: all of them, and those rated at least 0, 1, ... 5. Once the index is
// loaded each of the seven exists.
class LXMainRatingIndex final : public QdRidIndex {
 public:
  static constexpr std::array<std::string_view, 7> kKeys = {"all", ">=0", ">=1", ">=2", ">=3", ">=4", "=5"};

  using QdRidIndex::QdRidIndex;

  std::string_view className() const override { return "LXMainRatingIndex"; }

  // For -1 (all) to 5; null for any other level.
  Ids indexForRatingOrMore(std::int64_t rating) const;
  void setIndex_forKey(QdRidList ids, std::string_view key) { setIndex_forValue(std::move(ids), key); }

  Ids allModelIds() const { return indexForValue("all"); }
  Ids index0OrMore() const { return indexForValue(">=0"); }
  Ids index1OrMore() const { return indexForValue(">=1"); }
  Ids index2OrMore() const { return indexForValue(">=2"); }
  Ids index3OrMore() const { return indexForValue(">=3"); }
  Ids index4OrMore() const { return indexForValue(">=4"); }
  Ids index5() const { return indexForValue("=5"); }
  void setAllModelIds(QdRidList ids) { setIndex_forKey(std::move(ids), "all"); }
  void setIndex0OrMore(QdRidList ids) { setIndex_forKey(std::move(ids), ">=0"); }
  void setIndex1OrMore(QdRidList ids) { setIndex_forKey(std::move(ids), ">=1"); }
  void setIndex2OrMore(QdRidList ids) { setIndex_forKey(std::move(ids), ">=2"); }
  void setIndex3OrMore(QdRidList ids) { setIndex_forKey(std::move(ids), ">=3"); }
  void setIndex4OrMore(QdRidList ids) { setIndex_forKey(std::move(ids), ">=4"); }
  void setIndex5(QdRidList ids) { setIndex_forKey(std::move(ids), "=5"); }

  void addModelId(Rid id) { addToIndexForId_forValue(id, "all"); }
  // Whether a set changed. An id that is not in "all" is ignored.
  bool setMainRating_forModelId(std::int64_t rating, Rid id);

  // Of the last load, the lowest level, from -1, whose set was not stored; none when each was.
  std::optional<std::int64_t> lowestLevelWithoutStoredSet() const { return _lowestLevelWithoutStoredSet; }

  void loadIndex() override;
  void startOver() override;
  // Stores the empty sets too.
  void saveIndex() override { saveDirtySets(EmptySets::kStore); }
  void removeFromIndex(const QdModel& model) override;

 private:
  void addMissingLevels();

  std::optional<std::int64_t> _lowestLevelWithoutStoredSet;  // written only by loadIndex(), before sharing
};

}  // namespace ombrel::CV2012
