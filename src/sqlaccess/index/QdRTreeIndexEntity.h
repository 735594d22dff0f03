#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

inline constexpr std::string_view RTreeMinLatitude = "minLatitude";
inline constexpr std::string_view RTreeMaxLatitude = "maxLatitude";
inline constexpr std::string_view RTreeMinLongitude = "minLongitude";
inline constexpr std::string_view RTreeMaxLongitude = "maxLongitude";
inline constexpr std::string_view RTreeMinScaleFactor = "minScaleFactor";
inline constexpr std::string_view RTreeMaxScaleFactor = "maxScaleFactor";

// One bounding box per model id, in an SQLite R*Tree. Search it with ordinary queries, such as
// modelIdListWhere("minLatitude<=? and maxLatitude>=?", ...). SQLite keeps the bounds in single precision,
// rounded outwards. Writes are skipped on a read-only connection.
class QdRTreeIndexEntity : public QdEntity {
 public:
  QdRTreeIndexEntity(std::string tableName, std::shared_ptr<QdKDatabaseManager> databaseManager,
                     QdDatabase* database);

  // Declares one more dimension. Nothing unless both names are given.
  void addRTreeMinFieldName_maxFieldName(std::string_view minField, std::string_view maxField);
  // The columns of all dimensions, in their order.
  const FieldNames& updateFields() const { return _updateFields; }

  // True only when it made the table: false when that exists already, and on a read-only connection.
  bool createTableIfMissing() override;

  // Drops a box whose maximum is below its minimum, or that has a NaN.
  void createRTreeEntryForModelId_minLatitude_maxLatitude_minLongitude_maxLongitude(
      Rid id, double minLatitude, double maxLatitude, double minLongitude, double maxLongitude);
  // For a table that has declared the scale factor as its third dimension.
  void createRTreeEntryForModelId_minLatitude_maxLatitude_minLongitude_maxLongitude_scaleFactor(
      Rid id, double minLatitude, double maxLatitude, double minLongitude, double maxLongitude,
      std::int64_t scaleFactor);
  void updateRTreeEntryForModelId_minLatitude_maxLatitude_minLongitude_maxLongitude(
      Rid id, double minLatitude, double maxLatitude, double minLongitude, double maxLongitude);

 private:
  FieldNames _updateFields;
};

}  // namespace ombrel::QORA_CORVEL_2012
