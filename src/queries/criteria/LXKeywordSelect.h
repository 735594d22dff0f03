#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "queries/select/LXSelect.h"

namespace ombrel::CV2012 {

// The versions that have some keywords, each of which stands for its descendants too. Keywords that the
// library does not have are skipped, and without any it selects nothing.
class LXKeywordSelect final : public LXSelect {
 public:
  LXKeywordSelect();

  // For a group of keyword criteria; null when it is disabled or has no enabled one. The caller inverts the
  // result for the "except" match types.
  static LXSelectPtr selectFromFilter(const LXMultiItemQuery& query);
  // For typed names, separated by commas or semicolons, any of which may match. Null when the qualifier or
  // the value cannot be used.
  static LXSelectPtr selectForQualifier_firstValue(Qualifier qualifier, const Value& names);
  // The clause is on "searchName".
  static LXSelectPtr selectKeywordsLike(LXWhereClause clause);

  // Each is an archive string, a keyword id or a set of ids.
  Set& keywordStrings() { return _keywordStrings; }
  const Set& keywordStrings() const { return _keywordStrings; }
  // Takes the place of the keyword strings.
  void setKeywordsLike(LXWhereClause clause) { _keywordsLike = std::move(clause); }

  MatchType matchType() const { return _matchType; }
  void setMatchType(MatchType matchType) { _matchType = matchType; }
  // Sets the parts below. Each has one list mark that is left unbound, for keyword ids.
  void setQueriesForMatchType(MatchType matchType);
  void setForAllKeywords(LXSelectPtr part) { _forAllKeywords = std::move(part); }
  void setForEachKeyword(LXSelectPtr part) { _forEachKeyword = std::move(part); }
  void setForExactMatchOnly(LXSelectPtr part) { _exactMatchOnly = std::move(part); }

  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit,
      LXDatabase* database) const override;
  std::string descriptionWithIndent(std::int64_t level) const override;

 private:
  // One set for each keyword that was found, with its descendants.
  std::vector<QdRidList> keywordFamilies(LXDatabase* database) const;
  bool isWrapped() const { return _exactMatchOnly || (_forEachKeyword && _keywordStrings.size() > 1); }

  Set _keywordStrings;
  LXWhereClause _keywordsLike;
  MatchType _matchType = MatchType::kAny;
  Combine _combine = Combine::kIntersect;  // of the parts for each keyword
  LXSelectPtr _forAllKeywords;
  LXSelectPtr _forEachKeyword;
  LXSelectPtr _exactMatchOnly;  // subtracted: the versions that have any other keyword
};

}  // namespace ombrel::CV2012
