/*
 * Answers questions about a version's keywords from the ids that LXKeywordForVersion gives for it:
 * the models, their names, and whether there are any. What the class keeps itself is the joined
 * text and a three-way answer of unknown, yes or no. Neither follows a change of keywords by
 * itself, so whoever makes one must call clearKeywordNamesAsString and either setHasKeywords or
 * setHasKeywordsToUnknown.
 */
#include "MorainDatabase/Models/Version/Metadata/VersionKeywords.h"

#include <algorithm>
#include <set>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "MorainDatabase/Models/Keyword/LXKeywordForVersion.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Utilities/KeelUtilsFix.h"
#include "platform/text/Strings.h"
#include "platform/threads/Queues.h"
#include "sqlaccess/table/QdRelationshipCache.h"

namespace ombrel::CV2012 {
namespace {

// Never between the two halves of one character.
std::string truncated(std::string_view name) {
  constexpr std::size_t kLongest = 64;
  constexpr char16_t kFirstTrailingHalf = 0xDC00;
  constexpr char16_t kLastTrailingHalf = 0xDFFF;
  const std::u16string units = strings::toUtf16(name);
  if (units.size() <= kLongest) return std::string(name);
  // The first unit to be cut off tells whether the cut falls inside a pair. With 63 letters and
  // one emoji of two units, unit 64 is the trailing half, so 63 units are kept; with 64 letters
  // before the emoji it is the leading half, and all 64 stay.
  const bool splitsPair = units[kLongest] >= kFirstTrailingHalf && units[kLongest] <= kLastTrailingHalf;
  return strings::fromUtf16(units.substr(0, splitsPair ? kLongest - 1 : kLongest));
}

}  // namespace

QdRidList VersionKeywords::keywordIds() const {
  return LXKeywordForVersion::keywordIdsForVersionId_fromDatabase(self().modelId(),
                                                                  self().lxDatabase().get());
}

ModelsOf<LXKeyword> VersionKeywords::keywords() const {
  return sortedById(LXKeyword::modelsForIdList_fromDatabase(keywordIds(), self().database().get()));
}

ModelsOf<LXKeyword> VersionKeywords::sortedKeywords() const {
  Keywords sorted = keywords();
  // Keywords that compare equal stay in the order of their ids, because keywords() sorts by id and
  // this sort is stable.
  std::ranges::stable_sort(
      sorted, [](const auto& a, const auto& b) { return std::is_lt(a->caseInsensitiveCompare(*b)); });
  return sorted;
}

std::vector<std::string> VersionKeywords::keywordNamesWithTruncation_includeParents(
    bool truncate, bool includeParents) const {
  const auto library = self().lxDatabase();
  QdRidList ids = keywordIds();
  if (includeParents) LXKeyword::expandSetToIncludeAllParentIds_fromDatabase(ids, library.get());

  // Names are truncated before they enter the set, so two that agree in their first 64 units can
  // become one. The set also settles the order of names that compare equal in the stable sort
  // below: "Sky" stays ahead of "sky".
  std::set<std::string> distinct;
  for (const auto& keyword : LXKeyword::modelsForIdList_fromDatabase(ids, library.get())) {
    if (const auto& name = keyword->name()) distinct.insert(truncate ? truncated(*name) : *name);
  }
  Names names(distinct.begin(), distinct.end());
  std::ranges::stable_sort(names, [](const std::string& a, const std::string& b) {
    return std::is_lt(KeelUtilsFix::caseInsensitiveNumericCompare(a, b));
  });
  return names;
}

MaybeText VersionKeywords::joinedKeywordNames() const {
  const Names names = keywordNames();
  return names.empty() ? std::nullopt : MaybeText(strings::joined(names, ", "));
}

MaybeText VersionKeywords::keywordNamesAsString() const {
  // A version known to have no keywords is spared the fetching of names.
  return *keptIfWhole(_state->namesAsString,
                      [this] { return hasKeywords() ? joinedKeywordNames() : std::nullopt; });
}

void VersionKeywords::clearKeywordNamesAsString() const {
  if (const State* state = _state.peek()) state->namesAsString.reset();
}

bool VersionKeywords::hasKeywords() const {
  if (const Answer known = _state->hasKeywords; known != Answer::kUnknown) return known == Answer::kYes;
  const ReadWatch reads;
  const bool has = !keywordIds().isEmpty();
  // Only a complete read settles the answer; otherwise it stays unknown and the next call asks
  // again.
  if (reads.complete()) setHasKeywords(has);
  return has;
}

void VersionKeywords::copyHasKeywordsFrom(const VersionKeywords& other) const {
  // If the other version has no state yet, the answer here is left alone. A state that says
  // unknown is copied too, and replaces a known answer.
  if (const State* known = other._state.peek()) _state->hasKeywords = known->hasKeywords.load();
}

bool VersionKeywords::async_hasKeywords() const {
  if (!isMainThread() || _state->hasKeywords != Answer::kUnknown) return hasKeywords();
  if (const auto library = self().database(); library->isOpen()) {
    // The block keeps the version alive and records its answer through hasKeywords, where later
    // calls find it. Until then, each call on the main thread queues another block.
    library->addBackgroundBlock([version = sharedSelf()] { version->hasKeywords(); });
  }
  return false;
}

void VersionKeywords::cacheKeywords(const Keywords& keywords) const {
  // The library may have no such cache, and then neither this nor clearKeywordCache does anything.
  if (const auto cache = self().lxDatabase()->keywordIdsForVersionId()) {
    cache->cacheForeignKeys_forKey(QdModel::modelIdsForModels(keywords), self().modelIdAsNumber());
  }
}

void VersionKeywords::clearKeywordCache() const {
  if (const auto cache = self().lxDatabase()->keywordIdsForVersionId()) {
    cache->clearForeignKeyCacheForKey(self().modelIdAsNumber());
  }
}

}  // namespace ombrel::CV2012
