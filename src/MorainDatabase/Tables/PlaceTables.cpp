#include "MorainDatabase/Tables/PlaceTables.h"

#include <utility>

#include "MorainDatabase/Models/Place/LXPlace.h"
#include "MorainDatabase/Models/Place/LXPlaceForVersion.h"
#include "MorainDatabase/Models/Place/LXPlaceName.h"

namespace ombrel::CV2012 {

LXPlaceEntity::LXPlaceEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                             QdDatabase* database)
    : QdTable(std::move(name), connection, database),
      _rTree("LXPlace_RTree", std::move(connection), database) {
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&LXPlace::cacheUuid>("uuid", kVarchar).indexed(),
      column<&LXPlace::cacheDefaultName, &LXPlace::defaultName>("defaultName", kVarchar),
      column<&LXPlace::cacheRecordLocator, &LXPlace::recordLocator>("recordLocator", kIntegerAsNumber)
          .indexed(),
      column<&LXPlace::cacheType, &LXPlace::type>("type", kInteger).indexed(),
      column<&LXPlace::cacheIsLowest, &LXPlace::isLowest>("isLowest", kBool).indexed(),
      column<&LXPlace::cacheUserDefined, &LXPlace::userDefined>("userDefined", kBool).indexed(),
      column<&LXPlace::cacheGeoVersion>("geoVersion", kDecimal),
      column<&LXPlace::cacheMinLongitude>("minLongitude", kDecimal),
      column<&LXPlace::cacheMaxLongitude>("maxLongitude", kDecimal),
      column<&LXPlace::cacheMinLatitude>("minLatitude", kDecimal),
      column<&LXPlace::cacheMaxLatitude>("maxLatitude", kDecimal),
      column<&LXPlace::cacheCentroid>("centroid", kVarchar),
      column<&LXPlace::cacheCreateDateAsInterval>("createDate", kTimestamp).indexed(),
      column<&LXPlace::cacheModDateAsInterval>("modDate", kTimestamp).indexed(),
      column("boundaryData", kDataBlob).lazy(),
  });
  setHasInfoDictionary(true);
  setCanFlushModels(true);
}

bool LXPlaceEntity::createTableIfMissing() {
  const bool exists = LXEntity::createTableIfMissing();
  _rTree.createTableIfMissing();
  return exists;
}

void LXPlaceEntity::waitForOutstandingWrites() {
  LXEntity::waitForOutstandingWrites();
  _rTree.waitForOutstandingWrites();
}

void LXPlaceEntity::setEntityIsClosing(bool isClosing) {
  LXEntity::setEntityIsClosing(isClosing);
  _rTree.setEntityIsClosing(isClosing);
}

void LXPlaceEntity::copyRecordsToEntity_withCanceler_where(QdEntity& target, const QdKCanceler* canceler,
                                                           std::string_view where, QdKArgs args) {
  LXEntity::copyRecordsToEntity_withCanceler_where(target, canceler, where, args);
  auto* places = dynamic_cast<LXPlaceEntity*>(&target);
  if (!places) return;
  // By id, since the where text may name columns that the R-tree lacks.
  const QdRidList ids = modelIdListFromQuery(QdQuery(where, args, canceler));
  _rTree.copyRecordsToEntity_withCanceler_where(places->_rTree, canceler, "modelId in (#?)", {ids});
}

LXPlaceNameEntity::LXPlaceNameEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                     QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&LXPlaceName::cachePlaceId, &LXPlaceName::placeId>("placeId", kIntegerAsNumber).indexed(),
      column<&LXPlaceName::cacheLanguage, &LXPlaceName::language>("language", kVarchar).indexed(),
      column<&LXPlaceName::cacheDescription, &LXPlaceName::name>("description", kVarchar).indexed(),
  });
  setCanFlushModels(true);
}

LXPlaceForVersionEntity::LXPlaceForVersionEntity(std::string name,
                                                 std::shared_ptr<QdKDatabaseManager> connection,
                                                 QdDatabase* database)
    : LXEntity(std::move(name), std::move(connection), database) {
  declareValues({
      column("modelId", kIntegerPrimaryKey).lazy(),
      column("versionId", kInteger).indexed(),
      column("placeId", kInteger).indexed(),
  });
  addMultiColumnIndex_unique({"placeId", "versionId"}, false);
  setModelClass(modelClassOf<LXPlaceForVersion>());
}

void LXPlaceForVersionEntity::createPlaceForVersionForPlaceId_versionId(std::optional<Rid> placeId,
                                                                        std::optional<Rid> versionId) {
  if (placeId && versionId) executeUpdate(persistModelSql(), {versionId, placeId});
}

}  // namespace ombrel::CV2012
