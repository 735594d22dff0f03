/*
 * Finds versions by their keywords in two stages. The static builders store the names, ids or name
 * pattern and choose the partial selects for the match type. Rendering then runs queries at once
 * to turn these into sets of keyword ids with their descendants, and writes one compound select
 * over the sets. The ids are bound by position, so the parts must be rendered in the order in
 * which they stand in the SQL.
 */
#include "queries/criteria/LXKeywordSelect.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "platform/text/Strings.h"
#include "queries/criteria/Builders.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "queries/stored/LXSingleItemQuery.h"

namespace ombrel::CV2012 {
namespace {

// The predicate gets no value, so its list mark stays open until rendering appends a set of ids
// for it.
LXSelectPtr versionsByKeywordId(Predicate::Type type) {
  return selectOf("versionId", tables::kKeywordForVersion, Predicate("keywordId", type));
}

QdRidList keywordIdsWhere(Clause where, LXDatabase* database) {
  return QdRidList::listFromNumbers(
      LXSelect("modelId", tables::kKeyword, std::move(where)).matchingObjectsFromDatabase(database));
}

// Text is looked up as an archive string and gives at most one id. Numbers and sets are checked
// against the keyword table, so ids that the library does not have drop out. Any other kind of
// value gives an empty list.
QdRidList keywordIdsNamedBy(const Value& name, LXDatabase* database) {
  if (const auto archiveString = name.asText()) {
    const auto keyword =
        LXKeyword::findKeywordWithString_fromDatabase(strings::decomposed(*archiveString), database);
    if (keyword) return {keyword->modelId()};
    // To the lookup, an unreadable table is like a missing keyword. This throws for such a table.
    keywordIdsWhere(Predicate::equal("name", name), database);
    return {};
  }
  if (name.isNumber()) return keywordIdsWhere(Predicate::equal("modelId", name), database);
  if (name.asSet() || name.as<QdRidList>()) {
    return keywordIdsWhere(Predicate::inList("modelId", name), database);
  }
  return {};
}

// SQLite takes at most 500 selects in one compound, so a longer one is made of compounds in turn.
std::string compound(std::span<const std::string> parts, std::string_view joint) {
  // With 1000 parts this makes groups of 400, 400 and 200, each wrapped as one select, and then
  // joins the three. Such grouping keeps the result for union and intersect, which are
  // associative; it would change it for except.
  constexpr std::size_t kMostParts = 400;
  if (parts.size() <= kMostParts) return strings::joined(parts, joint);
  std::vector<std::string> groups;
  for (std::size_t start = 0; start < parts.size(); start += kMostParts) {
    groups.push_back(LXSelect::asOneSelect(
        compound(parts.subspan(start, std::min(kMostParts, parts.size() - start)), joint)));
  }
  return compound(groups, joint);
}

}  // namespace

LXKeywordSelect::LXKeywordSelect() { setTable(tables::kKeyword); }

LXSelectPtr LXKeywordSelect::selectFromFilter(const LXMultiItemQuery& query) {
  if (!query.isEnabled() || !query.hasEnabledSubqueries()) return nullptr;
  auto keywords = std::make_shared<LXKeywordSelect>();
  for (const auto& subquery : query.enabledSubqueries()) {
    const auto* criterion = dynamic_cast<const LXSingleItemQuery*>(subquery.get());
    // A criterion without a value is passed over. If none has a value, the select is still made,
    // but it has no keywords and renders to no SQL.
    if (criterion && !criterion->firstValue().isNull()) {
      keywords->keywordStrings().insert(criterion->firstValue());
    }
  }
  keywords->setMatchType(query.matchType());
  keywords->setQueriesForMatchType(query.matchType());
  return keywords;
}

LXSelectPtr LXKeywordSelect::selectForQualifier_firstValue(Qualifier qualifier, const Value& names) {
  // Qualifiers without a search format take no name; they ask whether a version has keywords at
  // all.
  if (!Predicate::searchFormatForQualifier(qualifier)) {
    return emptinessTest(qualifier, selectOf("versionId", tables::kKeywordForVersion));
  }
  const auto text = typedText(names);
  if (!text) return nullptr;
  Clause anyName = Clause::orClause({});
  for (const auto& name : LXKeyword::splitUpMultipleKeywords(*text)) {
    anyName.addPredicate(
        Predicate::like("searchName", *Predicate::searchPattern(qualifier, strings::lowercased(name))));
  }
  // The inversion covers all names together: "is not" with "sea, sky" keeps the versions that have
  // neither keyword.
  return anyName.isEmpty() ? nullptr : invertedIfNegative(qualifier, selectKeywordsLike(std::move(anyName)));
}

LXSelectPtr LXKeywordSelect::selectKeywordsLike(LXWhereClause clause) {
  auto keywords = std::make_shared<LXKeywordSelect>();
  keywords->setKeywordsLike(std::move(clause));
  keywords->setQueriesForMatchType(MatchType::kAny);
  return keywords;
}

// Any-type matches need one select over all ids together, the others one select for each keyword.
// For kAll and kExactOnly these are intersected, so a version needs a keyword from every family.
// Parts that the type does not use are set to null, so a second call leaves nothing behind from
// the first.
void LXKeywordSelect::setQueriesForMatchType(MatchType matchType) {
  using enum MatchType;
  const bool takesAll = matchType == kAny || matchType == kExceptAny;
  const bool takesEach = matchType == kAll || matchType == kExceptAll || matchType == kExactOnly;
  setForAllKeywords(takesAll ? versionsByKeywordId(Predicate::Type::kIn) : nullptr);
  setForEachKeyword(takesEach ? versionsByKeywordId(Predicate::Type::kIn) : nullptr);
  setForExactMatchOnly(matchType == kExactOnly ? versionsByKeywordId(Predicate::Type::kNotIn) : nullptr);
  _combine = matchType == kExceptAll ? Combine::kUnion : Combine::kIntersect;
}

// All keywords that fit the pattern form one family, while each keyword string forms its own. An
// unknown name adds no family, so a search for all of "sea" and an unknown name finds the versions
// with "sea".
std::vector<QdRidList> LXKeywordSelect::keywordFamilies(LXDatabase* database) const {
  std::vector<QdRidList> families;
  const auto add = [&](QdRidList ids) {
    if (ids.isEmpty()) return;
    LXKeyword::expandSetToIncludeAllChildrenIds_fromDatabase(ids, database);
    families.push_back(std::move(ids));
  };
  if (!_keywordsLike.isEmpty()) {
    add(keywordIdsWhere(_keywordsLike, database));
  } else {
    for (const Value& name : _keywordStrings) add(keywordIdsNamedBy(name, database));
  }
  return families;
}

std::optional<std::string> LXKeywordSelect::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
    Array& values, LXBindingVariables& variables, const QdRidList* /*limit*/, LXDatabase* database) const {
  // No SQL is given without a part to render or without a keyword that was found. An empty family
  // list also has to stop here because the compound would have no parts.
  if (!_forAllKeywords && !_forEachKeyword) return std::nullopt;
  const std::vector<QdRidList> families = keywordFamilies(database);
  if (families.empty()) return std::nullopt;

  // The part adds its own bound values first and the ids follow, so the open list mark has to be
  // the last mark in the part.
  const auto render = [&](const LXSelect& part, const QdRidList& keywordIds) {
    auto sql = part.queryWithBindingValues_bindingVariables_fromDatabase(values, variables, database);
    values.emplace_back(keywordIds);
    return sql.value_or("");
  };
  QdRidList all;
  std::vector<std::string> parts;
  for (const QdRidList& family : families) {
    // The union of all families serves the select for all keywords and the exact match, so it has
    // to be complete before either is rendered.
    all.orRids(family);
    if (_forEachKeyword) parts.push_back(render(*_forEachKeyword, family));
  }
  if (_forAllKeywords) parts.push_back(render(*_forAllKeywords, all));
  std::string sql = compound(parts, fmt::format("{}\n", *combineAsString(_combine)));
  // Takes away the versions that have a keyword outside the families. If "Dog" is a child of
  // "Animals", an exact search for "Animals" keeps a version with both but drops one that also has
  // "Tree". SQLite evaluates compounds from left to right, so this applies to the whole result
  // before it.
  if (_exactMatchOnly) sql += "except\n" + render(*_exactMatchOnly, all);
  return isWrapped() ? LXSelect::asOneSelect(sql) : sql;
}

// Works without a database, so it shows the names or the pattern as they were set, not the ids
// found for them.
std::string LXKeywordSelect::descriptionWithIndent(std::int64_t level) const {
  const std::string indent = Predicate::indentForLevel(level);
  std::string text;
  if (_forAllKeywords) text += _forAllKeywords->descriptionWithIndent(level);
  if (_forEachKeyword) {
    text +=
        fmt::format("{}forEach ({}): {}", indent, *combineAsString(_combine), _forEachKeyword->description());
  }
  if (_exactMatchOnly) text += fmt::format("{}exactMatch: {}", indent, _exactMatchOnly->description());
  if (isWrapped()) text = indent + LXSelect::asOneSelect(text + indent);
  return _keywordsLike.isEmpty()
             ? fmt::format("{}{}Keyword Strings: {}\n", text, indent, Value(_keywordStrings).description())
             : fmt::format("{}{}Keywords Like: {}\n", text, indent, _keywordsLike.description());
}

}  // namespace ombrel::CV2012
