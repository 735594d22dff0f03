/*
 * Answers which persons appear in which versions and masters, and edits those links straight in
 * the table without loading a model for each row. Queries for sets of ids or keys mostly go
 * through distinct(), and changes of person go through changePerson(). A row joins a version, its
 * master, a face key, a face index and a copy of whether the person is named. That copy is not
 * worked out here, so callers must pass the value that fits the key.
 */
#include "MorainDatabase/Models/Face/LXVersionFaceContent.h"

#include <memory>

#include <fmt/format.h>

#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {
namespace {

// Null when the database has no such table. Both users test for that and then do nothing.
std::shared_ptr<QdEntity> tableOf(QdDatabase* database) {
  return QdDatabase::tableForModelClass(database, modelClassOf<LXVersionFaceContent>());
}

// Without the NULLs, which an id set would hold as 0.
QdRidList distinct(std::string_view column, QdDatabase* database, std::string_view where = {},
                   QdKArgs args = {}) {
  // For a column c, the condition "isNamed=?" becomes "isNamed=? and c is not null", and an empty
  // one becomes "c is not null". The condition is not put in parentheses, so one with an "or" at
  // its top level would need its own. The added test has no placeholder, so the arguments keep
  // their order.
  const std::string text = fmt::format("{}{}{} is not null", where, where.empty() ? "" : " and ", column);
  return LXVersionFaceContent::selectDistinctList_fromDatabase_where(column, database, text, args);
}

QdRidList versionIds(QdDatabase* database, std::string_view where = {}, QdKArgs args = {}) {
  return distinct(LXVersionFaceContentVersionId, database, where, args);
}

QdRidList faceKeys(QdDatabase* database, std::string_view where = {}, QdKArgs args = {}) {
  return distinct(LXVersionFaceContentFaceKey, database, where, args);
}

// The arguments begin with the new key and whether it is named.
void changePerson(QdDatabase* database, std::string_view where, QdKArgs args) {
  if (const auto table = tableOf(database)) {
    // The placeholders of the set clause come before those of the condition, hence the order of
    // the arguments. Key and name flag change in one statement, so a row does not keep the flag of
    // its former person.
    table->executeUpdate(table->sqlForUpdateOf_where({"faceKey", "isNamed"}, where), args);
  }
}

}  // namespace

QdRidList LXVersionFaceContent::versionIdsForFaceKey_forMaster_inDatabase(FaceKey key, const LXMaster* master,
                                                                          QdDatabase* database) {
  // A null master lifts the restriction instead of finding nothing.
  if (!master) return versionIds(database, "faceKey=?", {key});
  return versionIds(database, "faceKey=? and masterId=?", {key, master->modelId()});
}

QdRidList LXVersionFaceContent::versionIdsForFaceKeys_inDatabase(const QdRidList& keys,
                                                                 QdDatabase* database) {
  // An empty list means no restriction: the result is the versions of all persons, not an empty
  // set. A caller whose list may run empty must handle that first.
  return keys.isEmpty() ? versionIds(database) : versionIds(database, "faceKey in (#?)", {keys});
}

std::optional<Rid> LXVersionFaceContent::canonicalVersionIdForFaceKey_inDatabase(FaceKey key,
                                                                                 QdDatabase* database) {
  return selectOneObject_fromDatabase_where(LXVersionFaceContentMinVersionId, database, "faceKey=?", {key})
      .asInteger();
}

QdRidList LXVersionFaceContent::named_faceKeysForMasters_inDatabase(bool isNamed, const Masters* masters,
                                                                    QdDatabase* database) {
  // Null stands for all masters. An empty collection is not null, so it keeps the filter, with no
  // ids in it.
  if (!masters) return faceKeys(database, "isNamed=?", {isNamed});
  return faceKeys(database, "isNamed=? and masterId in (#?)",
                  {isNamed, QdModel::modelIdListForModels(*masters)});
}

QdRidList LXVersionFaceContent::named_faceKeysForVersions_inDatabase(bool isNamed, const Versions* versions,
                                                                     QdDatabase* database) {
  // Without versions there is nothing to filter by, and the query is the same as the one without
  // masters.
  if (!versions) return named_faceKeysForMasters_inDatabase(isNamed, nullptr, database);
  return faceKeys(database, "isNamed=? and versionId in (#?)",
                  {isNamed, QdModel::modelIdListForModels(*versions)});
}

