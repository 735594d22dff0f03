// Which folders and albums to show for a typed text or a where clause.

#include <utility>

#include <fmt/core.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/AlbumKeys.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Face/LXDetectedFace.h"
#include "MorainDatabase/Models/Face/LXFaceName.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Note/LXNote.h"
#include "MorainDatabase/Models/Place/LXPlaceForVersion.h"
#include "MorainDatabase/Models/Place/LXPlaceName.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "platform/text/Strings.h"
#include "sqlaccess/connection/QdKPreparedSql.h"

namespace ombrel::CV2012 {
namespace {

// The text is escaped before the outer wildcards are added, so a typed % or _ is matched
// literally: "50%" becomes "%50\%%". Queries that use the pattern must name the backslash as their
// escape character. Empty text gives "%%", which matches any name that isn't null.
std::string patternContaining(std::string_view text) {
  return fmt::format("%{}%", QdKPreparedSql::escapeLikeSpecialChars(strings::decomposed(text)));
}

// The candidates limit both queries, so a note attached to anything else adds nothing. The raw
// strings keep the backslash of the escape clause as it is, and a container found by both name and
// note appears once.
template <class Container>
Set matchingByNameOrNote(const Value& candidates, std::string_view pattern, LXDatabase* database) {
  Set uuids = Container::modelUuidsFromDatabase_where(database, R"(uuid in (#?) and name like ? escape '\')",
                                                      {candidates, pattern});
  uuids.merge(LXNote::selectDistinct_fromDatabase_where(
      "attachedToUuid", database, R"(attachedToUuid in (#?) and note like ? escape '\')",
      {candidates, pattern}));
  return uuids;
}

// Goes from the pattern to face keys, to the masters with such faces, to their projects. The
// candidates are applied only in the last step, as the earlier tables are asked for keys and
// masters, not for projects.
Set projectsMatchingByFace(const Value& candidates, std::string_view pattern, LXDatabase* database) {
  const QdRidList faceKeys = LXFaceName::faceKeysForLikePattern_fromDatabase(pattern, database);
  const Set masterUuids = LXDetectedFace::selectDistinct_fromDatabase_where("masterUuid", database,
                                                                            "faceKey in (#?)", {faceKeys});
  if (masterUuids.empty()) return {};
  return LXMaster::selectDistinct_fromDatabase_where(
      "projectUuid", database, "uuid in (#?) and projectUuid in (#?)", {masterUuids, candidates});
}

// The same kind of chain by way of places: pattern, place ids, version ids, projects. The empty
// language means that none in particular is asked for.
Set projectsMatchingByPlace(const Value& candidates, std::string_view pattern, LXDatabase* database) {
  const QdRidList placeIds =
      LXPlaceName::placeIdsForLikePattern_forLanguage_fromDatabase(pattern, std::nullopt, database);
  const QdRidList versionIds = LXPlaceForVersion::selectDistinctList_fromDatabase_where(
      "versionId", database, "placeId in (#?)", {placeIds});
  if (versionIds.isEmpty()) return {};
  return LXVersion::selectDistinct_fromDatabase_where(
      "projectUuid", database, "modelId in (#?) and projectUuid in (#?)", {versionIds, candidates});
}

// The matching folders with all that lies in them, the matching albums, and the ancestors of both.
Set containersToShow(Set folderUuids, Set albumUuids, LXDatabase* database) {
  LXFolder::expandSetToIncludeAllChildrenFolderUuids_fromDatabase(folderUuids, database);
  // Read before the folders of the matching albums join the set. If album B in folder F matches, F
  // is shown as its ancestor, but the other albums in F are not; with the two steps swapped they
  // would all appear.
  Set albumsInside = LXAlbum::modelUuidsFromDatabase_where(database, "folderUuid in (#?)", {folderUuids});
  folderUuids.merge(
      LXAlbum::selectDistinct_fromDatabase_where(LXAlbumFolderUuid, database, "uuid in (#?)", {albumUuids}));
  // Runs last, so that it climbs from the albums' folders as well as from the matching ones.
  LXFolder::expandSetToIncludeAllParentFolderUuids_fromDatabase(folderUuids, database);

  Set shown = std::move(folderUuids);
  shown.merge(albumUuids);
  shown.merge(albumsInside);
  return shown;
}

}  // namespace

Set LXAlbum::albumUuidsHavingAnyText_inFolderUuids_fromDatabase(std::string_view text, const Set& folderUuids,
                                                                LXDatabase* database) {
  // Trashed and hidden albums drop out before the text is compared, so neither their names nor
  // their notes can match.
  const Value candidates = modelUuidsFromDatabase_where(
      database, "folderUuid in (#?) and isInTrash=0 and isHidden=0", {folderUuids});
  return matchingByNameOrNote<LXAlbum>(candidates, patternContaining(text), database);
}

Set LXFolder::folderUuidsHavingAnyText_inFolderUuids_fromDatabase(std::string_view text,
                                                                  const Set& folderUuids,
                                                                  LXDatabase* database) {
  Set visible =
      modelUuidsFromDatabase_where(database, "uuid in (#?) and isInTrash=0 and isHidden=0", {folderUuids});
  // A match on this folder would bring in everything below it through containersToShow, so it
  // never counts as a match itself. It can still be shown as the ancestor of one.
  visible.erase(LXFolderAllProjectsItemFixedUuid);
  if (visible.empty()) return {};

  // Converted once and shared by all the queries below, which thus work on the same set of visible
  // folders.
  const Value candidates = std::move(visible);
  const std::string pattern = patternContaining(text);
  Set uuids = matchingByNameOrNote<LXFolder>(candidates, pattern, database);
  uuids.merge(projectsMatchingByFace(candidates, pattern, database));
  uuids.merge(projectsMatchingByPlace(candidates, pattern, database));
  return uuids;
}

Set LXFolder::containerUuidsHavingAnyText_fromDatabase(std::string_view text, LXDatabase* database) {
  const Set folderUuids = uuidsForModels(allFoldersFromDatabase(database));
  // For empty text the albums are listed without a comparison. The folders still go through the
  // search, where the pattern "%%" lets every named one match.
  Set albumUuids =
      text.empty() ? uuidsForModels(LXAlbum::allAlbumsFromDatabase(database))
                   : LXAlbum::albumUuidsHavingAnyText_inFolderUuids_fromDatabase(text, folderUuids, database);
  return containersToShow(folderUuidsHavingAnyText_inFolderUuids_fromDatabase(text, folderUuids, database),
                          std::move(albumUuids), database);
}

Set LXFolder::containerUuidsFromDatabase_where(LXDatabase* database, std::string_view where, QdKArgs args) {
  constexpr std::string_view kVisible = "isInTrash=0 and isHidden=0";
  // The parentheses keep an "or" in the caller's clause from bypassing the visibility test: "a or
  // b" becomes "(a or b) and isInTrash=0 and isHidden=0".
  const std::string clause =
      where.empty() ? std::string(kVisible) : fmt::format("({}) and {}", where, kVisible);
  // The same clause and arguments run against folders and albums, so the clause may use only
  // columns that both tables have.
  return containersToShow(modelUuidsFromDatabase_where(database, clause, args),
                          LXAlbum::modelUuidsFromDatabase_where(database, clause, args), database);
}

}  // namespace ombrel::CV2012
