/*
 * Keeps, in a cache of the library keyed by master id, the set of version ids that belong to each
 * master, and loads models from those ids only at the end. versionIds() fills an entry when it is
 * first needed; the batch functions fill many with one query, and the functions that add, remove
 * and clear keep an entry in step with later changes. The original version takes a separate way,
 * through a uuid that the master holds or, in older schemas, a search.
 */
#include "MorainDatabase/Models/Master/MasterVersions.h"

#include <algorithm>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/RelatedIds.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"

namespace ombrel::CV2012 {
namespace {

using Version = std::shared_ptr<LXVersion>;
using Versions = ModelsOf<LXVersion>;

// The order by id matters to anyVersion(), which takes the front of such a list and so answers the
// version with the lowest id.
Versions versionsWithIds(const QdRidList& ids, QdDatabase* database) {
  return sortedById(LXVersion::modelsForIdList_fromDatabase(ids, database));
}

}  // namespace

// A set that is already known is answered without a query. Without the cache the list is empty,
// and the database is not asked in its place.
QdRidList MasterVersions::versionIds() const {
  self().setWasRecentlyUsed(true);
  const auto library = self().lxDatabase();
  const auto cache = library->versionIdsForMasterId();
  if (!cache) return {};
  if (const auto known = cache->foreignKeysForKey(self().modelId())) {
    return QdRidList::listFromNumbers(*known);
  }

  const ReadWatch reads;
  QdRidList ids = LXVersion::modelIdListFromDatabase_where(library.get(), "masterId=?", {self().modelId()});
  // A read that was cut short is answered but not kept. Kept, it would hide the other versions
  // from later calls until the entry was cleared.
  if (reads.complete()) cache->cacheForeignKeys_forKey(ids.asSetOfNumbers(), self().modelId());
  return ids;
}

// Filters row ids against two indexes before a model is loaded. With ids 4, 7 and 9, where 4 is
// the original and 7 is in the trash, only 9 is loaded.
Versions MasterVersions::versions() const {
  const auto library = self().lxDatabase();
  LXVersionEntity* table = library->versionEntity();
  if (!table) return {};
  QdRidList ids = versionIds();
  for (const std::string_view index : {"isInTrash", "isOriginal"}) {
    ids.diffRids(table->ridIndexListForIndexName_boolValue(index, true).get());
  }
  return versionsWithIds(ids, library.get());
}

Versions MasterVersions::allVersions() const {
  return versionsWithIds(versionIds(), self().database().get());
}

// The ids are joined as a set, so 1 and 2 with 2 and 5 give 1, 2 and 5. Both masters must be of
// one library, since the ids are looked up in the first one's database.
Versions MasterVersions::allVersionsForMaster_andAlternateMaster(const LXMaster* master,
                                                                 const LXMaster* alternate) {
  if (!master) return alternate ? alternate->allVersions() : Versions();
  QdRidList ids = master->versionIds();
  if (alternate) ids.orRids(alternate->versionIds());
  return versionsWithIds(ids, master->database().get());
}

// A uuid that the master holds decides alone: if it finds no version, no search follows.
Version MasterVersions::originalVersion() const {
  const auto library = self().database();
  if (const MaybeText uuid = self().originalVersionUuid()) {
    return LXVersion::modelForUuid_fromDatabase(*uuid, library.get());
  }
  // From this schema on, a master without the uuid has no original. Only older libraries need the
  // search by raw and non-raw master.
  if (library->schemaMinorVersion() >= kSchemaChange_LXMasterOriginalVersionUuid) return nullptr;
  Version found = LXVersion::anyModelFromDatabase_where(
      library.get(), "(rawMasterUuid=? or nonRawMasterUuid=?) and isOriginal=1",
      {self().uuid(), self().uuid()});
  // The next call then takes the short way above. Finding nothing is not remembered, so that
  // search is repeated.
  if (found) self().cacheOriginalVersionUuid(Text(found->uuid()));
  return found;
}

// Asks the version table directly, whatever uuids the masters hold. The same set is bound twice,
// once for each placeholder.
Versions MasterVersions::originalVersionsForMasters(const Masters& masters) {
  const Value uuids = QdUuidModel::uuidsForModels(masters);
  if (uuids.asSet()->empty()) return {};
  return sortedById(LXVersion::modelsFromDatabase_where(
      QdModel::databaseForModels(masters).get(),
      "(rawMasterUuid in (#?) or nonRawMasterUuid in (#?)) and isOriginal=1", {uuids, uuids}));
}

Version MasterVersions::anyVersion() const {
  const Versions shown = versions();
  return shown.empty() ? originalVersion() : shown.front();
}

// The empty list has to be caught first, because min_element would give its end, which must not be
// dereferenced.
Version MasterVersions::oldestVersionFromVersions(const Versions& versions) {
  return versions.empty() ? nullptr : *std::ranges::min_element(versions, {}, &LXVersion::versionNumber);
}

MaybeText MasterVersions::thumbnailGroup() const {
  const Version original = originalVersion();
  return original ? original->thumbnailGroup() : std::nullopt;
}

// One past the highest number, not the count: versions 1, 2 and 5 give 6, so gaps are not filled.
std::uint64_t MasterVersions::versionCounter() const {
  return LXVersion::maxVersionNumberForMasterUuids_fromDatabase(Array{self().uuid()},
                                                                self().database().get()) +
         1;
}

// With the name "Dune", a counter of 1 gives plain "Dune", and a counter of 2 puts "Dune" and 2
// into the localized format.
std::string MasterVersions::nextAvailableNewVersionName() const {
  const MaybeText& name = self().originalVersionName() ? self().originalVersionName() : self().name();
  const std::string base = name ? name->str() : "<No master name>";
  const std::uint64_t counter = versionCounter();
  return counter < 2 ? base : LXStrings::localizedStringWithFormat("versionNameFormat", {base, counter});
}

void MasterVersions::cacheMasterVersionsForMasters(const Masters& masters) {
  if (masters.empty()) return;
  const auto library = LXModel::lxDatabaseForModels(masters);
  const QdRidList ids = QdModel::modelIdListForModels(masters);
  const auto versions = [&] {
    return LXVersion::modelsFromDatabase_where(library.get(), "masterId in (#?)", {ids});
  };
  cacheRelatedIds(library->versionIdsForMasterId(), ids, [&](const QdRidList& unknown) {
    ValueMap<Set> versionIds;
    for (const Version& version : versions()) {
      // The query covers all the given masters, but only those whose ids are not yet kept go into
      // the result.
      const auto masterId = version->storedMasterId();
      if (masterId && unknown.isSet(*masterId)) versionIds[*masterId].emplace(version->modelId());
    }
    return versionIds;
  });
}

// Reads just the two id columns into sets and makes no models, unlike
// cacheMasterVersionsForMasters(). The condition and its arguments must be chosen alike: null
// gives an empty condition and no argument.
void MasterVersions::prefetchVersionsForMasterIds_fromDatabase(const QdRidList* masterIds,
                                                               QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  cacheAllRelatedIds(library->versionIdsForMasterId(), {}, [&] {
    return LXVersion::dictionaryOfSetsForKey_value_defaultValue_fromDatabase_where(
        "masterId", "modelId", {}, library.get(), masterIds ? "masterId in (#?)" : "",
        masterIds ? Array{*masterIds} : Array());
  });
}

// What is passed becomes what versionIds() answers, so it must be the whole list, with the
// original and the trashed versions. versions() filters them out itself.
void MasterVersions::cacheVersions(const Versions& versions) const {
  if (const auto cache = self().lxDatabase()->versionIdsForMasterId()) {
    cache->cacheForeignKeys_forKey(QdModel::modelIdsForModels(versions), self().modelIdAsNumber());
  }
}

// Adding to an entry that is not known would make a set of one look like the complete list.
void MasterVersions::addVersion(const LXVersion& version) const {
  if (const auto cache = self().lxDatabase()->versionIdsForMasterId()) {
    cache->addForeignKey_forKey(version.modelId(), self().modelIdAsNumber());
  }
}

void MasterVersions::removeVersion(const LXVersion& version) const {
  if (const auto cache = self().lxDatabase()->versionIdsForMasterId()) {
    cache->removeForeignKey_forKey(version.modelId(), self().modelIdAsNumber());
  }
}

// The next call of versionIds() asks the database again.
void MasterVersions::clearVersionCache() const {
  if (const auto cache = self().lxDatabase()->versionIdsForMasterId()) {
    cache->clearForeignKeyCacheForKey(self().modelIdAsNumber());
  }
}

}  // namespace ombrel::CV2012
