/*
 * Works out which projects and albums an album draws on, then lists the versions in that area or
 * tests a single one against it. determineSearchArea() empties the area and fills it again through
 * the same add methods that callers may use, so changes made by hand last until its next call. A
 * new album given to setAlbum() likewise takes effect only then.
 */
#include "queries/LXQuerySearchArea.h"

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXGlobals.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXAlbumVersion.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {
namespace {

template <class T>
T& madeIfMissing(std::optional<T>& set) {
  return set ? *set : set.emplace();
}

}  // namespace

LXQuerySearchArea::LXQuerySearchArea(std::shared_ptr<LXAlbum> album) : _album(std::move(album)) {
  determineSearchArea();
}

std::shared_ptr<LXDatabase> LXQuerySearchArea::library() const {
  return _album ? _album->lxDatabase() : LXDatabase::noDatabase();
}

bool LXQuerySearchArea::determineSearchArea() {
  // Each exchange clears a part of the area and keeps its former value for the comparison at the
  // end.
  const bool searchedEntireLibrary = std::exchange(_searchEntireLibrary, false);
  const auto formerProjects = std::exchange(_projectUuids, std::nullopt);
  const auto formerAlbums = std::exchange(_albumIds, std::nullopt);
  _smartAlbumIds.reset();
  _isSmartAlbum = false;
  if (_album) addAreaOfAlbum();
  // Smart albums are compared through _albumIds, which holds their ids too. A change of
  // _isSmartAlbum alone counts as no change.
  return _searchEntireLibrary != searchedEntireLibrary || _projectUuids != formerProjects ||
         _albumIds != formerAlbums;
}

void LXQuerySearchArea::addAreaOfAlbum() {
  const bool hasQuery = _album->userQuery() != nullptr;
  // An album that does not search is its own area: its one id, and no projects.
  if (!_album->isSmartAlbum() && !hasQuery) return addAlbumId(_album->modelId());
  const auto folder = _album->queryFolder();
  if (!folder) return;

  _isSmartAlbum = _album->isUserSmartAlbum() || hasQuery;
  _searchEntireLibrary = folder == library()->libraryFolder() || folder->isTopLevelAlbumsFolder();
  // The flag alone stands for the whole library, so the sets stay none.
  if (_searchEntireLibrary) return;

  addProjectUuids(LXFolder::projectUuidsForFolder(folder.get()));
  // For a project its uuids are enough; other folders add the albums they hold.
  if (folder->isProject()) return;
  for (const auto& manual : LXAlbum::manualAlbumsForFolder(folder.get())) {
    // Only albums on the same side of the trash count: an album in the trash draws on trashed
    // albums, and one outside it on the others.
    if (manual->isInTrash() == _album->isInTrash()) addAlbumId(manual->modelId());
  }
  if (!LXGlobals::isTavrinApp()) return;
  for (const auto& smart : LXAlbum::smartAlbumsInFolder(folder.get())) {
    if (smart->isInTrash() == _album->isInTrash()) addSmartAlbumId(smart->modelId());
  }
}

QdRidList LXQuerySearchArea::versionIdsInSearchArea() const {
  const auto database = library();
  QdRidList ids;
  if (_searchEntireLibrary) {
    if (const LXRatingIndex* ratings = database->ratingIndex()) ids.orRids(ratings->allVersionIds().get());
    return ids;
  }
  // A set that removeProjectUuid() has emptied is still there, so both tests are needed to skip
  // the query.
  if (_projectUuids && !_projectUuids->empty()) {
    ids = LXVersion::modelIdListFromDatabase_where(database.get(), "projectUuid in (#?) and isOriginal=0",
                                                   {*_projectUuids});
  }
  if (_albumIds) {
    ids.orRids(LXAlbumVersion::versionIdListForAlbumsIds_fromDatabase(*_albumIds, database.get()));
  }
  return ids;
}

bool LXQuerySearchArea::searchAreaContainsVersion(const LXVersion* version) const {
  if (!version) return false;
  // The tests that need no query come first; the version's albums are looked up only if its
  // project does not settle the matter.
  if (_searchEntireLibrary || (_projectUuids && _projectUuids->contains(version->projectUuid()))) return true;
  // One common album is enough: a version in albums 4 and 9 belongs to an area of 9 and 12.
  return _albumIds && _albumIds->overlapsWith(LXAlbumVersion::albumIdsForVersionId_fromDatabase(
                          version->modelId(), library().get()));
}

void LXQuerySearchArea::addProjectUuids(Set uuids) { madeIfMissing(_projectUuids).merge(uuids); }

void LXQuerySearchArea::removeProjectUuid(std::string_view uuid) {
  if (_projectUuids) _projectUuids->erase(uuid);
}

void LXQuerySearchArea::addAlbumId(Rid id) { madeIfMissing(_albumIds).setRid(id); }

void LXQuerySearchArea::addSmartAlbumId(Rid id) {
  madeIfMissing(_smartAlbumIds).setRid(id);
  addAlbumId(id);
}

void LXQuerySearchArea::removeAlbumId(Rid id) {
  // A smart album's id is in both sets, so it has to leave both.
  if (_albumIds) _albumIds->clearRid(id);
  if (_smartAlbumIds) _smartAlbumIds->clearRid(id);
}

std::string LXQuerySearchArea::description() const {
  const std::string head = fmt::format("LXQuerySearchArea<{}>: album: {}", fmt::ptr(this),
                                       _album ? _album->description() : "(null)");
  if (_searchEntireLibrary) return head + " search-entire-library";
  return fmt::format("{} projectUuids: {} albumIds: {}", head, Value(_projectUuids).description(),
                     Value(_albumIds).description());
}

}  // namespace ombrel::CV2012