std::map<std::string, QdRidList> LXVersionFaceContent::faceKeysByMasters_inDatabase(const Masters& masters,
                                                                                    QdDatabase* database) {
  // One query serves all the masters. It groups by row id, while callers want uuids, so the loop
  // below translates the keys of the map.
  const ValueMap<Set> keysById = dictionaryOfSetsForKey_value_defaultValue_fromDatabase_where(
      LXVersionFaceContentMasterId, LXVersionFaceContentFaceKey, Value(), database, "masterId in (#?)",
      {QdModel::modelIdListForModels(masters)});
  std::map<std::string, QdRidList> keysByUuid;
  for (const auto& master : masters) {
    const auto keys = keysById.find(master->modelId());
    // A master without rows gets no entry rather than an empty list. If masters 3 and 5 are asked
    // for and only 3 has faces, the map has one entry, under the uuid of 3.
    if (keys != keysById.end()) keysByUuid.emplace(master->uuid(), QdRidList::listFromNumbers(keys->second));
  }
  return keysByUuid;
}

bool LXVersionFaceContent::hasNamedFaces_inDatabase(bool isNamed, QdDatabase* database) {
  // False does not negate the answer: it asks whether there is an unnamed face.
  return modelExistsFromDatabase_where(database, "isNamed=?", {isNamed});
}

std::uint64_t LXVersionFaceContent::distinctFaceCountIncludingUnnamed_inDatabase(bool includeUnnamed,
                                                                                 QdDatabase* database) {
  // Counts keys and not rows, so a person seen in three versions counts once. Faces whose key was
  // cleared to 0 share that key and together add one when the unnamed are included.
  return faceKeys(database, includeUnnamed ? "" : "isNamed=1").count();
}

bool LXVersionFaceContent::isFaceUsable_faceIndex_forMaster_inDatabase(FaceKey key, FaceIndex index,
                                                                       const LXMaster& master,
                                                                       QdDatabase* database) {
  // Usable means just that a row links this key and index to the master; the other master of a
  // pair is not consulted.
  return modelExistsFromDatabase_where(database, "masterId=? and faceKey=? and faceIndex=?",
                                       {master.modelId(), key, index});
}

void LXVersionFaceContent::changeFaceKey_toFaceKey_isNamed_inDatabase(FaceKey oldKey, FaceKey newKey,
                                                                      bool isNamed, QdDatabase* database) {
  // Reaches the person's rows in the whole library. If the new key already has rows, the two
  // persons merge: after a change from 7 to 9, nothing in the key tells the former 7s apart, so
  // changing back would move them all.
  changePerson(database, "faceKey=?", {newKey, isNamed, oldKey});
}

void LXVersionFaceContent::_changeFaceKey_faceIndex_forMasterId_toFaceKey_isNamed_inDatabase(
    FaceKey oldKey, FaceIndex index, Rid masterId, FaceKey newKey, bool isNamed, QdDatabase* database) {
  // The arguments after the first two follow the order of the condition: old key, index, master.
  changePerson(database, "faceKey=? and faceIndex=? and masterId=?",
               {newKey, isNamed, oldKey, index, masterId});
}

void LXVersionFaceContent::changeFaceKey_faceIndex_forMaster_toFaceKey_isNamed_inDatabase(
    FaceKey oldKey, FaceIndex index, const LXMaster& master, FaceKey newKey, bool isNamed,
    QdDatabase* database) {
  const auto change = [&](Rid masterId) {
    _changeFaceKey_faceIndex_forMasterId_toFaceKey_isNamed_inDatabase(oldKey, index, masterId, newKey,
                                                                      isNamed, database);
  };
  change(master.modelId());
  // The partner of a raw-plus-JPEG pair gets the same change, so both masters show the same
  // person. The helper works on a bare id and does not look for alternates itself, so two masters
  // that name each other cause no endless loop.
  if (const auto alternate = master.alternateMaster()) change(alternate->modelId());
}

