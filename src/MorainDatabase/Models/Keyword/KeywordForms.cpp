/*
 * Writes the keyword tree as text or dictionaries, and reads those forms back. The outline and the
 * table come from one map sorted by path, the archive dictionary from a walk down from the roots.
 * The three imports pass their work to importOffMainThread, which queues it when called on the
 * main thread and otherwise runs it before returning. The functions that do the work ask for no
 * notification, so one notification follows a whole import, and none follows a direct call to
 * them. Saving depends on a flag kept by the database.
 */
#include "MorainDatabase/Models/Keyword/KeywordForms.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "platform/text/Strings.h"
#include "platform/threads/Queues.h"

namespace ombrel::CV2012 {
namespace {

using Ptr = LXKeyword::Ptr;
using Keywords = LXKeyword::Keywords;

constexpr std::string_view kByteOrderMark = "\uFEFF";
constexpr std::string_view kTab = LXKeyword::archiveDelimiter();

// By inverted archive string, so that each follows its parent.
std::multimap<std::string, Ptr> keywordsByPath(LXDatabase* database) {
  // A multimap, since keywords may share a path and each still needs its line in the outline. A
  // tab sorts below every printable character, so "Places\tItaly" comes before "Places 2" and a
  // subtree stays together.
  std::multimap<std::string, Ptr> keywords;
  for (const Ptr& keyword : LXKeyword::allKeywordsFromDatabase(database)) {
    keywords.emplace(keyword->invertedArchiveString(), keyword);
  }
  return keywords;
}

// 0 without a tab.
std::size_t positionAfterLastTab(std::string_view text) {
  // Serves two uses: in "Places\tItaly" the result 7 is where the leaf's name starts, and in the
  // outline line "\t\tRome" the result 2 is also the line's level.
  const std::size_t tab = text.rfind(kTab);
  return tab == std::string_view::npos ? 0 : tab + kTab.size();
}

std::string tableLiteral(std::string_view text) {
  // The backslash has to come first. Later it would double the backslashes that the other escapes
  // put in.
  static constexpr std::pair<std::string_view, std::string_view> kEscapes[] = {
      {"\\", R"(\\)"}, {"\"", R"(\")"}, {"\t", R"(\t)"}, {"\n", R"(\n)"}, {"\r", R"(\r)"}};
  std::string escaped(text);
  for (const auto& [character, escape] : kEscapes) escaped = strings::replacing(escaped, character, escape);
  return '"' + escaped + '"';
}

Keywords childrenOf(const LXKeyword* keyword, LXDatabase* database) {
  return keyword ? keyword->directChildren() : LXKeyword::rootLevelKeywordsFromDatabase(database);
}

class DictionaryWriter {
 public:
  DictionaryWriter(const Dictionary* localized, LXDatabase* database)
      : _localized(localized), _database(database) {}

  Dictionary descendantsOf(const LXKeyword* keyword, std::int64_t depth = 0) {
    if (depth > LXKeyword::kMaxHierarchyLevel) return {};
    // Marked before the children are read and never cleared, so if A holds B and B holds A, the
    // walk skips the second A instead of going round. The depth limit bounds the recursion as
    // well.
    if (keyword) _seen.setRid(keyword->modelId());
    std::vector<Dictionary::Entry> entries;
    for (const Ptr& child : childrenOf(keyword, _database)) {
      if (_seen.isSet(child->modelId())) continue;
      Dictionary below = descendantsOf(child.get(), depth + 1);
      // A leaf gets a text rather than an empty dictionary; the import goes down only into values
      // that are dictionaries.
      entries.push_back({nameOf(*child), below.empty() ? Value("") : Value(std::move(below))});
    }
    return Dictionary(std::move(entries));
  }

 private:
  // Looks up the whole path, so equal names under different parents can have different
  // translations. Without a table, or without a text for the path, the keyword keeps its own name.
  std::string_view nameOf(const LXKeyword& keyword) const {
    const auto translated =
        _localized ? (*_localized)[keyword.invertedArchiveString()].asText() : std::nullopt;
    return translated.value_or(keyword.stringValue());
  }

