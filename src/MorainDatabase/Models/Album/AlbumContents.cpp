/*
 * Works out which versions an album holds and which ones its search can reach. Membership is read
 * from the album-version rows, for manual albums only; the other albums give nullopt from
 * versionIdList() and empty results from the methods built on it. The search area joins album
 * members with the versions of whole projects, and cacheSearchArea() keeps both parts for later
 * calls.
 */
#include <algorithm>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXAlbumVersion.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {

// Nullopt is the answer for an album that searches the library folder and sets no list of ids; an
// empty list means that the area holds no version.
std::optional<QdRidList> LXAlbum::versionIdsInAlbumSearchArea() const {
  if (const auto cached = _searchArea.peek()) return cached->versionIds;
  const auto library = lxDatabase();
  const auto searched = queryFolder();
  if (searched && searched == library->libraryFolder()) return std::nullopt;

  QdRidList albumIds = manualAlbumIdsForFolder(searched.get());
  // The album's own members belong to the area even when the album lies outside the searched
  // folder.
  albumIds.setRid(modelId());
  QdRidList area = LXAlbumVersion::versionIdListForAlbumsIds_fromDatabase(albumIds, library.get());
  if (Set projectUuids = projectUuidsInAlbumSearchArea(); !projectUuids.empty()) {
    area.orRids(LXVersion::modelIdListFromDatabase_where(
        library.get(), "projectUuid in (#?) and isOriginal=0", {std::move(projectUuids)}));
  }
  // Trash goes last, because both the album rows and the projects may bring in trashed versions,
  // which a later orRids() would add again.
  area.diffRids(library->versionIdsInTrash().get());
  return area;
}

Set LXAlbum::projectUuidsInAlbumSearchArea() const {
  if (const auto cached = _searchArea.peek()) return cached->projectUuids;
  // Other types of album, and searches below a project, reach versions through albums alone.
  if (albumType() != AlbumType::kAlbum && albumType() != AlbumType::kWebGallery) return {};
  const auto searched = queryFolder();
  return searched && !searched->isProjectSubfolder() ? LXFolder::folderUuidsForFolder(searched.get()) : Set();
}

// The watch must stand before the two reads, so that a failure in either leaves the cache unset.
// While an area is cached both getters answer from it, so calling this again renews nothing.
void LXAlbum::cacheSearchArea() {
  const ReadWatch reads;
  SearchArea area = {projectUuidsInAlbumSearchArea(), versionIdsInAlbumSearchArea()};
  if (reads.complete()) _searchArea.set(std::move(area));
}

std::optional<QdRidList> LXAlbum::versionIdList() const {
  return isManualAlbum() ? std::optional(LXAlbumVersion::versionIdListForAlbum(*this)) : std::nullopt;
}

Set LXAlbum::versionIds() const { return versionIdList().value_or(QdRidList()).asSetOfNumbers(); }

Set LXAlbum::versionUuids() const {
  return LXVersion::uuidsForModelIds_fromDatabase(versionIdList().value_or(QdRidList()), database().get());
}

ModelsOf<LXVersion> LXAlbum::versions() const {
  return isManualAlbum() ? LXAlbumVersion::versionsForAlbum(*this) : ModelsOf<LXVersion>();
}

bool LXAlbum::hasNonLibraryPhotos() const {
  return std::ranges::any_of(versions(), &LXVersion::isNotEditable);
}

LXAlbum::ImageDateRange LXAlbum::imageDateRange() const {
  return *keptIfWhole(_imageDateRange, [this] {
    const auto rows = LXVersion::selectObjects_fromDatabase_where(
        {"min(imageDate)", "max(imageDate)"}, database().get(), "modelId in (#?) and isInTrash=0",
        {versionIdList().value_or(QdRidList())});
    // SQL's min and max over no rows are null, so an album with no untrashed member gets
    // createDate() for both ends.
    const auto dateIn = [&](std::size_t column) {
      const std::optional<Date> date = rows.empty() ? std::nullopt : rows.front()[column].asDate();
      return date ? date : createDate();
    };
    return ImageDateRange{dateIn(0), dateIn(1)};
  });
}

// Called for what imageDateRange() keeps; the returned ranges are dropped.
void LXAlbum::prefetchImageDateRanges(const Albums& albums) {
  for (const Ptr& album : albums) {
    if (album->isManualAlbum()) album->imageDateRange();
  }
}

}  // namespace ombrel::CV2012
