/*
 * Declares the columns and indexes of the face tables, and loads, inserts and numbers their rows.
 * Tables with models bind columns to functions of the model; the blob and feature tables make no
 * models, and their loads push values into LXDetectedFace objects that are already cached. Both
 * loads go through forEachRowOfCachedFace, so the faces have to be cached first. Reads and inserts
 * for these two tables work by column position, which ties them to the declared order.
 * Detected-face ids share their numbers with two key columns, so the id bookkeeping reads all
 * three.
 */
#include "MorainDatabase/Tables/FaceTables.h"

#include <algorithm>
#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Face/LXDetectedFace.h"
#include "MorainDatabase/Models/Face/LXDetectedFaceExternal.h"
#include "MorainDatabase/Models/Face/LXFaceExternal.h"
#include "MorainDatabase/Models/Face/LXFaceName.h"
#include "MorainDatabase/Models/Face/LXSimilarFaces.h"
#include "MorainDatabase/Models/Face/LXVersionFaceContent.h"
#include "sqlaccess/connection/QdKResultSet.h"

namespace ombrel::CV2012 {
namespace {

// Each text is both a derived column of the table and the expression that recomputeNextModelId
// selects, so the declaration and the query share one constant.
constexpr std::string_view kMaxFaceKey = "max(faceKey)";
constexpr std::string_view kMaxCorrelatedFaceKey = "max(correlatedFaceKey)";

}  // namespace

LXDetectedFaceEntity::LXDetectedFaceEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                           QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  using Face = LXDetectedFace;
  // The first function of an entry stores a loaded value in the model; the second, where there is
  // one, reads it back. The two derived entries at the end are aggregates over the table and not
  // stored values.
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&Face::cacheUuid>("uuid", kVarchar).indexed(),
      column<&Face::cacheMasterUuid, &Face::masterUuid>("masterUuid", kVarchar).indexed(),
      column<&Face::cacheAltMasterUuid, &Face::altMasterUuid>("altMasterUuid", kVarchar).indexed(),
      column<&Face::cacheFaceKey, &Face::faceKey>("faceKey", kIntegerAsNumber).indexed(),
      column<&Face::cacheCorrelatedFaceKey, &Face::correlatedFaceKey>("correlatedFaceKey", kIntegerAsNumber)
          .indexed(),
      column<&Face::cacheOwnerServiceKey, &Face::ownerServiceKey>("ownerServiceKey", kVarchar).indexed(),
      column<&Face::cacheFaceIndex, &Face::faceIndex>("faceIndex", kIntegerAsNumber),
      column<&Face::cacheWidth>("width", kDecimal),
      column<&Face::cacheHeight>("height", kDecimal),
      column<&Face::cacheTopLeftX>("topLeftX", kDecimal),
      column<&Face::cacheTopLeftY>("topLeftY", kDecimal),
      column<&Face::cacheTopRightX>("topRightX", kDecimal),
      column<&Face::cacheTopRightY>("topRightY", kDecimal),
      column<&Face::cacheBottomLeftX>("bottomLeftX", kDecimal),
      column<&Face::cacheBottomLeftY>("bottomLeftY", kDecimal),
      column<&Face::cacheBottomRightX>("bottomRightX", kDecimal),
      column<&Face::cacheBottomRightY>("bottomRightY", kDecimal),
      column<&Face::cacheConfidence>("confidence", kDecimal),
      column<&Face::cacheSharpness>("sharpness", kDecimal),
      column<&Face::cacheExposureValue>("exposureValue", kDecimal),
      column<&Face::cacheRejected, &Face::rejected>("rejected", kBool),
      column<&Face::cacheFaceCount>("faceCount", kIntegerAsNumber),
      column<&Face::cacheIgnore, &Face::ignore>("ignore", kBool).indexed(),
      column<&Face::cacheFaceFlags>("faceFlags", kIntegerAsNumber),
      column<&Face::cacheHasFaceTile, &Face::hasFaceTile>("hasFaceTile", kBool).indexed(),
      column<&Face::cacheTileFacePosition>("tileFacePosition", kIntegerAsNumber),
      column<&Face::cacheFaceAngle>("faceAngle", kDecimal),
      column<&Face::cacheFaceDirectionAngle>("faceDirectionAngle", kDecimal),
      column<&Face::cacheFaceSkinScore>("faceSkinScore", kDecimal),
      column<&Face::cacheSkippedInUnnamedFaces>("skippedInUnnamedFaces", kBool),
      derived(kMaxFaceKey, kInteger),
      derived(kMaxCorrelatedFaceKey, kInteger),
  });
  // This index serves lookups by masterUuid and faceIndex together. The false leaves it
  // non-unique, so it does not stop two rows from sharing both values.
  addMultiColumnIndex_unique({"masterUuid", "faceIndex"}, false);
  setHasInfoDictionary(true);
  setCanFlushModels(true);
}

