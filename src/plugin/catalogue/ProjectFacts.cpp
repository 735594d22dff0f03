/*
 * Reads all project notes and folders up front, then makes the facts of each project when first
 * asked and shares them from then on. Threads may ask together: the mutex guards the map, not the
 * reading.
 */
#include "plugin/catalogue/ProjectFacts.h"

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "plugin/catalogue/Scan.h"

namespace ombrel::plugin {
namespace {

// Rows without an owner or a text are skipped; of several notes for one owner, the last row read
// wins.
TextMap<Value> readNotes(LXDatabase& database) {
  TextMap<Value> notes;
  const std::string sql =
      "select attachedToUuid, note from LXNote where propertyKey='comment' or propertyKey is null";
  scan(database, kLibraryFileName, "LXNote", sql, [&](const QdKResultSet& row) {
    const auto owner = row.textForColumnIndex(0);
    const auto note = shownTextAt(row, 1);
    if (owner && note) notes.insert_or_assign(Text(*owner), *note);
  });
  return notes;
}

}  // namespace

ProjectFactsCache::ProjectFactsCache(LXDatabase& database)
    : _database(database), _notesByProjectUuid(readNotes(database)) {
  // All folders stay in their table's cache, for the lookups here and those of the tree.
  const WholeReads folderReads(database, kLibraryFileName, "LXFolder");
  LXFolder::modelsFromDatabase_where(&database, "");
  const auto projects = LXFolder::foldersFromDatabase_withFolderType(&database, FolderType::kProject);
  folderReads.check();
  LXFolder::prefetchImageDateRangesForProjects(projects);
}

const std::shared_ptr<const ProjectFacts>& ProjectFactsCache::forProjectUuid(
    std::optional<std::string_view> uuid) {
  if (!uuid) return _noFacts;
  // Tested first so that later calls only read the flag, rather than have threads contend over
  // writing it.
  if (!_someProjectAsked.load(std::memory_order_relaxed)) _someProjectAsked = true;
  {
    const std::scoped_lock lock(_mutex);
    if (const auto known = _factsByUuid.find(*uuid); known != _factsByUuid.end()) return known->second;
  }
  // Read without the lock, so other projects need not wait. Two threads may both read one project;
  // try_emplace keeps the first result and both get that.
  auto facts = std::make_shared<const ProjectFacts>(readFacts(*uuid));
  const std::scoped_lock lock(_mutex);
  return _factsByUuid.try_emplace(Text(*uuid), std::move(facts)).first->second;
}

ProjectFacts ProjectFactsCache::readFacts(std::string_view uuid) const {
  ProjectFacts facts;
  // The note precedes the project's name among the keywords. An unknown project yields no name and
  // leaves the date at its default.
  if (const Value& note = valueOrEmpty(_notesByProjectUuid, uuid); !note.isNull()) {
    facts.keywords.push_back(note);
  }
  // The dates come of the project's versions when it keeps none of its own.
  const WholeReads reads(_database, kLibraryFileName, "LXFolder with LXVersion");
  if (const auto project = LXFolder::modelForUuid_fromDatabase(uuid, &_database)) {
    if (const auto name = project->displayName()) facts.keywords.emplace_back(shownText(*name));
    if (const auto range = project->imageDateRangeForProject()) facts.date = range->minImageDate.date;
  }
  reads.check();
  return facts;
}

}  // namespace ombrel::plugin
