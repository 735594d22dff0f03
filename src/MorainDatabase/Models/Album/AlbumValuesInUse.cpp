/*
 * Collects the distinct values that occur among an album's versions: color labels, image dates,
 * import groups and keywords. Custom keys are the exception, being read for the whole library. The
 * other lookups first ask for the album's search area. An absent area sets no bounds and widens
 * the lookup to the library, while an area that is present but empty is still passed on as the
 * restriction.
 */
#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "MorainDatabase/Models/Keyword/LXKeywordForVersion.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Properties/LXSearchableProperty.h"

namespace ombrel::CV2012 {
namespace {

// Of the import groups, those that the listed versions came in with.
constexpr std::string_view kImportGroupsOfVersions =
    "uuid in (select distinct m.importGroupUuid from LXMaster m join LXVersion v on m.uuid=v.masterUuid "
    "where v.modelId in (#?))";

Set versionValuesInUse(std::string_view column, const LXAlbum& album) {
  const auto library = album.database();
  const auto area = album.versionIdsInAlbumSearchArea();
  // Without an area the trash is kept out by isInTrash=0; with one, the ids in it alone decide.
  return area
             ? LXVersion::selectDistinct_fromDatabase_where(column, library.get(), "modelId in (#?)", {*area})
             : LXVersion::selectDistinct_fromDatabase_where(column, library.get(), "isInTrash=0");
}

}  // namespace

Set LXAlbum::colorLabelIndexesInUse() const { return versionValuesInUse("colorLabelIndex", *this); }

Set LXAlbum::imageDatesInUse() const { return versionValuesInUse("imageDate", *this); }

ModelsOf<LXImportGroup> LXAlbum::importGroups() const {
  const auto area = versionIdsInAlbumSearchArea();
  // Without an area the where text is empty, so import groups that no version came in with are
  // returned too.
  return sortedById(
      area ? LXImportGroup::modelsFromDatabase_where(database().get(), kImportGroupsOfVersions, {*area})
           : LXImportGroup::modelsFromDatabase_where(database().get(), {}));
}

Set LXAlbum::importGroupsInUse() const {
  const auto area = versionIdsInAlbumSearchArea();
  return area ? LXImportGroup::selectDistinct_fromDatabase_where("name", database().get(),
                                                                 kImportGroupsOfVersions, {*area})
              : LXImportGroup::allImportGroupNamesFromDatabase(database().get());
}

std::set<std::string> LXAlbum::keywordsInUse() const {
  const auto library = lxDatabase();
  const auto keywordsWhere = [&](std::string_view where, const Value& versionIds) {
    return LXKeywordForVersion::selectDistinctList_fromDatabase_where("keywordId", library.get(), where,
                                                                      {versionIds});
  };
  const auto area = versionIdsInAlbumSearchArea();
  // The query runs on LXKeywordForVersion and not on the versions, so the trash is kept out by its
  // list of version ids.
  QdRidList keywordIds = area ? keywordsWhere("versionId in (#?)", *area)
                              : keywordsWhere("versionId not in (#?)", library->versionIdsInTrash());
  // Adds to keywordIds in place, before the strings are looked up, so that the parents of a used
  // keyword count as in use even if no version carries them directly.
  LXKeyword::expandSetToIncludeAllParentIds_fromDatabase(keywordIds, library.get());
  return LXKeyword::archiveStringsForKeywordIds_fromDatabase(keywordIds, library.get());
}

std::set<std::string> LXAlbum::customKeysInUse() const {
  return LXSearchableProperty::allCustomPropertyKeysForDatabase(lxDatabase().get());
}

}  // namespace ombrel::CV2012
