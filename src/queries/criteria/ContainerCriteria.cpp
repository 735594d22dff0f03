/*
 * Selects versions by the album or project that holds them. Albums are reached through the rows
 * that pair an album's `modelId` with a version, projects through the `projectUuid` in the
 * version's own row. Both name criteria go through `byContainerName`, which gets the permitted
 * containers as a clause and the way from containers to versions as a function. Negative
 * qualifiers are met by inverting the positive select.
 */
#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/AlbumKinds.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/FolderKinds.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "queries/criteria/Builders.h"
#include "queries/criteria/Criteria.h"

namespace ombrel::CV2012::criteria {
namespace {

LXSelectPtr membersOfAlbum(const Value& albumId) {
  return selectOf("versionId", tables::kAlbumVersion, Predicate::equal("albumId", albumId));
}

LXSelectPtr membersOfAlbumsWhere(Clause where) {
  return selectOf("versionId", tables::kAlbumVersion,
                  Predicate::inSelect("albumId", selectOf("modelId", tables::kAlbum, std::move(where))));
}

LXSelectPtr versionsOfProjectsWhere(Clause where) {
  return versionsWhere(
      Predicate::inSelect("projectUuid", selectOf("uuid", tables::kFolder, std::move(where))));
}

// The versions in those of the containers whose name matches; for a negative qualifier, all the others.
LXSelectPtr byContainerName(const Criterion& criterion, Clause containers,
                            LXSelectPtr (*versionsIn)(Clause)) {
  const Qualifier qualifier = criterion.qualifier;
  // Comes before the name is read, as a test of emptiness needs none. The clause is passed as a
  // copy because the name is added to it further down.
  if (auto inAnyOrNone = emptinessTest(qualifier, versionsIn(containers))) return inAnyOrNone;
  const auto name = typedText(criterion.first);
  if (!name) return nullptr;
  // Matches the positive form of the qualifier and inverts the versions at the end. For "is not
  // X", a version in the albums X and Y must be left out, but a direct test for names other than X
  // would find it through Y.
  if (auto named = Predicate::predicateWithKey_qualifier_value(
          "name", Predicate::positiveQualifier(qualifier), *name)) {
    containers.addPredicate(std::move(*named));
  } else if (qualifier != kInRange && qualifier != kNotInRange) {
    return selectNothing();
  }
  return invertedIfNegative(qualifier, versionsIn(std::move(containers)));
}

}  // namespace

LXSelectPtr album(const Criterion& criterion) {
  const std::string_view uuid = criterion.first.asText().value_or("");
  const auto found = uuid.empty() ? nullptr : LXAlbum::modelForUuid_fromDatabase(uuid, criterion.database);
  // An album that is not found drops the criterion, for a negative qualifier too; it does not
  // select every version.
  return found ? invertedIfNegative(criterion.qualifier, membersOfAlbum(found->modelId())) : nullptr;
}

// The restrictions on the albums also hold for the tests of emptiness: "is empty" finds the
// versions that are in no manual album outside the trash, even if they are in an album of another
// kind.
LXSelectPtr albumName(const Criterion& criterion) {
  return byContainerName(
      criterion,
      Clause::andClause({Predicate::equal("albumSubclass", AlbumSubclass::kManual),
                         Predicate::equal("isInTrash", false), Predicate::equal("isMagic", false)}),
      membersOfAlbumsWhere);
}

LXSelectPtr albumId(const Criterion& criterion) {
  const Value id = numberIn(criterion.first);
  // Only `kNotEqual` inverts; every other qualifier is taken as "is".
  return id.isNull() ? nullptr : invertedIf(criterion.qualifier == kNotEqual, membersOfAlbum(id));
}

LXSelectPtr publishedAlbums(const Criterion& criterion) {
  if (criterion.qualifier != kIsSet && criterion.qualifier != kIsNotSet) return nullptr;
  Array services = {"TVRPublishServiceNimbara", "TVRPublishServiceFacebook", "TVRPublishServiceFlickr"};
  // A service named in the criterion replaces the whole default list instead of being added to it.
  if (!criterion.first.asText().value_or("").empty()) services.assign(1, criterion.first);
  return invertedIfNegative(
      criterion.qualifier,
      membersOfAlbumsWhere(Clause::andClause({Predicate::inList("folderUuid", Value(services)),
                                              Predicate::equal("albumType", AlbumType::kService)})));
}

LXSelectPtr project(const Criterion& criterion) {
  // A text is a project's name. Anything else is taken as a list of projects, to which the tests
  // of folder type and `isHidden` below are not applied.
  if (typedText(criterion.first)) {
    return byContainerName(criterion,
                           Clause::andClause({Predicate::equal("folderType", FolderType::kProject),
                                              Predicate::equal("isHidden", false)}),
                           versionsOfProjectsWhere);
  }
  // Row ids are first turned into uuids, since a version refers to its project by uuid.
  const Value uuids = criterion.first.as<QdRidList>()
                          ? Value::arrayOf(LXFolder::modelUuidsFromDatabase_where(
                                criterion.database, "modelId in (#?)", {criterion.first}))
                          : criterion.first;
  // Also drops a single value that is no list, and row ids for which no folder was found.
  if (listSize(uuids).value_or(0) == 0) return nullptr;
  return invertedIfNegative(criterion.qualifier, versionsWhere(Predicate::inList("projectUuid", uuids)));
}

}  // namespace ombrel::CV2012::criteria