// Builds the set of used ids as the union of modelId, faceKey and correlatedFaceKey. Rows 1 (key
// 7) and 2 (key 7, correlated key 9) give 1, 2, 7 and 9. A key counts even if no row has it as its
// id; otherwise a new face could take a number that already serves as a key.
void LXDetectedFaceEntity::recomputeAllModelIds() {
  const ReadWatch reads;
  QdRidList ids = modelIdListWhere({});
  // Null keys are left out in the query, so a face without a key adds nothing to the set.
  ids.orRids(selectDistinctList_where("faceKey", "faceKey is not null"));
  ids.orRids(selectDistinctList_where("correlatedFaceKey", "correlatedFaceKey is not null"));
  // All three reads have to be complete. A partial set would show used numbers as free, so after a
  // failed read the former set stays.
  if (reads.complete()) setAllModelIds(std::move(ids));
}

// The next id is one above the largest number found in any of the three columns. With maxima of 12
// for modelId, 40 for faceKey and 31 for correlatedFaceKey it is 41; modelId alone would give 13,
// and later inserts would run into key 40.
void LXDetectedFaceEntity::recomputeNextModelId() {
  const ReadWatch reads;
  // Starting from 0 makes 1 the lowest id that can result.
  std::int64_t highest = 0;
  for (const std::string_view maximum : {QdMaxModelId, kMaxFaceKey, kMaxCorrelatedFaceKey}) {
    highest = std::max(highest, selectOneObject_where(maximum, {}).integerValue());
  }
  // After a failed read the maximum may be too low, so the next id is left as it was.
  if (reads.complete()) setNextModelId(static_cast<Rid>(highest) + 1);
}

// Runs the select for the clause and hands each row to apply together with the cached face that
// its detectedFaceId names. Since apply is a plain function pointer, callers can pass only lambdas
// without captures, which work from the two arguments alone.
void FaceDetailEntity::forEachRowOfCachedFace(const QdKCanceler* canceler, std::string_view where,
                                              QdKArgs args,
                                              void (*apply)(LXDetectedFace&, const QdKResultSet&)) {
  // Counted from 0 over the declared columns, so a subclass has to declare detectedFaceId second,
  // right after modelId.
  constexpr int kFaceIdColumn = 1;
  const LXDetectedFaceEntity* faces = LXDatabase::orDefault(database())->detectedFaceEntity();
  // With no detected-face table there is nothing to load into, and the query is not run.
  if (!faces) return;
  forEachRow(sqlForSelectWhere(where), args, canceler, [&](const QdKResultSet& row) {
    if (const auto face = faces->cachedModelForId(row.ridForColumnIndex(kFaceIdColumn))) apply(*face, row);
  });
}

// Puts a new id and the face id in front of the caller's values and writes them as one row.
std::optional<Rid> FaceDetailEntity::insertForFace(std::optional<Rid> faceId, QdKArgs values) {
  // The id is requested only once the face and the connection have passed, so a refused insert
  // uses up no number. 0 means no id, and a 0 from nextModelId ends the insert in the same way.
  const Rid id = faceId && !isReadOnly() ? nextModelId() : 0;
  if (id == 0) return std::nullopt;
  // The values have to match the declared column order. For a feature the row is id, face id,
  // feature index, x, y, confidence.
  Array row = {id, faceId};
  row.insert(row.end(), values.values().begin(), values.values().end());
  executeUpdate(persistModelSql(), row);
  return id;
}