  const Dictionary* _localized;
  LXDatabase* _database;
  QdRidList _seen;
};

std::vector<std::string_view> linesOf(std::string_view outline) {
  // Left in place, the mark would become part of the first keyword's name.
  if (outline.starts_with(kByteOrderMark)) outline.remove_prefix(kByteOrderMark.size());
  auto lines = strings::split(outline, outline.find('\n') == std::string_view::npos ? "\r" : "\n");
  // An empty line would count as level 0 and cut the path that the following lines build on.
  std::erase(lines, "");
  return lines;
}

std::string translatedPath(std::string_view path, const Dictionary& table) {
  std::vector<std::string_view> names = strings::split(path, kTab);
  std::size_t start = 0;
  for (std::string_view& name : names) {
    // Prefixes are cut from the original path, and before the name is replaced, because the
    // table's keys are untranslated. With "Places" = "Orte" and "Places\tItaly" = "Italien", the
    // prefixes end at 6 and 12 and the result is "Orte\tItalien".
    const std::string_view prefix = path.substr(0, start + name.size());
    start = prefix.size() + kTab.size();
    name = table[prefix].asText().value_or(name);
  }
  return strings::joined(names, kTab);
}

Ptr addQuietly(std::string_view name, const LXKeyword* parent, LXDatabase* database) {
  return LXKeyword::addKeywordIfMissing_withParent_fromDatabase_withNotification(name, parent, database,
                                                                                 false);
}

void importOffMainThread(LXDatabase* database, std::function<void(LXDatabase*)> add) {
  const auto library = LXDatabase::orDefault(database);
  if (!library->isOpen()) return;
  // The block owns its copy of the library handle and of the work, since it may run after the
  // caller has returned.
  auto run = [library, add = std::move(add)] {
    add(library.get());
    LXKeyword::keywordsDidChange();
  };
  if (isMainThread()) {
    library->addBackgroundBlock(std::move(run));
  } else {
    run();
  }
}

}  // namespace

// ---- Writing

std::string KeywordForms::stringRepresentationForDatabase(LXDatabase* database) {
  std::string outline(kByteOrderMark);
  for (const auto& [path, keyword] : keywordsByPath(database)) {
    Keywords lineage;
    keyword->allParents(lineage);
    // Relies on the lineage counting the keyword itself: a root has 1 entry and gets no tab, Italy
    // in Places has 2 and gets one.
    outline.append(lineage.size() - 1, '\t').append(keyword->stringValue()).append("\n");
  }
  return outline;
}

std::string KeywordForms::localizableRepresentationForDatabase(LXDatabase* database) {
  const auto keywords = keywordsByPath(database);
  std::string table;
  // Steps over all keywords that share the path, so that each key stands in the table once.
  for (auto entry = keywords.begin(); entry != keywords.end(); entry = keywords.upper_bound(entry->first)) {
    const std::string_view path = entry->first;
    table +=
        fmt::format("{} = {};\n", tableLiteral(path), tableLiteral(path.substr(positionAfterLastTab(path))));
  }
  return table;
}

Dictionary KeywordForms::archiveDictionaryForDatabase(LXDatabase* database) {
  Dictionary roots;
  _addChildrenOfKeyword_toDictionary_localizedDictionary_fromDatabase(nullptr, roots, nullptr, database);
  return roots;
}

std::optional<Dictionary> KeywordForms::keywordsDictionaryForDatabase(LXDatabase* database) {
  const Keywords roots = LXKeyword::rootLevelKeywordsFromDatabase(database);
  if (roots.empty()) return std::nullopt;
  Array infos;
  for (const Ptr& root : roots) {
    if (auto info = root->infoDictionary()) infos.emplace_back(std::move(*info));
  }
  Dictionary dictionary = {{LXKeywordsVersionKey, kKeywordsVersion}};
  // When no root gives an info dictionary, the result holds the version alone.
  if (!infos.empty()) dictionary.set(LXKeywordsKey, std::move(infos));
  return dictionary;
}

void KeywordForms::_addChildrenOfKeyword_toDictionary_localizedDictionary_fromDatabase(
    const LXKeyword* keyword, Dictionary& dictionary, const Dictionary* localized, LXDatabase* database) {
  // Each call has a writer of its own, so keywords met in one export are not skipped in the next.
  dictionary.merge(DictionaryWriter(localized, database).descendantsOf(keyword));
}

std::map<std::string, Ptr> KeywordForms::_directChildrenDictionary_fromDatabase(const LXKeyword* keyword,
                                                                                LXDatabase* database) {
  std::map<std::string, Ptr> children;
  for (const Ptr& child : childrenOf(keyword, database)) {
    // Of several children with one name, emplace keeps the first. A child without a name is left
    // out.
    if (child->name()) children.emplace(*child->name(), child);
  }
  return children;
}

// ---- Importing

void KeywordForms::importStringRepresentation_toDatabase(std::string outline, LXDatabase* database) {
  importOffMainThread(database, [outline = std::move(outline)](LXDatabase* library) {
    addKeywordsFromOutline(outline, library);
  });
}

void KeywordForms::importLocalizableRepresentation_toDatabase(Dictionary table, LXDatabase* database) {
  importOffMainThread(
      database, [table = std::move(table)](LXDatabase* library) { addKeywordsFromTable(table, library); });
}

void KeywordForms::importArchiveDictionary_toDatabase(Dictionary dictionary, LXDatabase* database) {
  // Returns before importOffMainThread, so an empty dictionary causes no change notification.
  if (dictionary.empty()) return;
  importOffMainThread(database, [dictionary = std::move(dictionary)](LXDatabase* library) {
    _addKeywordsFromDictionary_parent_fromDatabase(dictionary, nullptr, library);
  });
}

Keywords KeywordForms::addKeywordsFromOutline(std::string_view outline, LXDatabase* database) {
  Keywords found;
  Keywords path;  // from the root to the previous line, with null for a missing keyword
  std::size_t previousLevel = 0;
  for (const std::string_view line : linesOf(outline)) {
    const std::size_t level = positionAfterLastTab(line);
    // Drops the previous line and whatever is not above this one. After Places, Italy and Rome at
    // levels 0, 1 and 2, France at level 1 drops 2 - 1 + 1 = 2 entries and leaves Places as its
    // parent. The minimum guards outlines that skip levels: a first line at level 2 and then one
    // at 0 would ask for 3 entries where the path has 1.
    if (level <= previousLevel) path.resize(path.size() - std::min(path.size(), previousLevel - level + 1));
    previousLevel = level;

    const LXKeyword* parent = path.empty() ? nullptr : path.back().get();
    // A null at the end of the path stands for a missing parent, an empty path for the root level.
    // Passing that null on as the parent would look the name up among the roots.
    const bool hasPlace = parent || path.empty();
    path.push_back(hasPlace ? addQuietly(LXKeyword::cleanKeywordString(line.substr(level)), parent, database)
                            : nullptr);
    if (path.back()) found.push_back(path.back());
  }
  return found;
}

Keywords KeywordForms::addKeywordsFromTable(const Dictionary& table, LXDatabase* database) {
  Keywords found;
  for (const auto& entry : table) {
    if (Ptr keyword = LXKeyword::addKeywordWithInvertedString_fromDatabase_withNotification(
            translatedPath(entry.key, table), database, false)) {
      found.push_back(std::move(keyword));
    }
  }
  return found;
}

Keywords KeywordForms::_addKeywordsFromDictionary_parent_fromDatabase(const Dictionary& dictionary,
                                                                      const LXKeyword* parent,
                                                                      LXDatabase* database) {
  Keywords found;
  auto children = _directChildrenDictionary_fromDatabase(parent, database);
  for (const auto& [key, value] : dictionary) {
    // Decomposed to agree with the spelling used for lookups; otherwise an "é" written as one code
    // point would miss a child whose name has it as two.
    const std::string name =
        strings::decomposed(LXKeyword::cleanKeywordString(LXKeyword::convertFromKeypath(key)));
    // A reference into the map, so a keyword found below is remembered for a later key that cleans
    // to the same name.
    Ptr& keyword = children[name];
    if (!keyword) keyword = addQuietly(name, parent, database);
    if (!keyword) continue;
    found.push_back(keyword);
    if (const Dictionary* below = value.asDictionary()) {
      std::ranges::move(_addKeywordsFromDictionary_parent_fromDatabase(*below, keyword.get(), database),
                        std::back_inserter(found));
    }
  }
  return found;
}

// ---- Unsaved keywords

void KeywordForms::forceKeywordsToSaveForDatabase(LXDatabase* database) {
  LXDatabase::orDefault(database)->setKeywordsHaveUnsavedChanges(true);
}

void KeywordForms::saveKeywordsIfChangedForDatabase(LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  if (!library->keywordsHaveUnsavedChanges()) return;
  LXKeyword::saveKeywordsFromDatabase_toPath(library.get(), library->databaseDirectoryPath());
  // Cleared after the write; further calls then return early until the flag is set again.
  library->setKeywordsHaveUnsavedChanges(false);
}

}  // namespace ombrel::CV2012
