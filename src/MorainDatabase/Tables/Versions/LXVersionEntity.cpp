/*
 * Sets up the table of versions and, beside it, a guarded map from a master's uuid to the uuid of
 * one of its versions. The constructor declares the columns and indexes, then registers the where
 * clauses to be filtered in memory. Loading a row can renew its master's entry in the map, and the
 * setter, the lookup and the bulk removal all work on that same map.
 */
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"

#include <utility>

#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/LXVersionColumns.h"

namespace ombrel::CV2012 {

void cacheVersionTimeZone(LXVersion& version, MaybeText name) {
  // The zone is looked up before the name is stored, because the next line moves the name away.
  version.cacheImageTimeZone(LXVersion::timeZoneForName(viewOf(name)));
  version.cacheImageTimeZoneName(std::move(name));
}

LXVersionEntity::LXVersionEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                 QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  LXVersion::initialize();
  attachRidIndexes("LXVersion_RidIndexes", kSchemaChange_LXVersionRidIndexes);
  declare(versionColumns());
  // The false makes this index non-unique, so versions of one project may share an image date.
  addMultiColumnIndex_unique({"projectUuid", "imageDate"}, false);
  setHasInfoDictionary(true);
  setCanFlushModels(true);
  setupFilters();
}

void LXVersionEntity::setupFilters() {
  for (const std::string_view where : {
           "projectUuid in (#?)",
           "projectUuid in (#?) and isOriginal=0",
           "projectUuid in (#?) and isInTrash=0",
           "projectUuid in (#?) and isOriginal=0 and isInTrash=0",
           "projectUuid=? and isOriginal=0 and isInTrash=0",
           "projectUuid=? and isOriginal=0 and isInTrash=1",
           "isInTrash=0",
       }) {
    registerEntityMemoryFilterForWhere(where);
  }
}

LXVersionEntity::ModelPtr LXVersionEntity::loadModelFromResultSet(const QdKResultSet& row) {
  auto version = downcast<LXVersion>(QdTable::loadModelFromResultSet(row));
  // A trashed or original version leaves its master's entry as it was; it does not clear it.
  if (version && !version->isInTrash() && !version->isOriginal()) {
    setAnyVersionUuid_forMasterUuid(version->uuid(), version->masterUuid());
  }
  return version;
}

void LXVersionEntity::setAnyVersionUuid_forMasterUuid(MaybeText versionUuid, const MaybeText& masterUuid) {
  if (!masterUuid) return;
  _anyVersionUuids.write([&](UuidsByUuid& uuids) {
    // An empty uuid erases just as a missing one does, so the dereference below always has a
    // value.
    if (viewOf(versionUuid).empty()) {
      uuids.erase(*masterUuid);
    } else {
      uuids.insert_or_assign(*masterUuid, std::move(*versionUuid));
    }
  });
}

MaybeText LXVersionEntity::anyVersionUuidForMasterUuid(std::string_view masterUuid) const {
  return _anyVersionUuids.read([&](const UuidsByUuid& uuids) {
    // The answer is built inside the callback, so no iterator or reference into the map leaves the
    // guard.
    const auto found = uuids.find(masterUuid);
    return found != uuids.end() ? MaybeText(found->second) : std::nullopt;
  });
}

void LXVersionEntity::removeAnyVersionUuidsForMasterUuids(const std::vector<std::string>& masterUuids) {
  for (const std::string& uuid : masterUuids) setAnyVersionUuid_forMasterUuid(std::nullopt, uuid);
}

}  // namespace ombrel::CV2012
