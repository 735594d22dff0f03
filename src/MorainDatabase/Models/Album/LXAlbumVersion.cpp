#include "MorainDatabase/Models/Album/LXAlbumVersion.h"

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Albums/LXAlbumVersionEntity.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "sqlaccess/index/QdRidIndex.h"

namespace ombrel::CV2012 {

QdRidList LXAlbumVersion::versionIdListForAlbum(const LXAlbum& album) {
  return versionIdListForAlbumId_fromDatabase(album.modelId(), album.lxDatabase().get());
}

QdRidList LXAlbumVersion::versionIdListForAlbumId_fromDatabase(Rid albumId, LXDatabase* database) {
  return versionIdListForAlbumsIds_fromDatabase({albumId}, database);
}

QdRidList LXAlbumVersion::versionIdListForAlbumsIds_fromDatabase(const QdRidList& albumIds,
                                                                 LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  LXAlbumVersionEntity* table = library->albumVersionEntity();
  if (!table || albumIds.isEmpty()) return {};
  const QdRidIndex* index = table->albumIdIndex();
  if (!index) return table->selectDistinctList_where("versionId", "albumId in (#?)", {albumIds});

  QdRidList members;
  for (const Rid albumId : albumIds) members.orRids(index->indexForValue(albumId).get());
  return members;
}

ModelsOf<LXVersion> LXAlbumVersion::versionsForAlbum(const LXAlbum& album) {
  return sortedById(
      LXVersion::modelsForIdList_fromDatabase(versionIdListForAlbum(album), album.database().get()));
}

QdRidList LXAlbumVersion::versionIds_inAlbumId_inDatabase(const QdRidList& versionIds, Rid albumId,
                                                          LXDatabase* database) {
  QdRidList members = versionIdListForAlbumId_fromDatabase(albumId, database);
  members.andRids(versionIds);
  return members;
}

QdRidList LXAlbumVersion::albumIdsForVersionId_fromDatabase(Rid versionId, LXDatabase* database) {
  return selectDistinctList_fromDatabase_where("albumId", database, "versionId=?", {versionId});
}

QdRidList LXAlbumVersion::albumIdsForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                             LXDatabase* database) {
  if (versionIds.isEmpty()) return {};
  return selectDistinctList_fromDatabase_where("albumId", database, "versionId in (#?)", {versionIds});
}

std::uint64_t LXAlbumVersion::countOfVersionsForAlbumId_inTrash_fromDatabase(Rid albumId, bool inTrash,
                                                                             LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  LXVersionEntity* versions = library->versionEntity();
  const LXRatingIndex* ratings = library->ratingIndex();
  if (!versions || !ratings) return 0;

  QdRidList members = versionIdListForAlbumId_fromDatabase(albumId, library.get());
  if (const auto trashed = library->versionIdsInTrash(); inTrash) {
    members.andRids(trashed.get());
  } else {
    members.diffRids(trashed.get());
  }
  members.diffRids(versions->ridIndexListForIndexName_boolValue("isHidden", true).get());
  members.diffRids(ratings->blankMasterVersionIds().get());
  return members.count();
}

}  // namespace ombrel::CV2012
