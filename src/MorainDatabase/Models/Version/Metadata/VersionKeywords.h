#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// A version's keywords. Their ids are asked for once, and kept by the library.
class VersionKeywords : public ModelTopic<LXVersion, VersionKeywords> {
  using Keywords = ModelsOf<LXKeyword>;
  using Names = std::vector<std::string>;

 public:
  Keywords keywords() const;
  Keywords sortedKeywords() const;

  // Each name once, with "k2" before "k10". Truncation is to 64 UTF-16 units.
  Names keywordNames() const { return keywordNamesWithTruncation_includeParents(false, false); }
  Names keywordNamesWithTruncation_includeParents(bool truncate, bool includeParents) const;
  // As "k2, k10"; none without names. The second form is worked out once and kept.
  MaybeText joinedKeywordNames() const;
  MaybeText keywordNamesAsString() const;
  void clearKeywordNamesAsString() const;

  bool hasKeywords() const;
  // On the main thread, false until the background queue has found out.
  bool async_hasKeywords() const;
  void setHasKeywords(bool has) const { _state->hasKeywords = has ? Answer::kYes : Answer::kNo; }
  void setHasKeywordsToUnknown() const { _state->hasKeywords = Answer::kUnknown; }

  // These change the ids that the library keeps for the version, and no row.
  void cacheKeywords(const Keywords& keywords) const;
  void clearKeywordCache() const;

 protected:
  void copyHasKeywordsFrom(const VersionKeywords& other) const;

 private:
  enum class Answer { kUnknown, kYes, kNo };
  struct State {
    mutable std::atomic<Answer> hasKeywords = Answer::kUnknown;
    Cached<MaybeText> namesAsString;
  };

  QdRidList keywordIds() const;

  TopicState<State> _state;
};

}  // namespace ombrel::CV2012
