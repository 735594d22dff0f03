#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/threads/Lazy.h"
#include "platform/values/Value.h"
#include "queries/stored/LXQuery.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::CV2012 {

// A group of criteria and further groups. It observes its sub-queries and passes their changes on.
class LXMultiItemQuery final : public LXQuery {
 public:
  using Subqueries = std::vector<std::shared_ptr<LXQuery>>;

  // How deep groups may be stored, the outermost counting as one.
  static constexpr int kMaxDepth = 64;

  // What is missing or of the wrong kind reads as its default, and anything but a dictionary with entries as
  // the default album query. Null when groups are stored deeper than kMaxDepth, and a ReadWatch then sees a
  // failed read: the query without them would select something else.
  static std::shared_ptr<LXMultiItemQuery> initWithInfoDictionary(const Value& dictionary);
  static std::shared_ptr<LXMultiItemQuery> initWithDefaultForAlbumWithRating(bool isRatingEnabled);
  // Empty and disabled; but the album query is enabled and holds the default criteria, all disabled.
  explicit LXMultiItemQuery(QueryItemType type);
  LXMultiItemQuery(const LXMultiItemQuery& other);
  ~LXMultiItemQuery() override;

  static std::shared_ptr<LXSingleItemQuery> defaultColorLabelQuery();
  static std::shared_ptr<LXSingleItemQuery> defaultFlaggedQuery();
  static std::shared_ptr<LXSingleItemQuery> defaultGeneralQuery();

  MatchType matchType() const { return _matchType; }
  void setMatchType(MatchType matchType);
  // The match type by its name. What is unknown counts as "AnyCriteria".
  std::string_view conjunction() const;
  void setConjunction(std::string_view name);

  bool stackPicksOnly() const { return _stackPicksOnly; }
  void setStackPicksOnly(bool stackPicksOnly);
  // What an older library stores instead of stackPicksOnly; the album converts it.
  std::optional<bool> preConversionIgnoreStackGroupings() const { return _preConversionIgnoreStackGroupings; }

  // Counts the changes.
  std::uint64_t sequenceNumber() const { return _sequenceNumber; }
  void setSequenceNumber(std::uint64_t number) { _sequenceNumber = number; }

  // The lists are snapshots. A null sub-query is ignored; an index past the end appends.
  Subqueries subqueries() const { return _subqueries.copy(); }
  Subqueries enabledSubqueries() const;
  Subqueries subqueriesWithType(QueryItemType type) const;
  Subqueries enabledSubqueriesWithType(QueryItemType type) const;
  std::shared_ptr<LXQuery> subqueryWithType(QueryItemType type) const;
  std::shared_ptr<LXQuery> enabledSubqueryWithType(QueryItemType type) const;
  void setSubqueries(const Subqueries& subqueries);
  void addSubquery(const std::shared_ptr<LXQuery>& subquery);
  void addSubquery_atIndex(const std::shared_ptr<LXQuery>& subquery, std::size_t index);
  void removeSubquery(const std::shared_ptr<LXQuery>& subquery);

  // False for the match types that do not consult the sub-queries.
  bool allowsSubqueries() const;
  // Whether some enabled criterion is reached through enabled groups.
  bool hasEnabledSubqueries() const;
  // Whether the query is enabled and asks for anything.
  bool hasEnabledPredicates() const;

  // Compiled against the database of the first call and kept until the query changes. May be null.
  std::shared_ptr<const LXSelect> selectForQuery(LXDatabase* database = nullptr) const;
  void setSelectIsStale() { _select.reset(); }

  // Gives an older filter the general, colour label and flag criteria, and drops its unused groups.
  void upgradeFilter();

  std::vector<ChangeObserver*> allChangeObservers() const { return _observers.all(); }
  void addChangeObservers(const std::vector<ChangeObserver*>& observers);
  void removeAllChangeObservers() { _observers.clear(); }

  std::string descriptionForEnabledOnly(bool enabledOnly) const;

  std::shared_ptr<LXQuery> copy() const override { return std::make_shared<LXMultiItemQuery>(*this); }
  bool isEqual(const LXQuery& other) const override;
  std::string description() const override { return descriptionForEnabledOnly(false); }
  void addChangeObserver(ChangeObserver* observer) override { _observers.add(observer); }
  void removeChangeObserver(ChangeObserver* observer) override { _observers.remove(observer); }
  void observeChangeToObject_forKeyPath(const void* object, std::string_view keyPath) override;
  bool affectedByKeyPathChange_previousMainRating_currentMainRating(std::string_view, std::int64_t,
                                                                    std::int64_t) const override {
    return false;
  }
  bool hasEnabledAlbumCriteria() const override;
  void updateKeywordArchiveStringFrom_to(std::string_view oldString, std::string_view newString) override;
  void remapFaceKeys(const FaceKeyMap& newKeys) override;
  void remapModelIds(const ModelIdMap& newIds) override;

 private:
  // Null when too deep.
  static std::shared_ptr<LXMultiItemQuery> read(const Value& dictionary, int depth);
  void _buildDefaultAlbumQuery();
  void adopt(const std::shared_ptr<LXQuery>& subquery, std::size_t index);
  void didChange(std::string_view keyPath) override { observeChangeToObject_forKeyPath(this, keyPath); }

  MatchType _matchType = MatchType::kAny;
  bool _stackPicksOnly = false;
  std::optional<bool> _preConversionIgnoreStackGroupings;
  Guarded<Subqueries> _subqueries;
  ChangeObservers _observers;
  Cached<std::shared_ptr<const LXSelect>> _select;
  std::atomic<std::uint64_t> _sequenceNumber = 0;
};

}  // namespace ombrel::CV2012
