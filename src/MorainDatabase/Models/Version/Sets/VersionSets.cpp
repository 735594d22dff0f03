/*
 * Finds groups of versions by stack, project, master or album, and answers questions about such
 * groups. The finders are conditions on the version table, and they differ mainly in whether
 * versions in the trash count. The "in use" checks go from versions to the albums that hold them
 * and then strike out the albums that do not count. Filtering hands a query the ids to choose from
 * and maps the matches back to the versions given.
 */
#include "MorainDatabase/Models/Version/Sets/VersionSets.h"

#include <algorithm>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXAlbumVersion.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "queries/select/LXSelect.h"
#include "queries/stored/LXMultiItemQuery.h"

namespace ombrel::CV2012 {
namespace {

using Versions = ModelsOf<LXVersion>;

Versions versionsAmong(QdDatabase* database, std::string_view where, const Value& uuids) {
  // The uuids may come as a set or as a list, so both forms are tested. With none of them the
  // answer is empty and the database is not touched, so it may then be null.
  const bool isEmpty = uuids.asSet() ? uuids.asSet()->empty() : uuids.elements().empty();
  return isEmpty ? Versions() : LXVersion::modelsFromDatabase_where(database, where, {uuids});
}

// Last Import holds versions only in passing, and is left out.
QdRidList albumIdsHolding(LXDatabase* library, std::string_view versionsWhere, const Value& keys) {
  // The condition must have exactly one placeholder, which takes all the keys. An album is counted
  // once, however many of these versions it holds.
  const QdRidList versionIds = LXVersion::modelIdListFromDatabase_where(library, versionsWhere, {keys});
  QdRidList albumIds = LXAlbumVersion::albumIdsForVersionIds_fromDatabase(versionIds, library);
  if (const auto lastImport = LXAlbum::lastImportAlbumFromDatabase(library)) {
    albumIds.clearRid(lastImport->modelId());
  }
  return albumIds;
}

}  // namespace

Versions VersionSets::versionsForStackUuid_fromDatabase(std::string_view uuid, QdDatabase* database) {
  // There is no condition on the trash, so trashed versions of the stack are included.
  return LXVersion::modelsFromDatabase_where(database, "stackUuid=? and isOriginal=0", {uuid});
}

Versions VersionSets::versionsForStackUuids_fromDatabase(const Value& uuids, QdDatabase* database) {
  return versionsAmong(database, "stackUuid in (#?) and isOriginal=0", uuids);
}

Versions VersionSets::versionsForProjectIgnoringTrash(const LXFolder* project) {
  if (!project) return {};
  // Ignoring the trash means not asking about it: trashed versions are answered too.
  // versionsForProject() is the one that leaves them out.
  return LXVersion::modelsFromDatabase_where(project->database().get(), "projectUuid=? and isOriginal=0",
                                             {project->uuid()});
}

Versions VersionSets::versionsForProjectUuid_fromDatabase(std::string_view uuid, QdDatabase* database) {
  return LXVersion::modelsFromDatabase_where(database, "projectUuid=? and isOriginal=0 and isInTrash=0",
                                             {uuid});
}

Versions VersionSets::versionsForProjectUuids_fromDatabase(const Value& uuids, QdDatabase* database) {
  return versionsAmong(database, "projectUuid in (#?) and isOriginal=0 and isInTrash=0", uuids);
}

Versions VersionSets::versionsForProject(const LXFolder* project) {
  return project ? versionsForProjectUuid_fromDatabase(project->uuid(), project->database().get())
                 : Versions();
}

// The plus keeps SQLite off the trash index, which nearly every row would match.
Versions VersionSets::versionsForMasterUuids_fromDatabase(const Value& uuids, QdDatabase* database) {
  return versionsAmong(database, "masterUuid in (#?) and isOriginal=0 and +isInTrash=0", uuids);
}

Versions VersionSets::versionsForMasters(const Masters& masters) {
  // Without masters the list of uuids is empty, and versionsAmong() returns before it uses the
  // database.
  return versionsForMasterUuids_fromDatabase(QdUuidModel::uuidsForModels(masters),
                                             QdModel::databaseForModels(masters).get());
}

Versions VersionSets::versionsForLibraryFromDatabase(QdDatabase* database) {
  return LXVersion::modelsFromDatabase_where(database, "isOriginal=0 and isInTrash=0");
}

Versions VersionSets::versionsExternalToProject(const LXFolder* project) {
  if (!project) return {};
  const auto library = project->lxDatabase();
  // Only manual albums are looked at. Of the versions in them, those of the project itself are
  // dropped below, and so are versions with a null projectUuid, because in SQL a comparison with
  // null is not true.
  const auto albums = LXAlbum::albumsOfSubclass_inFolder(AlbumSubclass::kManual, project);
  const QdRidList ids = LXAlbumVersion::versionIdListForAlbumsIds_fromDatabase(
      QdModel::modelIdListForModels(albums), library.get());
  if (ids.isEmpty()) return {};
  return LXVersion::modelsFromDatabase_where(library.get(), "modelId in (#?) and projectUuid<>?",
                                             {ids, project->uuid()});
}

std::shared_ptr<LXVersion> VersionSets::versionForAddress(const QdAddress& address) {
  return LXVersion::modelForAddress(address);
}

QdRidList VersionSets::versionIdListForThumbnailUpgrade() {
  // Several proxy states of one version still give its id once.
  return LXImageProxyState::selectDistinctList_where("versionId", "thumbnailRendered=50");
}

// An album whose row is missing counts as a use.
bool VersionSets::versionsInUseOutsideFolder(const LXFolder* folder) {
  // Without a folder, or with a folder that has no projects, nothing can be in use elsewhere.
  const Set projects = folder ? LXFolder::projectUuidsForFolder(folder) : Set();
  if (projects.empty()) return false;
  const auto library = folder->lxDatabase();
  QdRidList albumIds = albumIdsHolding(library.get(), "projectUuid in (#?) and isInTrash=0", projects);
  albumIds.diffRids(LXAlbum::manualAlbumIdsForFolder(folder));
  // Only an album that was loaded and found in the trash is struck out, so an id without a row
  // stays. With albums 3, 5 and 8 holding the versions, 3 inside the folder and 5 in the trash, 8
  // is left and the answer is true.
  for (const auto& album : LXAlbum::modelsForIdList_fromDatabase(albumIds, library.get())) {
    if (album->isInTrash()) albumIds.clearRid(album->modelId());
  }
  return !albumIds.isEmpty();
}

bool VersionSets::versionsInUseOutsideOfFoldersInSelection(const Models& selection) {
  return std::ranges::any_of(selection, [](const auto& model) {
    // The cast gives null for a selected model that is not a folder, and that counts as not in
    // use. The search ends at the first folder that is.
    return versionsInUseOutsideFolder(dynamic_cast<const LXFolder*>(model.get()));
  });
}

bool VersionSets::versionsInUseForMasters_outsideAlbum(const Masters& masters, const LXAlbum* album) {
  if (masters.empty()) return false;
  const auto library = LXModel::lxDatabaseForModels(masters);
  QdRidList albumIds = albumIdsHolding(library.get(), "masterId in (#?) and isInTrash=0",
                                       QdModel::modelIdListForModels(masters));
  if (album) albumIds.clearRid(album->modelId());
  // Here the database must confirm an album outside the trash, so an id without a row does not
  // count, unlike in versionsInUseOutsideFolder(). The test for an empty list saves the query.
  return !albumIds.isEmpty() &&
         LXAlbum::modelExistsFromDatabase_where(library.get(), "modelId in (#?) and isInTrash=0", {albumIds});
}

bool VersionSets::allInSameProject(const Versions& versions) {
  MaybeText project;
  for (const auto& version : versions) {
    if (!project) project = version->projectUuid();
    if (version->projectUuid() != project) return false;
  }
  return true;
}

VersionSets::DateRange VersionSets::dateRangeOfVersions_minDate_maxDate(const Versions& versions) {
  DateRange range;
  for (const auto& version : versions) {
    if (const auto date = version->imageDate()) {
      // The first date sets both ends, and later ones can only widen the range: days 5, 2 and 9
      // give 5 to 5, 2 to 5 and 2 to 9. Both new ends are worked out before the old range is
      // replaced. If no version has a date, both stay unset.
      range = {std::min(range.minDate.value_or(*date), *date),
               std::max(range.maxDate.value_or(*date), *date)};
    }
  }
  return range;
}

void VersionSets::fixVersionCountsForSetIsHidden(const Versions& versions) {
  if (versions.empty()) return;
  const auto library = LXModel::lxDatabaseForModels(versions);
  // Projects and albums are only marked here, not counted. Versions of the same project share one
  // uuid in the list, so the project is fetched and marked once. The albums below include Last
  // Import, which albumIdsHolding() would drop.
  for (const auto& project : LXFolder::modelsForUuids_fromDatabase(
           distinctTexts(versions, &LXVersion::projectUuid), library.get())) {
    project->setNeedsVersionCountUpdate();
  }
  const QdRidList albumIds = LXAlbumVersion::albumIdsForVersionIds_fromDatabase(
      QdModel::modelIdListForModels(versions), library.get());
  for (const auto& album : LXAlbum::modelsForIdList_fromDatabase(albumIds, library.get())) {
    album->setNeedsVersionCountUpdate();
  }
}

bool VersionSets::evaluateFilter(const LXMultiItemQuery* query) const {
  // No query, or one that is switched off, lets every version pass without a search.
  if (!query || !query->isEnabled()) return true;
  return !versions_passingFilter({std::const_pointer_cast<LXVersion>(sharedSelf())}, query).empty();
}

Versions VersionSets::versions_passingFilter(const Versions& versions, const LXMultiItemQuery* query) {
  const auto library = LXModel::lxDatabaseForModels(versions);
  QdRidList ids = QdModel::modelIdListForModels(versions);
  // The ids serve first as the limit of the search and are then replaced by its matches. Without a
  // query, a library or a select they stay as they are, and no version is filtered out by a
  // condition.
  if (const auto select = query && library ? query->selectForQuery(library.get()) : nullptr) {
    ids = select->matchingVersionIdsLimitedTo_fromDatabase(&ids, library.get());
  }
  Versions passing;
  for (const auto& version : versions) {
    // Going through the given versions keeps the caller's order, whatever order the search used.
    // Clearing each id as it is found lets a repeated version pass once: 7, 3, 7 with matches 3
    // and 7 gives 7, 3.
    if (ids.clearRid(version->modelId())) passing.push_back(version);
  }
  return passing;
}

}  // namespace ombrel::CV2012
