// A keyword's place in the tree, the texts that tell it, and the order of keywords.

#include "MorainDatabase/Models/Keyword/LXKeyword.h"

#include <algorithm>
#include <concepts>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "platform/text/Strings.h"
#include "platform/threads/Immortal.h"

namespace ombrel::CV2012 {
namespace {

std::string joinedNames(const LXKeyword::Keywords& keywords, std::string_view separator) {
  std::vector<std::string_view> names;
  // These are views into the keywords' own names, so the list must outlive the join.
  for (const auto& keyword : keywords) names.push_back(keyword->stringValue());
  return strings::joined(names, separator);
}

std::string qualifiedName(std::string_view name, std::string_view parentName) {
  return fmt::format("{} ({})", name, parentName);
}

// Adds what `step` reaches from the ids, then what it reaches from those, until nothing is new.
void widen(QdRidList& ids, const std::invocable<const QdRidList&> auto& step) {
  // Ids already held are subtracted before the new ones are added, which is what ends a cycle. If
  // 1 and 2 are each other's parent, {1} reaches {2}, then {1} again, which leaves nothing. Adding
  // first would empty every round.
  for (QdRidList reached = ids; !reached.isEmpty(); ids.orRids(reached)) {
    reached = step(reached);
    reached.diffRids(ids);
  }
}

bool isImportedLabel(const LXKeyword& keyword) {
  // The label is decomposed because stored names are, and a composed one might never match. It is
  // worked out once, at the first call.
  static Immortal<std::string> label(strings::decomposed(LXKeyword::importedKeywordString()));
  return keyword.name() == *label;
}

std::weak_ordering compareNames(const LXKeyword& a, const LXKeyword& b, CollationOptions options) {
  // False sorts before true, so the imported label goes after every other name. Two such labels go
  // on to the comparison of names.
  if (const auto order = isImportedLabel(a) <=> isImportedLabel(b); std::is_neq(order)) return order;
  return LXKeyword::compareKeywordName_toName_options(a.stringValue(), b.stringValue(), options);
}

std::weak_ordering compareAncestors(const LXKeyword& a, const LXKeyword& b, CollationOptions options) {
  const auto ofA = a.displayableAncestorString();
  const auto ofB = b.displayableAncestorString();
  // A root has no ancestors and goes before a keyword that has some; two roots are equivalent.
  if (!ofA || !ofB) return ofA.has_value() <=> ofB.has_value();
  return LXKeyword::compareKeywordName_toName_options(*ofA, *ofB, options);
}

}  // namespace

std::string LXKeyword::description() const {
  return fmt::format("{}: name: {}", LXModel::description(), stringValue());
}

LXKeyword::Ptr LXKeyword::shared() const {
  // The keyword must already be owned by a shared_ptr, or shared_from_this throws. The cast takes
  // off the const that it gets from this const method.
  return downcast<LXKeyword>(std::const_pointer_cast<QdModel>(shared_from_this()));
}

// ---- Up

LXKeyword::Ptr LXKeyword::parent() const { return modelForId_fromDatabase(_parentId, database().get()); }

std::optional<std::string> LXKeyword::parentName() const {
  const Ptr above = parent();
  return above ? above->name() : std::nullopt;
}

void LXKeyword::allParents(Keywords& keywords) const {
  // Starting from the ids already in the list lets several keywords share ancestors: with Italy
  // and Places there, Rome adds only itself.
  QdRidList seen = modelIdListForModels(keywords);
  for (Ptr keyword = shared(); keyword && seen.setRid(keyword->modelId()); keyword = keyword->parent()) {
    keywords.push_back(keyword);
  }
}

LXKeyword::Keywords LXKeyword::lineage() const {
  Keywords keywords;
  allParents(keywords);
  return keywords;
}

bool LXKeyword::hasAncestor(const LXKeyword* keyword) const {
  const Ptr above = parent();
  // The search starts at the parent, so a keyword is its own ancestor only in a cycle. Pointers
  // are compared, not ids, and null is never found.
  return above && std::ranges::any_of(above->lineage(), [&](const Ptr& one) { return one.get() == keyword; });
}

std::int64_t LXKeyword::hierarchyLevelTR(std::int64_t depth) const {
  // Nothing records the keywords met, so the limit alone ends a cycle. Places is 0, Italy 1 and
  // Rome 2.
  for (Ptr above = parent(); above && depth < kMaxHierarchyLevel; above = above->parent()) ++depth;
  return std::min(depth, kMaxHierarchyLevel);
}

void LXKeyword::expandSetToIncludeAllParentIds_fromDatabase(QdRidList& ids, LXDatabase* database) {
  widen(ids, [&](const QdRidList& children) {
    return QdRidList::listFromNumbers(
        selectDistinct_fromDatabase_where(LXKeywordParentId, database, "modelId in (#?)", {children}));
  });
}

// ---- Down

LXKeyword::Keywords LXKeyword::directChildren() const {
  // A clear flag saves the query.
  return hasChildren() ? directChildrenOfKeywordId_forDatabase(modelId(), lxDatabase().get()) : Keywords();
}

LXKeyword::Keywords LXKeyword::allChildren() const {
  Keywords children = directChildren();
  // Only the first level depends on hasChildren(); deeper ones are found by parent id. In a cycle
  // this keyword turns up among its own children.
  expandSetToIncludeAllChildren(children);
  return children;
}

LXKeyword::Keywords LXKeyword::_selfAndAllChildrenOrdered() const {
  Keywords ordered = {shared()};
  QdRidList seen = {modelId()};
  // Goes by index because push_back may move the list while it is being walked. Children join the
  // end, so a level is complete before the next begins: Places, Italy, France, Rome.
  for (std::size_t next = 0; next < ordered.size(); ++next) {
    for (Ptr& child : ordered[next]->directChildren()) {
      if (seen.setRid(child->modelId())) ordered.push_back(std::move(child));
    }
  }
  return ordered;
}

LXKeyword::Keywords LXKeyword::directChildrenOfKeywordId_forDatabase(std::optional<Rid> id,
                                                                     LXDatabase* database) {
  // No id gives an empty list, not the roots.
  return id ? sortedById(modelsFromDatabase_where(database, "parentId=?", {*id})) : Keywords();
}

QdRidList LXKeyword::keywordIdsForParentIds_fromDatabase(const QdRidList& ids, LXDatabase* database) {
  return ids.isEmpty() ? QdRidList() : modelIdListFromDatabase_where(database, "parentId in (#?)", {ids});
}

void LXKeyword::expandSetToIncludeAllChildrenIds_fromDatabase(QdRidList& ids, LXDatabase* database) {
  widen(ids,
        [&](const QdRidList& parents) { return keywordIdsForParentIds_fromDatabase(parents, database); });
}

void LXKeyword::expandSetToIncludeAllChildren(Keywords& keywords) {
  const auto library = lxDatabaseForModels(keywords);
  // Without a library the list is left as it was, unsorted.
  if (!library) return;
  const QdRidList given = modelIdListForModels(keywords);
  QdRidList added = given;
  expandSetToIncludeAllChildrenIds_fromDatabase(added, library.get());
  // Leaves only the new ids, so keywords given by the caller are neither fetched nor listed again.
  added.diffRids(given);
  for (Ptr& child : modelsForIdList_fromDatabase(added, library.get())) keywords.push_back(std::move(child));
  keywords = sortedById(std::move(keywords));
}

// ---- Paths

std::string LXKeyword::archiveString() const { return joinedNames(lineage(), archiveDelimiter()); }

std::string LXKeyword::invertedArchiveString() const {
  Keywords path = lineage();
  std::ranges::reverse(path);
  return joinedNames(path, archiveDelimiter());
}

std::vector<std::string> LXKeyword::archiveStringsForKeywords(const Keywords& keywords) {
  std::vector<std::string> archives;
  archives.reserve(keywords.size());
  for (const Ptr& keyword : keywords) archives.push_back(keyword->archiveString());
  return archives;
}

std::set<std::string> LXKeyword::archiveStringsForKeywordIds_fromDatabase(const QdRidList& ids,
                                                                          LXDatabase* database) {
  const auto archives = archiveStringsForKeywords(modelsForIdList_fromDatabase(ids, database));
  // The set merges equal paths, so it may be smaller than the list of ids.
  return {archives.begin(), archives.end()};
}

std::map<std::string, std::string> LXKeyword::keywordUuidToArchiveStringForKeywordUuids_fromDatabase(
    const Value& uuids, LXDatabase* database) {
  std::map<std::string, std::string> archives;
  for (const Ptr& keyword : modelsForUuids_fromDatabase(uuids, database)) {
    archives.emplace(keyword->uuid(), keyword->archiveString());
  }
  return archives;
}

std::string LXKeyword::displayablePathString() const {
  Keywords path = lineage();
  // The list is leaf first, so the root is last and must go before the reversal.
  if (path.size() > 1) path.pop_back();
  std::ranges::reverse(path);
  return joinedNames(path, " > ");
}

std::optional<std::string> LXKeyword::displayableAncestorString() const {
  const Ptr above = parent();
  return above ? std::optional(above->displayablePathString()) : std::nullopt;
}

std::string LXKeyword::displayName() const {
  const Ptr above = parent();
  // The parents are checked first, which spares roots and their children the search for namesakes.
  if (!above || !above->parent() || isUniqueKeyword(stringValue(), lxDatabase().get())) {
    return std::string(stringValue());
  }
  return qualifiedName(stringValue(), above->stringValue());
}

std::optional<std::string> LXKeyword::displayNameFromString(std::string_view archive) {
  auto name = nameFromArchiveString(archive);
  const auto above = parentNameFromString(archive);
  // Works on text alone, so the keyword need not exist; namesakes are looked for in the default
  // database.
  if (name && above && !isUniqueKeyword(*name)) return qualifiedName(*name, *above);
  return name;
}

// ---- Order

std::weak_ordering LXKeyword::compare(const LXKeyword& other) const {
  if (const auto order = compareNames(*this, other, {}); std::is_neq(order)) return order;
  // Different keywords can still be equivalent, since the ancestor text leaves out the root: Rome
  // in Italy under Places equals Rome in Italy under Trips. Do not take equivalence for identity.
  return compareAncestors(*this, other, {});
}

std::weak_ordering LXKeyword::caseInsensitiveCompare(const LXKeyword& other) const {
  if (this == &other) return std::weak_ordering::equivalent;
  // The operands are swapped because true sorts after false, and the favorite is to come first.
  if (const auto order = other.isFavorite() <=> isFavorite(); std::is_neq(order)) return order;
  if (const auto order = compareNames(*this, other, kCaseInsensitive); std::is_neq(order)) return order;
  // Separates names that differ only in case, such as "rome" and "Rome", before ancestors are
  // considered.
  if (const auto order = collate(stringValue(), other.stringValue()); std::is_neq(order)) return order;
  return compareAncestors(*this, other, kCaseInsensitive);
}

bool LXKeyword::isFavorite() const {
  // The name is tested first to spare most keywords the lookup. The name alone is not enough: a
  // namesake elsewhere in the tree is not the favorite.
  return _name == kTavrinCheckmarkKeywordLabel &&
         favoriteKeywordFromDatabase(lxDatabase().get()).get() == this;
}

}  // namespace ombrel::CV2012
