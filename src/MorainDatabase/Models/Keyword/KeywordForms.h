#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "platform/values/Value.h"
#include "sqlaccess/model/Models.h"

namespace ombrel::CV2012 {

inline constexpr std::string_view LXKeywordsVersionKey = "keywords_version";
inline constexpr std::string_view LXKeywordsKey = "keywords";
inline constexpr std::string_view LXKeywordParentUuid = "parentUuid";
inline constexpr std::string_view LXKeywordChildren = "zChildren";
inline constexpr std::string_view gKeywordsPlist = "Keywords.plist";
inline constexpr std::int64_t kKeywordsVersion = 7;

// The part of LXKeyword that exports and imports a whole tree, in three forms:
//
//   outline      table                          dictionary
//   Places       "Places" = "Places";           {Places: {Italy: ""}}
//   <tab>Italy   "Places\tItaly" = "Italy";
class KeywordForms {
 public:
  using Keywords = ModelsOf<LXKeyword>;

  // ---- Writing, on the calling thread

  // The outline, after a byte-order mark.
  static std::string stringRepresentationForDatabase(LXDatabase* database);
  static std::string localizableRepresentationForDatabase(LXDatabase* database);
  static Dictionary archiveDictionaryForDatabase(LXDatabase* database);
  // None for a library without a root keyword.
  static std::optional<Dictionary> keywordsDictionaryForDatabase(LXDatabase* database);

  // The children of no keyword are the roots. `localized` gives other names by inverted archive string. The
  // dictionary ends at a keyword that is met again, and at LXKeyword::kMaxHierarchyLevel.
  static void _addChildrenOfKeyword_toDictionary_localizedDictionary_fromDatabase(const LXKeyword* keyword,
                                                                                  Dictionary& dictionary,
                                                                                  const Dictionary* localized,
                                                                                  LXDatabase* database);
  static std::map<std::string, std::shared_ptr<LXKeyword>> _directChildrenDictionary_fromDatabase(
      const LXKeyword* keyword, LXDatabase* database);

  // ---- Importing: at once, or on the database's background queue when called on the main thread

  static void importStringRepresentation_toDatabase(std::string outline, LXDatabase* database);
  // From inverted archive strings to the names to use for their leaves.
  static void importLocalizableRepresentation_toDatabase(Dictionary table, LXDatabase* database);
  static void importArchiveDictionary_toDatabase(Dictionary dictionary, LXDatabase* database);

  // The work of those three. No keyword can be made, so each answers the ones that exist already, in the
  // order of the form; what stands under a missing one is missing too.
  static Keywords addKeywordsFromOutline(std::string_view outline, LXDatabase* database);
  static Keywords addKeywordsFromTable(const Dictionary& table, LXDatabase* database);
  static Keywords _addKeywordsFromDictionary_parent_fromDatabase(const Dictionary& dictionary,
                                                                 const LXKeyword* parent,
                                                                 LXDatabase* database);

  // ---- The database's note of unsaved keywords

  static void forceKeywordsToSaveForDatabase(LXDatabase* database);
  static void saveKeywordsIfChangedForDatabase(LXDatabase* database);
};

}  // namespace ombrel::CV2012
