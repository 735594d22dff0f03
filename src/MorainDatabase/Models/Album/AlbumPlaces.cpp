// What albums and folders answer through LXQuerySearchArea.

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXAlbumVersion.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Place/LXPlace.h"
#include "MorainDatabase/Models/Place/LXPlaceForVersion.h"
#include "MorainDatabase/Tables/PlaceTables.h"
#include "queries/LXQuerySearchArea.h"

namespace ombrel::CV2012 {
namespace {

// Those of the area that share the album's trash state.
QdRidList versionIdsForPlaces(const LXAlbum& album) {
  QdRidList ids = LXQuerySearchArea(album.asAlbum()).versionIdsInSearchArea();
  const auto trashed = album.lxDatabase()->versionIdsInTrash();
  // Both calls edit ids in place. With an area of 1, 2 and 3 and version 2 in the trash, a trashed
  // album keeps 2 and any other album keeps 1 and 3.
  album.isInTrash() ? ids.andRids(trashed.get()) : ids.diffRids(trashed.get());
  return ids;
}

}  // namespace

QdRidList LXAlbum::filterVersionIds_usingSearchArea_fromDatabase(const QdRidList& versionIds,
                                                                 const LXQuerySearchArea& area,
                                                                 LXDatabase* database) {
  // An absent list counts as empty here, so an area with neither albums nor smart albums holds
  // nothing.
  QdRidList held =
      LXAlbumVersion::versionIdListForAlbumsIds_fromDatabase(area.albumIds().value_or(QdRidList()), database);
  held.orRids(area.versionIdsInSmartAlbums().value_or(QdRidList()));
  // Must follow the union, or ids from smart albums would get past the restriction. With 1 and 2
  // in albums, 2 and 3 in smart albums and versionIds of 2, 3 and 4, the result is 2 and 3.
  held.andRids(versionIds);
  return held;
}

ModelsOf<LXPlace> LXAlbum::allPlacesForContainer() const {
  const auto library = database();
  const QdRidList placeIds =
      LXPlaceForVersion::placeIdsForVersionIds_fromDatabase(versionIdsForPlaces(*this), library.get());
  return sortedById(LXPlace::modelsForIdList_fromDatabase(placeIds, library.get()));
}

ValueMap<QdRidList> LXAlbum::versionIdsForPlaceIdForContainer() const {
  const auto library = lxDatabase();
  LXPlaceForVersionEntity* table = library->placeForVersionEntity();
  if (!table) return {};
  // Groups the rows by place: (7,1), (7,2) and (9,3) give 7 with 1 and 2, and 9 with 3. The
  // versions are chosen as in allPlacesForContainer.
  return table->dictionaryOfListsForKey_value_where("placeId", "versionId", "versionId in (#?)",
                                                    {versionIdsForPlaces(*this)});
}

ModelsOf<LXPlace> LXFolder::allPlacesForContainer() const {
  // A folder answers through its implicit album, and has no places without one.
  const auto album = implicitAlbum();
  return album ? album->allPlacesForContainer() : ModelsOf<LXPlace>();
}

ValueMap<QdRidList> LXFolder::versionIdsForPlaceIdForContainer() const {
  const auto album = implicitAlbum();
  return album ? album->versionIdsForPlaceIdForContainer() : ValueMap<QdRidList>();
}

}  // namespace ombrel::CV2012
