/*
 * Creates, finds and deletes the names of persons, and ties them to faces through the face key.
 * Pattern searches go through a one-entry memory in the library, which a new name clears. Deleting
 * a name also updates the library's set of named keys, which LXDetectedFace::isNamed reads.
 */
#include "MorainDatabase/Models/Face/LXFaceName.h"

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Face/LXDetectedFace.h"
#include "MorainDatabase/Tables/Search/LXSearchPropertyEntity.h"
#include "platform/text/Strings.h"
#include "sqlaccess/connection/QdKPreparedSql.h"
#include "sqlaccess/containers/ids/QdLockedRidList.h"
#include "sqlaccess/model/QdUuidCreator.h"
#include "sqlaccess/table/QdAdminDataEntity.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kFaceNameExtension = "cvfacename";
// Each new name gets this same value, so it does not order new names among themselves.
constexpr std::int64_t kLastInManualOrder = 999999;

}  // namespace

std::shared_ptr<LXFaceName> LXFaceName::initInDatabase(QdDatabase* database) {
  auto name = initWithUuid_inDatabase(QdUuidCreator::universallyUniqueString(), database);
  if (!name) return nullptr;
  name->cacheManualOrder(kLastInManualOrder);
  name->cacheSimilarFacesOpen(true);
  // The remembered search result might miss the new person, so the next search has to query again.
  name->lxDatabase()->lastFaceNameLike().clear();
  return name;
}

QdRidList LXFaceName::faceKeysForLikePattern_fromDatabase(std::string_view pattern, QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  // The query runs when the pattern differs from the remembered one. It uses library, since
  // database may be null and stand for the default.
  return library->lastFaceNameLike().resultOf(std::string(pattern), [&] {
    return selectDistinctList_fromDatabase_where(
        "faceKey", library.get(), "faceKey is not null and name like ? escape '\\'", {pattern});
  });
}

ModelsOf<LXFaceName> LXFaceName::faceNamesMatchingPartialString_fromDatabase(std::string_view text,
                                                                             QdDatabase* database) {
  // The wildcard is added after the escaping, so it alone stays active: "a_b" becomes "a\_b%",
  // which finds "a_bc" but not "axbc". An empty text becomes "%" and finds every name that is not
  // NULL.
  const std::string pattern = QdKPreparedSql::escapeLikeSpecialChars(strings::decomposed(text)) + '%';
  return sortedById(modelsFromDatabase_where(
      database, "name like ? escape '\\' or fullName like ? escape '\\'", {pattern, pattern}));
}

bool LXFaceName::detailShowsFaces() const {
  const auto library = database();
  QdAdminDataEntity* adminData = library->adminDataEntity();
  // A missing table and a missing property both read as false.
  return adminData && adminData->numberPropertyForArea_propertyName({}, "detailShowsFaces").value_or(0) != 0;
}

std::optional<std::string> LXFaceName::infoDictionaryPath() const {
  return infoDictionaryPathForUuid_forDatabase(uuid(), database().get());
}

std::optional<std::string> LXFaceName::infoDictionaryPathForUuid_forDatabase(std::string_view uuid,
                                                                             QdDatabase* database) {
  return infoFilePath(database, &LXDatabase::faceNamesDirectoryPath, uuid, kFaceNameExtension);
}

void LXFaceName::deleteModel() {
  const auto library = lxDatabase();
  if (!library->isOpen()) return;
  // The key set and the properties are dealt with before the base class deletes the row, while the
  // key and the id are still at hand.
  if (_faceKey) library->namedFaceKeysCache()->clearRid(*_faceKey);
  if (auto* properties = library->facePropertyEntity()) {
    properties->deleteModelsWhere("faceNameId=?", {modelId()});
  }
  LXModel::deleteModel();
  notifyMastersOfFaceNameChange();
  library->setNeedToNoteMetadataChange();
}

void LXFaceName::notifyMastersOfFaceNameChange() const {
  // A name without a key finds no faces, because in SQL nothing equals NULL.
  LXDetectedFace::notifyMastersOfFaceChangeForFaces(
      LXDetectedFace::modelsFromDatabase_where(database().get(), "faceKey=?", {_faceKey}));
}

}  // namespace ombrel::CV2012
