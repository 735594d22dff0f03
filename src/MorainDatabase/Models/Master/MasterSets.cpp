/*
 * Turns versions, folders, masters or a whole library into lists of masters or sets of their
 * uuids, with queries for many rows rather than one for each model. The sets by rating and trash
 * start as lists of version row ids, are combined as such, and only then are exchanged for the
 * master uuids that those rows name. Where the database is taken from the models themselves, an
 * empty list is answered first, since it would have none to give. Prefetching returns nothing and
 * only prepares what later getters will ask for.
 */
#include "MorainDatabase/Models/Master/MasterSets.h"

#include <initializer_list>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Note/LXNote.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "platform/threads/Queues.h"

namespace ombrel::CV2012 {
namespace {

using Masters = ModelsOf<LXMaster>;

// Without a rating index the list stays empty, which a caller cannot tell from no version having
// such a rating.
QdRidList versionIdsRatedAtLeast(std::int64_t rating, const LXDatabase& library) {
  QdRidList ids;
  if (const LXRatingIndex* ratings = library.ratingIndex()) {
    ids.orRids(ratings->indexForRatingOrMore(rating).get());
  }
  return ids;
}

// Several versions of one master yield its uuid once.
Set masterUuidsOf(const QdRidList& versionIds, LXDatabase* library) {
  return LXVersion::selectDistinct_fromDatabase_where("masterUuid", library, "modelId in (#?)", {versionIds});
}

// One original may serve two masters, so its uuid is filed under both: with masterUuid A and
// alternateMasterUuid B, the map holds it for A and for B. The masters are then loaded by the
// uuids that the originals name, which can take in halves of pairs that the caller did not pass.
void prefetchOriginalVersions(const Masters& masters, QdDatabase* library) {
  const auto originals = LXMaster::originalVersionsForMasters(masters);
  ValueMap<Text> originalByMaster;
  for (const auto& original : originals) {
    for (const MaybeText& master : {original->masterUuid(), original->alternateMasterUuid()}) {
      if (master) originalByMaster[*master] = original->uuid();
    }
  }
  for (const auto& master :
       LXMaster::modelsForUuids_fromDatabase(LXMaster::allMasterUuidsForVersions(originals), library)) {
    // The masters loaded come from the raw and non-raw columns too, so one may have no entry in
    // the map. It is then left as it was.
    const auto original = originalByMaster.find(master->uuid());
    if (original != originalByMaster.end()) master->cacheOriginalVersionUuid(original->second);
  }
}

// The list is a copy, so masters whose alias data is loaded can be struck from it without touching
// the caller's, and the query asks only for the rest.
void prefetchFileAliases(Masters masters, QdDatabase* library) {
  std::erase_if(masters, [](const auto& master) { return master->fileAliasDataIsLoaded(); });
  if (masters.empty()) return;
  for (const auto& note :
       LXNote::modelsFromDatabase_where(library, "attachedToUuid in (#?) and propertyKey=?",
                                        {QdUuidModel::uuidsForModels(masters), kFileAliasDataKey})) {
    // Notes are matched to masters by uuid, not by position. A master without such a note is left
    // as it was.
    if (const auto master = LXMaster::modelForUuid_fromDatabase(note->attachedToUuid(), library)) {
      master->cacheFileAliasDataNote(note);
    }
  }
}

}  // namespace

Masters MasterSets::mastersForVersions(const Versions& versions) {
  if (versions.empty()) return {};
  return LXMaster::modelsForUuids_fromDatabase(masterUuidsForVersions(versions),
                                               QdModel::databaseForModels(versions).get());
}

Set MasterSets::masterUuidsForVersions(const Versions& versions) {
  return distinctTexts(versions, &LXVersion::masterUuid);
}

// For a version with masterUuid A, raw master A and non-raw master B this gives A and B, each
// once.
Set MasterSets::allMasterUuidsForVersions(const Versions& versions) {
  Set uuids = masterUuidsForVersions(versions);
  uuids.merge(distinctTexts(versions, &LXVersion::rawMasterUuid));
  uuids.merge(distinctTexts(versions, &LXVersion::nonRawMasterUuid));
  return uuids;
}

// Compares with the project's own uuid only, and looks no further down as
// referencedMastersForProject() does.
Masters MasterSets::mastersForProject(const LXFolder* project) {
  if (!project) return {};
  return LXMaster::modelsFromDatabase_where(project->database().get(), "projectUuid=?", {project->uuid()});
}

Masters MasterSets::mastersForLibrary() { return LXMaster::modelsWhere({}); }

// A null folder becomes an empty set of projects, so the one check below covers it, and the folder
// is used only after that.
Masters MasterSets::referencedMastersForProject(const LXFolder* folder) {
  const Set projects = folder ? LXFolder::projectUuidsForFolder(folder) : Set();
  if (projects.empty()) return {};
  return LXMaster::modelsFromDatabase_where(folder->database().get(),
                                            "projectUuid in (#?) and fileIsReference=1", {projects});
}

// A version rated 3 in the trash is taken out here, but its master is still named if another of
// its versions is rated 0 or more and is not in the trash.
Set MasterSets::unratedOrBetterMasterUuidsForDatabase(QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  QdRidList ids = versionIdsRatedAtLeast(0, *library);
  ids.diffRids(library->versionIdsInTrash().get());
  return masterUuidsOf(ids, library.get());
}

// Works in two passes. The first names each master with a rejected or trashed version; the second
// strikes those that also have a version worth keeping. A master with one rejected version and one
// rated 2 outside the trash enters in the first and leaves in the second.
Set MasterSets::rejectedOrTrashedMasterUuidsForDatabase(QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  QdRidList ids = versionIdsRatedAtLeast(LXRatingIndex::kRejected, *library);
  // This must come before the trash is added. A trashed version rated 3 belongs in the list, and
  // subtracting afterwards would take it out again.
  ids.diffRids(versionIdsRatedAtLeast(0, *library));
  ids.orRids(library->versionIdsInTrash().get());
  Set uuids = masterUuidsOf(ids, library.get());
  if (uuids.empty()) return uuids;

  // Without the second read whole, masters that are still wanted would be named for removal.
  const ReadWatch reads;
  // Originals are left out so that they cannot save their master: if its one other version is
  // rejected, it stays named even though its original is rated 0.
  const Set wanted = LXVersion::selectDistinct_fromDatabase_where(
      "masterUuid", library.get(), "masterUuid in (#?) and isInTrash=0 and isOriginal=0 and mainRating>=0",
      {uuids});
  for (const Value& uuid : wanted) uuids.erase(uuid);
  // An empty set can therefore also mean that the read was broken off.
  return reads.complete() ? uuids : Set();
}

// If A and B are each other's alternate, passing either or both gives the two, each once. The
// blank master is erased after the merge because it can come in as an alternate as well as from
// the caller.
Masters MasterSets::allMastersForMasters(const Masters& masters) {
  if (masters.empty()) return {};
  Set uuids = QdUuidModel::uuidsForModels(masters);
  uuids.merge(distinctTexts(masters, &LXMaster::alternateMasterUuid));
  uuids.erase(kBlankMasterUuid);
  return LXMaster::modelsForUuids_fromDatabase(uuids, QdModel::databaseForModels(masters).get());
}

// A master without a type never matches, and the comparison is exact, upper and lower case
// included.
Masters MasterSets::mastersOfFileType_fromMasters(std::string_view type, Masters masters) {
  std::erase_if(masters,
                [type](const auto& master) { return !master->type() || master->type()->view() != type; });
  return masters;
}

// Counts rows in the database by uuid, so a master listed twice counts once.
std::uint64_t MasterSets::countOfReferencedFilesForMasters(const Masters& masters) {
  if (masters.empty()) return 0;
  return LXMaster::countOfModelsFromDatabase_where(QdModel::databaseForModels(masters).get(),
                                                   "uuid in (#?) and fileIsReference=1",
                                                   {QdUuidModel::uuidsForModels(masters)});
}

// Off the main thread the work is done here, before the call returns. On it, the caller must not
// count on anything being ready afterwards. Names that are not known are ignored.
void MasterSets::prefetchRelationships_forObjects(const std::set<std::string>& names,
                                                  const Masters& masters) {
  if (names.empty() || masters.empty()) return;
  if (isMainThread()) return LXModel::sendPrefetchRelationships_forObjects(names, masters);

  const auto library = QdModel::databaseForModels(masters);
  if (names.contains("versions")) LXMaster::cacheMasterVersionsForMasters(masters);
  if (names.contains("originalVersion")) prefetchOriginalVersions(masters, library.get());
  if (names.contains("alternateMaster")) {
    LXMaster::modelsForUuids_fromDatabase(distinctTexts(masters, &LXMaster::alternateMasterUuid),
                                          library.get());
  }
  if (names.contains("importGroup")) {
    LXImportGroup::modelsForUuids_fromDatabase(distinctTexts(masters, &LXMaster::importGroupUuid),
                                               library.get());
  }
  if (names.contains(std::string(kFileAliasDataKey))) prefetchFileAliases(masters, library.get());
}

}  // namespace ombrel::CV2012
