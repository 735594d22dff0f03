/*
 * Stores a bounding box per model id in an SQLite virtual table. The constructor declares the id
 * and the latitude and longitude pairs, and further dimensions are appended after them. The value
 * lists of the write methods follow that order. Dimensions have to be declared before the table is
 * created, because its columns are taken from the declarations.
 */
#include "sqlaccess/index/QdRTreeIndexEntity.h"

#include <utility>

#include <fmt/format.h>

#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::QORA_CORVEL_2012 {

QdRTreeIndexEntity::QdRTreeIndexEntity(std::string tableName,
                                       std::shared_ptr<QdKDatabaseManager> databaseManager,
                                       QdDatabase* database)
    : QdEntity(std::move(tableName), std::move(databaseManager), database) {
  // An R*Tree table takes its integer id as the first column, followed by the bounds in pairs.
  addField_withType(QdModelId, kIntegerPrimaryKey);
  addRTreeMinFieldName_maxFieldName(RTreeMinLatitude, RTreeMaxLatitude);
  addRTreeMinFieldName_maxFieldName(RTreeMinLongitude, RTreeMaxLongitude);
  setCanCreateModels(false);
}

void QdRTreeIndexEntity::addRTreeMinFieldName_maxFieldName(std::string_view minField,
                                                           std::string_view maxField) {
  // Half a pair would leave the table with an even number of columns, which the rtree module
  // refuses.
  if (minField.empty() || maxField.empty()) return;
  for (const std::string_view field : {minField, maxField}) {
    addField_withType(field, kDecimal);
    _updateFields.emplace_back(field);
  }
}

bool QdRTreeIndexEntity::createTableIfMissing() {
  // There is no "if not exists", so the statement fails for a table that is there already, and
  // that gives the false result.
  return databaseMgr().execute(
      fmt::format("create virtual table {} using rtree({})", tableName(), columnDefinitions()));
}

void QdRTreeIndexEntity::createRTreeEntryForModelId_minLatitude_maxLatitude_minLongitude_maxLongitude(
    Rid id, double minLatitude, double maxLatitude, double minLongitude, double maxLongitude) {
  // A point, with minimum equal to maximum, passes. A NaN fails its comparison, and so does a box
  // across the 180th meridian given as 170 to -170.
  const bool isBox = minLatitude <= maxLatitude && minLongitude <= maxLongitude;
  if (isBox) executeUpdate(persistModelSql(), {id, minLatitude, maxLatitude, minLongitude, maxLongitude});
}

void QdRTreeIndexEntity::
    createRTreeEntryForModelId_minLatitude_maxLatitude_minLongitude_maxLongitude_scaleFactor(
        Rid id, double minLatitude, double maxLatitude, double minLongitude, double maxLongitude,
        std::int64_t scaleFactor) {
  // The one scale factor is both minimum and maximum, so the box has no extent in the third
  // dimension.
  executeUpdate(persistModelSql(),
                {id, minLatitude, maxLatitude, minLongitude, maxLongitude, scaleFactor, scaleFactor});
}

void QdRTreeIndexEntity::updateRTreeEntryForModelId_minLatitude_maxLatitude_minLongitude_maxLongitude(
    Rid id, double minLatitude, double maxLatitude, double minLongitude, double maxLongitude) {
  // Further dimensions keep their bounds.
  constexpr int kCoordinateCount = 4;
  // The constructor declares the four coordinates first, so they are the first four fields
  // whatever was added later. The values below follow the same order, with the id last.
  const FieldNames coordinates(_updateFields.begin(), _updateFields.begin() + kCoordinateCount);
  executeUpdate(sqlForUpdateOf(coordinates), {minLatitude, maxLatitude, minLongitude, maxLongitude, id});
}

}  // namespace ombrel::QORA_CORVEL_2012