LXDetectedFaceBlobEntity::LXDetectedFaceBlobEntity(std::string name,
                                                   std::shared_ptr<QdKDatabaseManager> connection,
                                                   QdDatabase* database)
    : FaceDetailEntity(std::move(name), std::move(connection), database) {
  // The order is part of the contract: insertForFace writes the values in it, and the load reads
  // them back by position. A new column in the middle would shift both.
  declareValues({
      column("modelId", kIntegerPrimaryKey),
      column("detectedFaceId", kInteger).indexed(),
      column("recogBuffer", kDataBlob),
      column("histogram64Buffer", kDataBlob),
  });
}

void LXDetectedFaceBlobEntity::loadDetectedFaceBlobsWithCancel_where(const QdKCanceler* canceler,
                                                                     std::string_view where, QdKArgs args) {
  // modelId is 0 and detectedFaceId is 1, so recogBuffer is 2 and histogram64Buffer follows as 3.
  enum Position : int { kRecogBuffer = 2, kHistogram64Buffer };
  forEachRowOfCachedFace(canceler, where, args, [](LXDetectedFace& face, const QdKResultSet& row) {
    // The recognition buffer tells other threads that both are there, so it comes last.
    face.cacheHistogram64Buffer(row.dataForColumnIndex(kHistogram64Buffer));
    face.cacheRecogBuffer(row.dataForColumnIndex(kRecogBuffer));
  });
}

LXFaceFeatureEntity::LXFaceFeatureEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                         QdDatabase* database)
    : FaceDetailEntity(std::move(name), std::move(connection), database) {
  // x, y and confidence are all decimals, so swapping two of them here would still compile and
  // would mix up the values in loads and inserts.
  declareValues({
      column("modelId", kIntegerPrimaryKey),
      column("detectedFaceId", kInteger).indexed(),
      column("featureIndex", kInteger),
      column("x", kDecimal),
      column("y", kDecimal),
      column("confidence", kDecimal),
  });
}

void LXFaceFeatureEntity::loadFaceFeaturesWithCancel_where(const QdKCanceler* canceler,
                                                           std::string_view where, QdKArgs args) {
  // After modelId and detectedFaceId the positions run on from 2: the feature index is 2, x is 3,
  // y is 4 and confidence is 5.
  enum Position : int { kFeatureIndex = 2, kX, kY, kConfidence };
  forEachRowOfCachedFace(canceler, where, args, [](LXDetectedFace& face, const QdKResultSet& row) {
    face.cacheFaceFeature(row.intForColumnIndex(kFeatureIndex),
                          {row.doubleForColumnIndex(kX), row.doubleForColumnIndex(kY)},
                          row.doubleForColumnIndex(kConfidence));
    // Set again with each applied row. A face for which the query gives no row is not marked by
    // this load.
    face.setHasLoadedFaceFeatures(true);
  });
}

LXFaceNameEntity::LXFaceNameEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                   QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  // attrs is lazy and names no model function, so this declaration gives no way to store it in an
  // LXFaceName. The class's persistFields answers the whole fieldNames() list.
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&LXFaceName::cacheUuid>("uuid", kVarchar).indexed(),
      column<&LXFaceName::cacheFaceKey, &LXFaceName::faceKey>("faceKey", kIntegerAsNumber).indexed(),
      column<&LXFaceName::cacheKeyVersionUuid, &LXFaceName::keyVersionUuid>("keyVersionUuid", kVarchar)
          .indexed(),
      column<&LXFaceName::cacheName, &LXFaceName::name>("name", kVarchar),
      column<&LXFaceName::cacheFullName>("fullName", kVarchar),
      column<&LXFaceName::cacheEmail>("email", kVarchar),
      column<&LXFaceName::cacheSimilarFacesCached>("similarFacesCached", kBool),
      column<&LXFaceName::cacheSimilarFacesOpen>("similarFacesOpen", kBool),
      column<&LXFaceName::cacheManualOrder>("manualOrder", kIntegerAsNumber),
      column("attrs", kDataBlob).lazy(),
  });
  setHasInfoDictionary(true);
  setCanFlushModels(true);
}

