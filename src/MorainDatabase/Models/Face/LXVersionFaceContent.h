/*
 * Declares the static reads and updates for a table that ties faces to versions, masters and
 * person keys. Readers answer with id lists, maps, counts or yes/no, and writers change keys or
 * add and remove rows, so no row is held in memory as an object between calls. A face is addressed
 * by its key, by its index within a master, or by both. The forms without a database argument that
 * are defined here pass null to their _inDatabase counterpart, so both forms share one path. The
 * rebuild and verify entry points have empty bodies and leave the rows as they are.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "MorainDatabase/Models/Face/FaceKey.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// Column names exactly as they stand in the SQL text, so a changed spelling here no longer matches
// the table.
inline constexpr std::string_view LXVersionFaceContentVersionId = "versionId";
inline constexpr std::string_view LXVersionFaceContentMasterId = "masterId";
inline constexpr std::string_view LXVersionFaceContentIsNamed = "isNamed";
inline constexpr std::string_view LXVersionFaceContentFaceKey = "faceKey";
inline constexpr std::string_view LXVersionFaceContentFaceIndex = "faceIndex";
inline constexpr std::string_view LXVersionFaceContentFaceRectLeft = "faceRectLeft";
inline constexpr std::string_view LXVersionFaceContentFaceRectTop = "faceRectTop";
inline constexpr std::string_view LXVersionFaceContentFaceRectWidth = "faceRectWidth";
inline constexpr std::string_view LXVersionFaceContentFaceRectHeight = "faceRectHeight";
// An aggregate expression, not a column: over rows with versions 12, 7 and 30 it selects 7. Over
// no rows SQL yields null, not 0, so a reader must allow for a missing value.
inline constexpr std::string_view LXVersionFaceContentMinVersionId = "min(versionId)";

// Which persons the versions show: one row for each face, which never becomes an object. The table is in the
// library's main file, so it answers without "Faces.db" too.
class LXVersionFaceContent final : public QdQueries<LXVersionFaceContent> {
 public:
  using Masters = ModelsOf<LXMaster>;
  using Versions = ModelsOf<LXVersion>;
  // A face's number within its master.
  using FaceIndex = std::int64_t;

  // No instance can exist. The class serves only as a scope for static methods and as the type
  // argument of its own base.
  LXVersionFaceContent() = delete;

  // ---- Reading. A null master, and null masters or versions, mean the whole library.

  static QdRidList versionIdsForFaceKey_forMaster_inDatabase(FaceKey key, const LXMaster* master,
                                                             QdDatabase* database);
  // For no keys, every version that shows a face.
  static QdRidList versionIdsForFaceKeys_inDatabase(const QdRidList& keys, QdDatabase* database);
  // The lowest.
  static std::optional<Rid> canonicalVersionIdForFaceKey_inDatabase(FaceKey key, QdDatabase* database);

  // The masters come by pointer so that null can stand for no restriction.
  // faceKeysByMasters_inDatabase takes a reference instead and so can't be asked for the whole
  // library.
  static QdRidList named_faceKeysForMasters_inDatabase(bool isNamed, const Masters* masters,
                                                       QdDatabase* database);
  static QdRidList named_faceKeysForVersions_inDatabase(bool isNamed, const Versions* versions,
                                                        QdDatabase* database);
  // By uuid, for those of the masters that have faces.
  static std::map<std::string, QdRidList> faceKeysByMasters_inDatabase(const Masters& masters,
                                                                       QdDatabase* database);

  // For false, whether there are unnamed faces.
  static bool hasNamedFaces_inDatabase(bool isNamed, QdDatabase* database);
  // Counts persons.
  static std::uint64_t distinctFaceCountIncludingUnnamed_inDatabase(bool includeUnnamed,
                                                                    QdDatabase* database);
  // Null is handed on unchanged; which library it stands for is settled in the _inDatabase method.
  static std::uint64_t distinctFaceCountIncludingUnnamed(bool includeUnnamed) {
    return distinctFaceCountIncludingUnnamed_inDatabase(includeUnnamed, nullptr);
  }
  // The index means nothing without the master, as face 0 of one master and face 0 of another are
  // different faces.
  static bool isFaceUsable_faceIndex_forMaster_inDatabase(FaceKey key, FaceIndex index,
                                                          const LXMaster& master, QdDatabase* database);

  // ---- Writing, which a read-only connection skips

  static void changeFaceKey_toFaceKey_isNamed_inDatabase(FaceKey oldKey, FaceKey newKey, bool isNamed,
                                                         QdDatabase* database);
  // These two change the alternate master's face as well.
  static void changeFaceKey_faceIndex_forMaster_toFaceKey_isNamed_inDatabase(FaceKey oldKey, FaceIndex index,
                                                                             const LXMaster& master,
                                                                             FaceKey newKey, bool isNamed,
                                                                             QdDatabase* database);
  // The index still counts within the version's master, not within the version. The old and the
  // new key have the same type, so a call with the two swapped compiles without complaint.
  static void changeFaceKey_faceIndex_forVersion_toFaceKey_isNamed_inDatabase(FaceKey oldKey, FaceIndex index,
                                                                              const LXVersion& version,
                                                                              FaceKey newKey, bool isNamed,
                                                                              QdDatabase* database);
  // In all versions of its master.
  static void clearFaceKeysForVersion_inDatabase(const LXVersion& version, QdDatabase* database);

  // The new row has no rectangle.
  static void addFace_faceIndex_versionId_masterId_isNamed_inDatabase(FaceKey key, FaceIndex index,
                                                                      Rid versionId,
                                                                      std::optional<Rid> masterId,
                                                                      bool isNamed, QdDatabase* database);
  // Takes the version itself where the method above takes two separate ids, so the caller needn't
  // keep a version id and its master id in step.
  static void addFace_faceIndex_toVersion_isNamed_inDatabase(FaceKey key, FaceIndex index,
                                                             const LXVersion& version, bool isNamed,
                                                             QdDatabase* database);
  static void addFace_faceIndex_toVersion_isNamed(FaceKey key, FaceIndex index, const LXVersion& version,
                                                  bool isNamed) {
    addFace_faceIndex_toVersion_isNamed_inDatabase(key, index, version, isNamed, nullptr);
  }

  // Without a key, all faces of the version.
  static void removeFace_faceIndex_forVersion_inDatabase(std::optional<FaceKey> key, FaceIndex index,
                                                         const LXVersion& version, QdDatabase* database);
  // An empty key widens the removal from one face to the whole version, so a caller whose key may
  // be missing must check it first.
  static void removeFace_faceIndex_forVersion(std::optional<FaceKey> key, FaceIndex index,
                                              const LXVersion& version) {
    removeFace_faceIndex_forVersion_inDatabase(key, index, version, nullptr);
  }
  static void removeAllFacesForVersion(const LXVersion& version) {
    // With no key the whole version is meant, so the 0 is a mere filler and doesn't limit the
    // removal to face 0.
    removeFace_faceIndex_forVersion(std::nullopt, 0, version);
  }
  // Takes a reference, so the readers' rule that null means the whole library has no counterpart
  // here.
  static void removeAllFacesForVersions_inDatabase(const Versions& versions, QdDatabase* database);
  static void removeAllFacesForMaster(const LXMaster& master);
  // The index alone picks the face, whichever person it is assigned to, so the caller needn't know
  // the key.
  static void removeFaceIndex_forVersion_inDatabase(FaceIndex index, const LXVersion& version,
                                                    QdDatabase* database);
  // The reverse case: the key alone picks, so two faces of one person in the same master can't be
  // told apart here.
  static void removeFace_forMaster_inDatabase(FaceKey key, const LXMaster& master, QdDatabase* database);

  // ---- Inert: the table is never rebuilt from the detected faces.

  static void rebuildFaceContentForVersion(const LXVersion& /*version*/) {}
  // Callers may keep this call in their sequence, but must not count on fresh rows afterwards.
  // Rows that have to follow a change go through the writing methods above.
  static void rebuildFaceContentForVersions(const Versions& /*versions*/) {}
  static void rebuildFaceContentForVersions_detectedFacesForMasterUuid(const Versions& /*versions*/,
                                                                       std::string_view /*masterUuid*/) {}
  static void rebuildFaceContentForMaster(const LXMaster& /*master*/) {}
  static void rebuildFaceContentForMasterUuids_forDatabase(const Set& /*uuids*/, QdDatabase* /*database*/) {}
  // Both arguments are ignored, so it makes no difference which face ids are passed or whether the
  // list is empty.
  static void rebuildForDatabase_withDetectedFaceIds(QdDatabase* /*database*/, const QdRidList& /*faceIds*/) {
  }
  static void _rebuildForDatabase_withDetectedFaceIds(QdDatabase* /*database*/,
                                                      const QdRidList& /*faceIds*/) {}
  static void rebuildForDatabase(QdDatabase* /*database*/) {}
  // Checks nothing and gives no result, so a normal return says nothing about the state of the
  // rows.
  static void verifyVersionFaceContentForDatabase(QdDatabase* /*database*/) {}

 private:
  // Takes a bare master id, so it can be applied to a master whose model isn't loaded.
  static void _changeFaceKey_faceIndex_forMasterId_toFaceKey_isNamed_inDatabase(FaceKey oldKey,
                                                                                FaceIndex index, Rid masterId,
                                                                                FaceKey newKey, bool isNamed,
                                                                                QdDatabase* database);
};

}  // namespace ombrel::CV2012
