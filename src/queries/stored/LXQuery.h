#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "MorainDatabase/ChangeObserver.h"
#include "MorainDatabase/Forward.h"
#include "queries/stored/QueryCodes.h"

namespace ombrel::CV2012 {

// A node of a smart album's stored search: a group (LXMultiItemQuery) or a criterion (LXSingleItemQuery).
// Any number of threads may read and compile a tree while none of them changes it.
class LXQuery : public ChangeObserver {
 public:
  using FaceKeyMap = std::map<std::uint64_t, std::uint64_t>;
  using ModelIdMap = std::map<std::uint64_t, std::uint64_t>;

  // Stands for a rating that is not known.
  static constexpr std::int64_t kInvalidRating = -100;

  virtual ~LXQuery() = default;
  LXQuery& operator=(const LXQuery&) = delete;

  // A deep copy, without the observers.
  virtual std::shared_ptr<LXQuery> copy() const = 0;
  virtual bool isEqual(const LXQuery& other) const = 0;
  virtual std::string description() const = 0;

  bool isEnabled() const { return _isEnabled; }
  void setIsEnabled(bool isEnabled);
  QueryItemType type() const { return _type; }
  void setType(QueryItemType type);

  // Observers are not owned: one removes itself before it goes away.
  virtual void addChangeObserver(ChangeObserver* observer) = 0;
  virtual void removeChangeObserver(ChangeObserver* observer) = 0;

  // Whether a change of that property of a version can change the result.
  virtual bool affectedByKeyPathChange_previousMainRating_currentMainRating(
      std::string_view keyPath, std::int64_t previousRating, std::int64_t currentRating) const = 0;
  // Whether the result depends on what other albums hold.
  virtual bool hasEnabledAlbumCriteria() const = 0;

  virtual void updateKeywordArchiveStringFrom_to(std::string_view oldString, std::string_view newString) = 0;
  // Turns criteria on face keys into criteria on the names that the new keys have in the default database.
  virtual void remapFaceKeys(const FaceKeyMap& newKeys) = 0;
  virtual void remapModelIds(const ModelIdMap& newIds) = 0;

 protected:
  LXQuery(QueryItemType type, bool isEnabled) : _isEnabled(isEnabled), _type(type) {}
  LXQuery(const LXQuery&) = default;

  // Tells the observers of a change made through a setter.
  virtual void didChange(std::string_view keyPath) = 0;
  void setIsEnabledSilently(bool isEnabled) { _isEnabled = isEnabled; }

 private:
  bool _isEnabled;
  QueryItemType _type;
};

}  // namespace ombrel::CV2012