void LXVersionFaceContent::changeFaceKey_faceIndex_forVersion_toFaceKey_isNamed_inDatabase(
    FaceKey oldKey, FaceIndex index, const LXVersion& version, FaceKey newKey, bool isNamed,
    QdDatabase* database) {
  // The change is made for the master, so it also reaches the master's other versions and its
  // alternate. A version without a master is left as it is.
  if (const auto master = version.master()) {
    changeFaceKey_faceIndex_forMaster_toFaceKey_isNamed_inDatabase(oldKey, index, *master, newKey, isNamed,
                                                                   database);
  }
}

void LXVersionFaceContent::clearFaceKeysForVersion_inDatabase(const LXVersion& version,
                                                              QdDatabase* database) {
  constexpr FaceKey kNobody = 0;
  // Selects by master, so the master's other versions are cleared too. The rows stay, with their
  // face indexes, and can be given a person again; the remove methods delete them instead.
  changePerson(database, "masterId=?", {kNobody, false, version.masterId()});
}

void LXVersionFaceContent::addFace_faceIndex_versionId_masterId_isNamed_inDatabase(
    FaceKey key, FaceIndex index, Rid versionId, std::optional<Rid> masterId, bool isNamed,
    QdDatabase* database) {
  const auto table = tableOf(database);
  if (!table) return;
  // The values must stand in the order of the table's first five persisted fields. A change to
  // that order has to be repeated here.
  Array row = {versionId, masterId, isNamed, key, index};
  // The insert expects one value per persisted field, so the row is padded with empty values: with
  // seven fields, the last two would be empty.
  row.resize(table->persistFields().size());
  table->executeUpdate(table->persistModelSql(), row);
}

void LXVersionFaceContent::addFace_faceIndex_toVersion_isNamed_inDatabase(FaceKey key, FaceIndex index,
                                                                          const LXVersion& version,
                                                                          bool isNamed,
                                                                          QdDatabase* database) {
  // The version supplies both ids, so the row's master agrees with its version.
  addFace_faceIndex_versionId_masterId_isNamed_inDatabase(key, index, version.modelId(), version.masterId(),
                                                          isNamed, database);
}

void LXVersionFaceContent::removeFace_faceIndex_forVersion_inDatabase(std::optional<FaceKey> key,
                                                                      FaceIndex index,
                                                                      const LXVersion& version,
                                                                      QdDatabase* database) {
  // Without a key the index is ignored as well, and the version loses all its faces. Pass
  // std::nullopt only when that is intended.
  if (key) {
    deleteModelsFromDatabase_where(database, "faceKey=? and faceIndex=? and versionId=?",
                                   {key, index, version.modelId()});
  } else {
    deleteModelsFromDatabase_where(database, "versionId=?", {version.modelId()});
  }
}

void LXVersionFaceContent::removeAllFacesForVersions_inDatabase(const Versions& versions,
                                                                QdDatabase* database) {
  // One statement covers all the versions, and rows of the same master's other versions stay.
  deleteModelsFromDatabase_where(database, "versionId in (#?)", {QdModel::modelIdListForModels(versions)});
}

void LXVersionFaceContent::removeAllFacesForMaster(const LXMaster& master) {
  // Takes the database from the master itself. Unlike the change of person, this leaves the
  // alternate master's rows alone.
  deleteModelsFromDatabase_where(master.database().get(), "masterId=?", {master.modelId()});
}

void LXVersionFaceContent::removeFaceIndex_forVersion_inDatabase(FaceIndex index, const LXVersion& version,
                                                                 QdDatabase* database) {
  // Removes whoever holds this index in the version, whatever the key.
  deleteModelsFromDatabase_where(database, "faceIndex=? and versionId=?", {index, version.modelId()});
}

void LXVersionFaceContent::removeFace_forMaster_inDatabase(FaceKey key, const LXMaster& master,
                                                           QdDatabase* database) {
  // Takes the person out of all the master's versions, at whatever index.
  deleteModelsFromDatabase_where(database, "faceKey=? and masterId=?", {key, master.modelId()});
}

}  // namespace ombrel::CV2012
