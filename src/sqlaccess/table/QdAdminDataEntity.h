#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/threads/Lazy.h"
#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

inline constexpr std::string_view kAdminDatabasePropertyArea = "database";
inline constexpr std::string_view kAdminPlistPropertyArea = "plist";
inline constexpr std::string_view kAdminGeoLocatePropertyArea = "geoLocate";

// A database's own facts, one row per area and name; an empty area means "database". A missing row and a
// failed read both answer nothing. Writes are skipped on a read-only connection. Safe on any thread.
class QdAdminDataEntity : public QdEntity {
 public:
  // Becomes the admin table of `database`, if there is one.
  QdAdminDataEntity(std::string tableName, std::shared_ptr<QdKDatabaseManager> databaseManager,
                    QdDatabase* database);

  // The table stays usable while its database closes, which is when the clean close is recorded.
  void setEntityIsClosing(bool /*isClosing*/) override {}

  std::optional<std::string> stringPropertyForArea_propertyName(std::string_view area, std::string_view name);
  std::optional<std::int64_t> numberPropertyForArea_propertyName(std::string_view area,
                                                                 std::string_view name);
  // 0 when missing.
  double doublePropertyForArea_propertyName(std::string_view area, std::string_view name);
  std::optional<Bytes> blobPropertyForArea_propertyName(std::string_view area, std::string_view name);
  // Ids of rows in the same file. Nothing when missing or damaged.
  std::optional<QdRidList> idsPropertyForArea_propertyName(std::string_view area, std::string_view name);
  bool propertyExistsForArea_propertyName(std::string_view area, std::string_view name);

  // Either write replaces the whole row.
  void updateProperty_propertyArea_propertyName(const Value& value, std::string_view area,
                                                std::string_view name);
  void updateBlobProperty_propertyArea_propertyName(const Value& data, std::string_view area,
                                                    std::string_view name);
  void deletePropertyForArea_propertyName(std::string_view area, std::string_view name);

  // Each takes the area and the name, and the first two then the value.
  Statement updateTablePropertySql();
  Statement updateTableBlobPropertySql();
  Statement deletePropertySql();

  std::optional<std::int64_t> majorVersion();
  void setMajorVersion(std::int64_t version);
  std::optional<std::int64_t> minorVersion();
  void setMinorVersion(std::int64_t version);
  std::optional<Date> createDate();
  void setCreateDate(Date date);
  std::optional<std::string> databaseUuid();
  void setDatabaseUuid(std::string_view uuid);
  std::optional<std::int64_t> combinedUpgradePhase();
  void setCombinedUpgradePhase(std::int64_t phase);
  void deleteCombinedUpgradePhase();

  // 0 when none is stored.
  Rid nextIdForEntity(std::string_view table);
  void setNextId_forEntity(Rid id, std::string_view table);
  std::optional<QdRidList> allModelIdsForEntity(std::string_view table);
  // Null deletes the stored list.
  void saveAllModelIds_forEntity(const QdRidList* ids, std::string_view table);

  std::optional<Date> syncDateForDatabaseUuid(std::string_view uuid);
  // Nothing means now.
  void setSyncDate_forDatabaseUuid(std::optional<Date> date, std::string_view uuid);
  // By database uuid, as the stored texts.
  std::map<std::string, std::string> syncDates();

  // Whether the previous user closed the database cleanly: read once, and not changed by setClosedCleanly().
  bool closedCleanly();
  void setClosedCleanly(bool closedCleanly);
  // Makes closedCleanly() answer true, without a write.
  void setLastLaunchClosedClean() { _assumesCleanClose = true; }
  // The first true records that the database is no longer cleanly closed.
  void markAsDirty(bool isDirty = true);

 private:
  template <class T>
  T readProperty(std::string_view column, std::string_view area, std::string_view name,
                 T (QdKResultSet::*reader)(int) const);
  std::optional<Date> dateProperty(std::string_view area, std::string_view name);
  Statement sqlForReplacing(std::string_view valueColumn);

  Lazy<bool> _closedClean;
  std::atomic<bool> _assumesCleanClose = false;
  std::atomic<bool> _isDirty = false;
};

}  // namespace ombrel::QORA_CORVEL_2012
