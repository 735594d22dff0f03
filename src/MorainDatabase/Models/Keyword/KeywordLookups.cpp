// Finding keywords by name, by path and by part of a name, and the rules for adding them.

#include <algorithm>
#include <concepts>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "MorainDatabase/Models/Keyword/LXKeywordIndex.h"
#include "MorainDatabase/Models/Keyword/LXKeywordMgr.h"
#include "platform/text/Strings.h"
#include "sqlaccess/connection/QdKPreparedSql.h"

namespace ombrel::CV2012 {
namespace {

using Ptr = LXKeyword::Ptr;
using Keywords = LXKeyword::Keywords;
using MatchLocation = LXKeyword::MatchLocation;

// From this many candidates on, SQLite checks a prefix sooner than the filter does.
constexpr std::uint64_t kManyCandidates = 500;

// An archive string has the leaf first, as in "Italy\tPlaces", and an inverted one the root first,
// as in "Places\tItaly".
enum class PathOrder { kLeafFirst, kRootFirst };

// Follows a path down from its root. A missing level ends the walk, lest the next name be taken for a root.
Ptr descend(std::string_view path, PathOrder order,
            const std::invocable<std::string_view, const LXKeyword*> auto& childNamed) {
  std::vector<std::string_view> names = strings::split(path, LXKeyword::archiveDelimiter());
  if (order == PathOrder::kLeafFirst) std::ranges::reverse(names);
  // Tested after the reversal, so it is the root's name in either order. A path without one finds
  // nothing, and childNamed is not called.
  if (names.front().empty()) return nullptr;
  Ptr keyword;
  for (const std::string_view name : names) {
    // In the first round the parent is null, which childNamed takes as the root level.
    // "Italy\tPlaces" asks for Places among the roots, then for Italy under Places.
    keyword = childNamed(name, keyword.get());
    if (!keyword) break;
  }
  return keyword;
}

// Resolves each level through the add-if-missing rule. With notify, a notification goes out at
// each level that has to be made, not once for the path.
Ptr addPath(std::string_view path, PathOrder order, LXDatabase* database, bool notify) {
  return descend(path, order, [&](std::string_view name, const LXKeyword* parent) {
    return LXKeyword::addKeywordIfMissing_withParent_fromDatabase_withNotification(name, parent, database,
                                                                                   notify);
  });
}

std::optional<std::string> likePattern(std::string_view part, MatchLocation location) {
  // Escaped so that "%" and "_" in the text match only themselves: "50%" at the start becomes
  // "50\%%", a literal percent sign and then the wildcard. The queries must therefore name the
  // backslash as their escape character.
  const std::string literal = QdKPreparedSql::escapeLikeSpecialChars(part);
  switch (location) {
    case MatchLocation::kStart: return literal + '%';
    case MatchLocation::kEnd: return '%' + literal;
    case MatchLocation::kAnywhere:
    // Has the same pattern as kAnywhere; the caller turns the condition round with "not like".
    case MatchLocation::kNowhere: return '%' + literal + '%';
  }
  return std::nullopt;
}

// Expects the part decomposed and lowercased, as the caller passes it, since it is compared with
// searchName.
Keywords keywordsMatchingPart(const std::string& part, MatchLocation location, LXDatabase& library) {
  const auto pattern = likePattern(part, location);
  if (!pattern) return {};
  // Handled before the index, which can only narrow down keywords that may contain the part, while
  // these are the ones that do not. In SQL a null searchName satisfies neither "like" nor "not
  // like", so such a row is not found here.
  if (location == MatchLocation::kNowhere) {
    return LXKeyword::modelsFromDatabase_where(&library, R"(searchName not like ? escape '\')", {*pattern});
  }

  constexpr std::string_view kIsLike = R"(searchName like ? escape '\')";
  LXKeywordIndex* index = library.keywordIndex();
  // The ids are only candidates, so each is still checked against the pattern: for "it" at the
  // start, "white" may be among them but fails "it%". No answer from the index means a query over
  // the whole table, whereas an empty list means no match.
  const auto candidates = index ? index->keywordIdsThatMayContainString(part) : std::nullopt;
  if (!candidates) return LXKeyword::modelsFromDatabase_where(&library, kIsLike, {*pattern});
  if (location == MatchLocation::kStart && candidates->count() >= kManyCandidates) {
    return LXKeyword::modelsFromDatabase_where(
        &library, R"(modelId in (#?) and searchName like ? escape '\')", {*candidates, *pattern});
  }
  return LXKeyword::setOfModels_where(LXKeyword::modelsForIdList_fromDatabase(*candidates, &library), kIsLike,
                                      {*pattern});
}

// Of the keywords with this name, the one that an import prefers.
Ptr existingKeywordForImport(std::string_view name, bool isTavrinImport, LXDatabase* database) {
  // Null stands for the root level in findKeyword_withParent_fromDatabase, so a missing parent has
  // to end here, or a root of that name would pass for its child.
  const auto under = [&](const Ptr& parent) {
    return parent ? LXKeyword::findKeyword_withParent_fromDatabase(name, parent.get(), database) : nullptr;
  };
  if (isTavrinImport) {
    const Ptr root =
        LXKeyword::findKeywordWithString_fromDatabase(LXKeyword::tavrinKeywordString(), database);
    if (Ptr keyword = under(root)) return keyword;
  }
  // The order decides which of several equal names wins: a root, then a child of the imported
  // keyword, then the highest one anywhere in the tree.
  if (Ptr keyword = LXKeyword::findKeyword_withParent_fromDatabase(name, nullptr, database)) return keyword;
  if (Ptr keyword = under(LXKeyword::importedKeywordFromDatabase(database))) return keyword;
  return LXKeyword::findKeyword_fromDatabase(name, database);
}

}  // namespace

// ---- Finding one

Ptr LXKeyword::findKeyword_fromDatabase(std::string_view name, LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  const std::string stored = strings::decomposed(name);
  LXKeywordIndex* index = library->keywordIndex();
  Keywords named = index ? index->keywordsIndexedByName(stored) : Keywords();
  // An index that knows no such name does not settle the matter; the table is asked as well.
  // Sorting by id gives equally high keywords a fixed order, from which the first is taken.
  if (named.empty()) named = sortedById(modelsFromDatabase_where(library.get(), "name=?", {stored}));
  return highestKeywordFromCollection(named);
}

Ptr LXKeyword::findKeyword_withParent_fromDatabase(std::string_view name, const LXKeyword* parent,
                                                   LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  const std::string stored = strings::decomposed(name);
  const auto parentId = parent ? std::optional(parent->modelId()) : std::nullopt;
  if (LXKeywordIndex* index = library->keywordIndex()) {
    if (Ptr keyword = index->keywordIndexedByName_withParentId(stored, parentId)) return keyword;
  }
  // Roots need a query of their own, because in SQL "parentId = null" is true for no row.
  return parentId ? anyModelFromDatabase_where(library.get(), "name=? and parentId=?", {stored, *parentId})
                  : anyModelFromDatabase_where(library.get(), "name=? and parentId is null", {stored});
}

Ptr LXKeyword::findKeyword_withParent(std::string_view name, const LXKeyword* parent) {
  // Searches the parent's own database. Without a parent there is none to take, so null is passed
  // on and orDefault chooses.
  return findKeyword_withParent_fromDatabase(name, parent, parent ? parent->lxDatabase().get() : nullptr);
}

Ptr LXKeyword::findKeywordWithString_fromDatabase(std::string_view archive, LXDatabase* database) {
  return descend(archive, PathOrder::kLeafFirst, [&](std::string_view name, const LXKeyword* parent) {
    return findKeyword_withParent_fromDatabase(name, parent, database);
  });
}

Ptr LXKeyword::highestKeywordFromCollection(const Keywords& keywords) {
  // The highest keyword has the smallest level, as the root's side of the tree has the low
  // numbers. Among equals the first in the collection wins, and an empty collection gives null.
  const auto highest = std::ranges::min_element(keywords, {}, &LXKeyword::hierarchyLevel);
  return highest == keywords.end() ? nullptr : *highest;
}

Ptr LXKeyword::favoriteKeywordFromDatabase(LXDatabase* database) {
  return findKeyword_withParent_fromDatabase(kTavrinCheckmarkKeywordLabel,
                                             tavrinKeywordFromDatabase(database).get(), database);
}

// ---- Finding many

Keywords LXKeyword::allKeywordsFromDatabase(LXDatabase* database) {
  return sortedById(modelsFromDatabase_where(database, {}));
}

Keywords LXKeyword::rootLevelKeywordsFromDatabase(LXDatabase* database) {
  return sortedById(modelsFromDatabase_where(database, "parentId is null"));
}

ValueMap<Keywords> LXKeyword::keywordsForIdsByKey(const ValueMap<Set>& idsByKey, LXDatabase* database) {
  // Joins the ids of all keys, so that a keyword wanted under several keys is fetched once and
  // then shared.
  QdRidList allIds;
  for (const auto& [key, ids] : idsByKey) allIds.orNumbers(ids);
  ValueMap<Ptr> keywordsById;
  for (const Ptr& keyword : modelsForIdList_fromDatabase(allIds, database)) {
    keywordsById.emplace(keyword->modelId(), keyword);
  }

  ValueMap<Keywords> keywordsByKey;
  for (const auto& [key, ids] : idsByKey) {
    for (const Value& id : ids) {
      if (const auto found = keywordsById.find(id); found != keywordsById.end()) {
        // The entry for a key is created by its first keyword found. If only 1 and 2 exist, ids
        // {1, 2} under one key give both and {2, 9} under another give 2 alone, while a key with
        // just {9} is absent from the result.
        keywordsByKey[key].push_back(found->second);
      }
    }
  }
  return keywordsByKey;
}

Keywords LXKeyword::keywordsMatchingString_partial_matchLocation(std::string_view text, bool partial,
                                                                 MatchLocation location,
                                                                 LXDatabase* database) {
  // An empty part would give a pattern of wildcards alone, which matches every name.
  if (text.empty()) return {};
  const auto library = LXDatabase::orDefault(database);
  const std::string stored = strings::decomposed(text);
  // A partial search compares lowercased text with searchName; an exact one compares the name
  // itself and ignores the location.
  return sortedById(partial ? keywordsMatchingPart(strings::lowercased(stored), location, *library)
                            : modelsFromDatabase_where(library.get(), "name=?", {stored}));
}

bool LXKeyword::isUniqueKeyword(std::string_view name, LXDatabase* database) {
  // True also when no keyword has the name. The location is a mere filler, as the search is exact.
  return keywordsMatchingString_partial_matchLocation(name, false, MatchLocation::kStart, database).size() <=
         1;
}

// ---- Adding

Ptr LXKeyword::addKeywordIfMissing_withParent_fromDatabase_withNotification(std::string_view name,
                                                                            const LXKeyword* parent,
                                                                            LXDatabase* database,
                                                                            bool notify) {
  // One converted and decomposed spelling serves both the lookup and the new keyword, so that the
  // lookup cannot miss a name that is then added again.
  const std::string stored = makeUniqueName_forParent(convertFromKeypath(name), parent);
  Ptr keyword = findKeyword_withParent_fromDatabase(stored, parent, database);
  // An empty name is looked up but never made into a keyword, so the answer for it is usually
  // null.
  if (keyword || stored.empty()) return keyword;
  keyword = initWithName_parent_inDatabase(stored, parent, database);
  if (notify) keywordsDidChange();
  return keyword;
}

Ptr LXKeyword::addKeywordWithString_fromDatabase_withNotification(std::string_view archive,
                                                                  LXDatabase* database, bool notify) {
  return addPath(archive, PathOrder::kLeafFirst, database, notify);
}

Ptr LXKeyword::addKeywordWithInvertedString_fromDatabase_withNotification(std::string_view inverted,
                                                                          LXDatabase* database, bool notify) {
  return addPath(inverted, PathOrder::kRootFirst, database, notify);
}

Keywords LXKeyword::addKeywordsForKeywordStrings(const std::vector<std::string>& archives) {
  Keywords keywords;
  QdRidList seen;
  for (const std::string& archive : archives) {
    // setRid tells whether the id was new to the list, so two strings that lead to one keyword
    // yield it once.
    if (Ptr keyword = addKeywordWithString(archive); keyword && seen.setRid(keyword->modelId())) {
      keywords.push_back(std::move(keyword));
    }
  }
  return sortedById(std::move(keywords));
}

// Only decomposes the name and adds nothing to set it apart from a sibling's; addKeywordIfMissing
// then answers the existing sibling instead of making a second one.
std::string LXKeyword::makeUniqueName_forParent(std::string_view name, const LXKeyword* /*parent*/) {
  return strings::decomposed(name);
}

// Adds nothing itself: the result is the archive string under which the caller can add the
// keyword, or none if cleaning leaves no text.
std::optional<std::string> LXKeyword::keywordToAddViaImport_isTavrinImport_fromDatabase(
    std::string_view text, bool isTavrinImport, LXDatabase* database) {
  const std::string name = cleanKeywordString(text);
  if (name.empty()) return std::nullopt;
  if (const Ptr existing = existingKeywordForImport(name, isTavrinImport, database)) {
    // The full path of the existing keyword, so that adding by this string leads back to it
    // instead of to a new root.
    return existing->archiveString();
  }
  // Tested before isTavrinImport, so while the keywords are locked a new name gets the imported
  // label whichever kind of import it is.
  if (LXKeywordMgr::sharedKeywordMgr().keywordsLocked()) return addImportedLabelToArchiveString(name);
  return isTavrinImport ? appendString_aboveArchiveString(tavrinKeywordString(), name) : name;
}

std::set<std::string> LXKeyword::keywordsToAddViaImport_isTavrinImport_fromDatabase(std::string_view text,
                                                                                    bool isTavrinImport,
                                                                                    LXDatabase* database) {
  std::set<std::string> archives;
  for (const std::string& name : splitUpMultipleKeywords(text)) {
    if (auto archive = keywordToAddViaImport_isTavrinImport_fromDatabase(name, isTavrinImport, database)) {
      // Names that resolve to the same path, such as two spellings of one existing keyword, fall
      // together in the set.
      archives.insert(std::move(*archive));
    }
  }
  return archives;
}

}  // namespace ombrel::CV2012
