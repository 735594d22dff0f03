#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Models/Keyword/KeywordForms.h"
#include "MorainDatabase/Models/Keyword/KeywordKeys.h"
#include "MorainDatabase/Models/Keyword/KeywordTexts.h"
#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// A node of the keyword tree. KeywordTexts explains archive strings.
//
// Names are stored decomposed, and lookups decompose what they are given. The stored parents may form a
// cycle: every walk ends at a keyword that it has met before. Lists of keywords ascend by id unless said
// otherwise. Any thread may call.
class LXKeyword final : public KeepsRecentChange<LXOpenableModel>,
                        public QdQueries<LXKeyword>,
                        public KeywordTexts,
                        public KeywordForms {
 public:
  using Ptr = std::shared_ptr<LXKeyword>;
  using Keywords = ModelsOf<LXKeyword>;

  // ---- The row

  const std::optional<std::string>& name() const { return _name; }
  // The name, empty where there is none.
  std::string_view stringValue() const { return _name ? std::string_view(*_name) : std::string_view(); }
  const std::optional<std::string>& searchName() const { return _searchName; }
  // None for a root keyword.
  std::optional<Rid> parentId() const { return _parentId; }
  bool hasChildren() const { return modelFlagForFlag(kHasChildren); }
  const std::optional<std::string>& shortcut() const { return _shortcut; }
  std::string description() const override;

  void cacheName(std::optional<std::string> name) { _name = std::move(name); }
  void cacheSearchName(std::optional<std::string> name) { _searchName = std::move(name); }
  void cacheParentId(std::optional<Rid> id) { _parentId = id; }
  void cacheHasChildren(bool has) { setModelFlagTo_forFlag(has, kHasChildren); }
  void cacheShortcut(std::optional<std::string> shortcut) { _shortcut = std::move(shortcut); }

  // ---- Up and down the tree

  static constexpr std::int64_t kMaxHierarchyLevel = 500;

  Ptr parent() const;
  std::optional<std::string> parentName() const;
  // Appends this keyword and then its ancestors, until one of them is there already.
  void allParents(Keywords& keywords) const;
  bool hasAncestor(const LXKeyword* keyword) const;
  // 0 for a root, and the maximum in a cycle.
  std::int64_t hierarchyLevel() const { return hierarchyLevelTR(0); }
  std::int64_t hierarchyLevelTR(std::int64_t depth) const;
  std::strong_ordering hierarchyLevelCompare(const LXKeyword& other) const {
    return hierarchyLevel() <=> other.hierarchyLevel();
  }

  // These trust hasChildren(). The third lists level by level.
  Keywords directChildren() const;
  Keywords allChildren() const;
  Keywords _selfAndAllChildrenOrdered() const;

  static Keywords directChildrenOfKeywordId_forDatabase(std::optional<Rid> id, LXDatabase* database);
  static QdRidList keywordIdsForParentIds_fromDatabase(const QdRidList& ids, LXDatabase* database);
  // One query for each level.
  static void expandSetToIncludeAllChildrenIds_fromDatabase(QdRidList& ids, LXDatabase* database);
  static void expandSetToIncludeAllParentIds_fromDatabase(QdRidList& ids, LXDatabase* database);
  static void expandSetToIncludeAllChildren(Keywords& keywords);

  // ---- Paths

  std::string archiveString() const;
  std::string invertedArchiveString() const;
  std::string keyPath() const { return convertToKeypath(archiveString()); }

  // In the order of the keywords.
  static std::vector<std::string> archiveStringsForKeywords(const Keywords& keywords);
  static std::set<std::string> archiveStringsForKeywordIds_fromDatabase(const QdRidList& ids,
                                                                        LXDatabase* database);
  static std::map<std::string, std::string> keywordUuidToArchiveStringForKeywordUuids_fromDatabase(
      const Value& uuids, LXDatabase* database);

  // A keyword is archived as its archive string, and found again in the default database.
  Value encodeWithCoder() const { return archiveString(); }
  static Ptr initWithCoder(const Value& archived) {
    return addKeywordWithString(archived.asText().value_or(""));
  }

  // "Italy > Rome": a root is shown only when it stands alone.
  std::string displayablePathString() const;
  // The parent's path; none for a root.
  std::optional<std::string> displayableAncestorString() const;
  // "Rome (Italy)" where another keyword has the same name, unless the parent is a root.
  std::string displayName() const;
  // Likewise, whatever the parent is.
  static std::optional<std::string> displayNameFromString(std::string_view archive);

  // ---- Order: by name and then by ancestors, with the label of imported keywords last

  std::weak_ordering compare(const LXKeyword& other) const;
  // Also puts the favorite first.
  std::weak_ordering caseInsensitiveCompare(const LXKeyword& other) const;
  bool isFavorite() const;

  // ---- Finding one; null where there is none

  // At any level: the one nearest to a root.
  static Ptr findKeyword_fromDatabase(std::string_view name, LXDatabase* database);
  static Ptr findKeyword(std::string_view name) { return findKeyword_fromDatabase(name, nullptr); }
  // Without a parent, among the roots.
  static Ptr findKeyword_withParent_fromDatabase(std::string_view name, const LXKeyword* parent,
                                                 LXDatabase* database);
  static Ptr findKeyword_withParent(std::string_view name, const LXKeyword* parent);
  // Every level must exist, so a bare name finds only a root.
  static Ptr findKeywordWithString_fromDatabase(std::string_view archive, LXDatabase* database);
  static Ptr findKeywordWithString(std::string_view archive) {
    return findKeywordWithString_fromDatabase(archive, nullptr);
  }
  // The first of those with the lowest level.
  static Ptr highestKeywordFromCollection(const Keywords& keywords);

  static Ptr favoriteKeywordFromDatabase(LXDatabase* database);
  static Ptr importedKeywordFromDatabase(LXDatabase* database) {
    return findKeywordWithString_fromDatabase(importedKeywordString(), database);
  }

  // ---- Finding many

  static Keywords allKeywordsFromDatabase(LXDatabase* database);
  static Keywords rootLevelKeywordsFromDatabase(LXDatabase* database);
  static Keywords topLevelKeywordsFromDatabase(LXDatabase* database) {
    return rootLevelKeywordsFromDatabase(database);
  }
  static Keywords topLevelKeywords() { return rootLevelKeywordsFromDatabase(nullptr); }
  // Each set of ids as keywords, read all at once. A key whose ids find none is left out.
  static ValueMap<Keywords> keywordsForIdsByKey(const ValueMap<Set>& idsByKey, LXDatabase* database);

  // Where in a name the text stands.
  enum class MatchLocation { kStart = 0, kEnd = 1, kAnywhere = 2, kNowhere = 3 };

  // A whole name must match exactly, and a part of one regardless of case. The empty text matches nothing.
  static Keywords keywordsMatchingString_partial_matchLocation(std::string_view text, bool partial,
                                                               MatchLocation location,
                                                               LXDatabase* database = nullptr);
  static Keywords keywordsMatchingString_partial_fromStart(std::string_view text, bool partial,
                                                           bool fromStart) {
    return keywordsMatchingString_partial_matchLocation(
        text, partial, fromStart ? MatchLocation::kStart : MatchLocation::kAnywhere);
  }
  static Keywords keywordsMatchingString_partial(std::string_view text, bool partial) {
    return keywordsMatchingString_partial_fromStart(text, partial, true);
  }
  // Whether at most one keyword has this name.
  static bool isUniqueKeyword(std::string_view name, LXDatabase* database = nullptr);

  // ---- Versions

  static constexpr std::uint64_t kUnknownUseCount = std::numeric_limits<std::int64_t>::max();

  ModelsOf<LXVersion> versions() const;
  std::uint64_t countOfVersions() const;
  Value countOfVersionsAsNumber() const { return countOfVersions(); }
  // Worked out once, and kept as the use count.
  std::uint64_t countOfNonOriginalVersions() const;
  std::uint64_t useCount() const { return _useCount; }
  void setUseCount(std::uint64_t count) { _useCount = count; }
  void clearUseCount() { _useCount = kUnknownUseCount; }
  // Gives every unused keyword the use count 0, with one query.
  static void prefetchEmptyUseCountsForDatabase(LXDatabase* database);
  // Without the originals. The name of each keyword that such a version has is added to `names`.
  static std::uint64_t countOfUniqueVersionsUsingKeywords_keywordNamesUsed(const Keywords& keywords,
                                                                           std::set<std::string>& names);

  // Has this keyword's versions reload their keywords; the second, those of its descendants too.
  void notifyVersionsOfChange() const;
  void notifyChildVersionsOfChange() const;

  // ---- Adding. No keyword can be made, so these answer the one that exists, and null if it or any of its
  // ancestors is missing. Names may be in key-path form.

  static Ptr addKeywordIfMissing_withParent_fromDatabase_withNotification(std::string_view name,
                                                                          const LXKeyword* parent,
                                                                          LXDatabase* database, bool notify);
  static Ptr addKeywordIfMissing_withParent_fromDatabase(std::string_view name, const LXKeyword* parent,
                                                         LXDatabase* database) {
    return addKeywordIfMissing_withParent_fromDatabase_withNotification(name, parent, database, true);
  }
  static Ptr addKeywordIfMissing_withParent(std::string_view name, const LXKeyword* parent) {
    return addKeywordIfMissing_withParent_fromDatabase(name, parent, nullptr);
  }

  static Ptr addKeywordWithString_fromDatabase_withNotification(std::string_view archive,
                                                                LXDatabase* database, bool notify);
  static Ptr addKeywordWithString_fromDatabase(std::string_view archive, LXDatabase* database) {
    return addKeywordWithString_fromDatabase_withNotification(archive, database, true);
  }
  static Ptr addKeywordWithString(std::string_view archive) {
    return addKeywordWithString_fromDatabase(archive, nullptr);
  }
  static Keywords addKeywordsForKeywordStrings(const std::vector<std::string>& archives);

  static Ptr addKeywordWithInvertedString_fromDatabase_withNotification(std::string_view inverted,
                                                                        LXDatabase* database, bool notify);
  static Ptr addKeywordWithInvertedString_fromDatabase(std::string_view inverted, LXDatabase* database) {
    return addKeywordWithInvertedString_fromDatabase_withNotification(inverted, database, true);
  }

  // Only decomposes the name.
  static std::string makeUniqueName_forParent(std::string_view name, const LXKeyword* parent);

  // The archive string under which an import would file a name; none for a blank one.
  static std::optional<std::string> keywordToAddViaImport_isTavrinImport_fromDatabase(std::string_view text,
                                                                                      bool isTavrinImport,
                                                                                      LXDatabase* database);
  // For each name of a typed list.
  static std::set<std::string> keywordsToAddViaImport_isTavrinImport_fromDatabase(std::string_view text,
                                                                                  bool isTavrinImport,
                                                                                  LXDatabase* database);

  static void keywordsDidChange() { postNotificationName_object_userInfo(LXKeywordsDidChange, nullptr); }

  // ---- Inert: no keyword is made, changed or saved.

  void updateHasChildren() {}
  static void saveKeywordsFromDatabase_toPath(LXDatabase* /*database*/, std::string_view /*path*/) {}
  static Ptr tavrinKeywordFromDatabase(LXDatabase* /*database*/) { return nullptr; }
  static Ptr initWithName_parent_inDatabase(std::string_view /*name*/, const LXKeyword* /*parent*/,
                                            LXDatabase* /*database*/) {
    return nullptr;
  }
  static Ptr initWithUuid_name_parent_inDatabase(std::string_view /*uuid*/, std::string_view /*name*/,
                                                 const LXKeyword* /*parent*/, LXDatabase* /*database*/) {
    return nullptr;
  }
  static Ptr initWithModelId_uuid_name_parent_inDatabase(Rid /*id*/, std::string_view /*uuid*/,
                                                         std::string_view /*name*/,
                                                         const LXKeyword* /*parent*/,
                                                         LXDatabase* /*database*/) {
    return nullptr;
  }

 private:
  static constexpr std::uint32_t kHasChildren = kFirstModelFlag;

  Ptr shared() const;
  // This keyword and its ancestors, leaf first.
  Keywords lineage() const;

  std::optional<std::string> _name;
  std::optional<std::string> _searchName;
  std::optional<std::string> _shortcut;
  std::optional<Rid> _parentId;
  mutable std::atomic<std::uint64_t> _useCount = kUnknownUseCount;
};

}  // namespace ombrel::CV2012