LXDetectedFaceExternalEntity::LXDetectedFaceExternalEntity(std::string name,
                                                           std::shared_ptr<QdKDatabaseManager> connection,
                                                           QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  using Tag = LXDetectedFaceExternal;
  // The three columns that point elsewhere, detectedFaceId, albumUuid and versionUuid, each have
  // their own index and a getter. serviceKey has no index, so a search by service alone gets no
  // help from one.
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&Tag::cacheServiceKey>("serviceKey", kVarchar),
      column<&Tag::cacheDetectedFaceId, &Tag::detectedFaceId>("detectedFaceId", kIntegerAsNumber).indexed(),
      column<&Tag::cacheAlbumUuid, &Tag::albumUuid>("albumUuid", kVarchar).indexed(),
      column<&Tag::cacheVersionUuid, &Tag::versionUuid>("versionUuid", kVarchar).indexed(),
      column<&Tag::cachePublicationUID>("publicationUID", kVarchar),
      column<&Tag::cacheServiceData>("serviceData", kDataBlob),
  });
  setHasInfoDictionary(true);
  setCanFlushModels(true);
}

LXFaceExternalEntity::LXFaceExternalEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                           QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&LXFaceExternal::cacheFaceKey>("faceKey", kIntegerAsNumber),
      column<&LXFaceExternal::cacheServiceKey>("serviceKey", kVarchar),
      column<&LXFaceExternal::cacheReference>("reference", kVarchar),
  });
  // Both indexes lead with serviceKey, so they serve lookups by a service plus a reference or plus
  // a face key. Neither is unique, so duplicate pairs are not refused by them.
  addMultiColumnIndex_unique({"serviceKey", "reference"}, false);
  addMultiColumnIndex_unique({"serviceKey", "faceKey"}, false);
  setHasInfoDictionary(true);
  setCanFlushModels(true);
}

LXSimilarFacesEntity::LXSimilarFacesEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                           QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  using Similar = LXSimilarFaces;
  // A row ties a seed face key to another face key and a detected face, with a score. All three
  // references are indexed, so rows can be found from either key or from the face.
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&Similar::cacheSeedFaceKey, &Similar::seedFaceKey>("seedFaceKey", kIntegerAsNumber).indexed(),
      column<&Similar::cacheFaceKey, &Similar::faceKey>("faceKey", kIntegerAsNumber).indexed(),
      column<&Similar::cacheDetectedFaceId, &Similar::detectedFaceId>("detectedFaceId", kIntegerAsNumber)
          .indexed(),
      column<&Similar::cacheScore>("score", kDecimal),
      column<&Similar::cacheIgnored>("ignored", kBool),
  });
  setCanFlushModels(true);
}

LXVersionFaceContentEntity::LXVersionFaceContentEntity(std::string name,
                                                       std::shared_ptr<QdKDatabaseManager> connection,
                                                       QdDatabase* database)
    : LXEntity(std::move(name), std::move(connection), database) {
  // The four rectangle columns carry the same schema version, so a library has all of them or
  // none. Code that reads one can rely on the others being declared too.
  declareValues({
      column("modelId", kIntegerPrimaryKey).lazy(),
      column(LXVersionFaceContentVersionId, kInteger).indexed(),
      column(LXVersionFaceContentMasterId, kInteger),
      column(LXVersionFaceContentIsNamed, kInteger).indexed(),
      column(LXVersionFaceContentFaceKey, kInteger).indexed(),
      column(LXVersionFaceContentFaceIndex, kInteger),
      column(LXVersionFaceContentFaceRectLeft, kDecimal).since(kSchemaChange_LXVersionFaceContentFaceRect),
      column(LXVersionFaceContentFaceRectTop, kDecimal).since(kSchemaChange_LXVersionFaceContentFaceRect),
      column(LXVersionFaceContentFaceRectWidth, kDecimal).since(kSchemaChange_LXVersionFaceContentFaceRect),
      column(LXVersionFaceContentFaceRectHeight, kDecimal).since(kSchemaChange_LXVersionFaceContentFaceRect),
      derived(LXVersionFaceContentMinVersionId, kInteger),
  });
  // declareValues has turned off model creation for this table; the model class is still set,
  // which ties LXVersionFaceContent to it.
  setModelClass(modelClassOf<LXVersionFaceContent>());
}

}  // namespace ombrel::CV2012
