/*
 * Stores named properties of the database and its tables as rows that are identified by an area
 * and a name, with the value in either a text or a blob column. The typed getters go through
 * readProperty(), and the setters through two update methods and one delete method that do nothing
 * when the table is read-only. Version numbers, upgrade phase, next ids, saved id lists, sync
 * dates and the clean-close mark are thin layers over these. Only the dirty and clean-close marks
 * also involve state in memory.
 */
#include "sqlaccess/table/QdAdminDataEntity.h"

#include <utility>

#include <fmt/format.h>

#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/connection/QdKPreparedSql.h"
#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/index/StoredIds.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::string_view kAreaColumn = "propertyArea";
constexpr std::string_view kNameColumn = "propertyName";
constexpr std::string_view kValueColumn = "propertyValue";
constexpr std::string_view kBlobColumn = "blobPropertyValue";
// The name comes first, so arguments are bound as name, then area. The insert and delete
// statements below take the area first.
constexpr std::string_view kWhereNameAndArea = "propertyName=? and propertyArea=?";

// In the area "database".
constexpr std::string_view kVersionMajor = "versionMajor";
constexpr std::string_view kVersionMinor = "versionMinor";
constexpr std::string_view kCreateDate = "createDate";
constexpr std::string_view kDatabaseUuid = "databaseUuid";
constexpr std::string_view kClosedClean = "closedClean";
constexpr std::string_view kCombinedUpgradePhase = "combinedUpgradePhase";

// In the area that is named after a table.
constexpr std::string_view kNextModelId = "nextModelId";
constexpr std::string_view kAllModelIds = "allModelIds";

// Its names are database uuids.
constexpr std::string_view kSyncDateArea = "syncDate";

// Lets callers pass {} for properties of the database itself. Reads, writes and deletes must all
// map the area this way, or a property written with an empty area would not be found again.
std::string_view storedArea(std::string_view area) {
  return area.empty() ? kAdminDatabasePropertyArea : area;
}

}  // namespace

QdAdminDataEntity::QdAdminDataEntity(std::string tableName,
                                     std::shared_ptr<QdKDatabaseManager> databaseManager,
                                     QdDatabase* database)
    : QdEntity(std::move(tableName), std::move(databaseManager), database) {
  // No column has a setter, since the rows are never loaded into models; values are fetched by
  // select statements instead.
  addColumns({
      column(QdModelId, kIntegerPrimaryKey).lazy(),
      column(kAreaColumn, kVarchar).indexed().lazy(),
      column(kNameColumn, kVarchar).lazy(),
      column(kValueColumn, kVarchar).lazy(),
      column(kBlobColumn, kDataBlob).lazy(),
  });
  // The "insert or replace" statements depend on this unique index. Without it, a second write of
  // the same property would add a row rather than replace the first.
  addMultiColumnIndex_unique({std::string(kNameColumn), std::string(kAreaColumn)}, true);
  setCanCreateModels(false);
  // The database gets a plain pointer to this object while the constructor is still running; a
  // null database is allowed and skips this.
  if (database) database->setAdminDataEntity(this);
}

// Runs a select of a single column and lets `reader` convert it, so the member function passed in
// decides both the conversion and T. If no row matches, the result is T{}: nullopt for an
// optional, 0 for a double, false for a bool.
template <class T>
T QdAdminDataEntity::readProperty(std::string_view column, std::string_view area, std::string_view name,
                                  T (QdKResultSet::*reader)(int) const) {
  T value{};
  // The select list has one column, so the reader is given index 0.
  withFirstRow(sqlForSelect_where(column, kWhereNameAndArea), {name, storedArea(area)},
               [&](const QdKResultSet& row) { value = (row.*reader)(0); });
  return value;
}

std::optional<std::string> QdAdminDataEntity::stringPropertyForArea_propertyName(std::string_view area,
                                                                                 std::string_view name) {
  return readProperty(kValueColumn, area, name, &QdKResultSet::stringForColumnIndex);
}

std::optional<std::int64_t> QdAdminDataEntity::numberPropertyForArea_propertyName(std::string_view area,
                                                                                  std::string_view name) {
  return readProperty(kValueColumn, area, name, &QdKResultSet::intNumberForColumnIndex);
}

// A missing property reads as 0.0, the same as a stored zero; propertyExistsForArea_propertyName()
// tells them apart.
double QdAdminDataEntity::doublePropertyForArea_propertyName(std::string_view area, std::string_view name) {
  return readProperty(kValueColumn, area, name, &QdKResultSet::doubleForColumnIndex);
}

std::optional<Date> QdAdminDataEntity::dateProperty(std::string_view area, std::string_view name) {
  return readProperty(kValueColumn, area, name, &QdKResultSet::dateForColumnIndex);
}

std::optional<Bytes> QdAdminDataEntity::blobPropertyForArea_propertyName(std::string_view area,
                                                                         std::string_view name) {
  return readProperty(kBlobColumn, area, name, &QdKResultSet::dataForColumnIndex);
}

// Looks for the row alone, so a property counts as existing whichever of the two value columns was
// written.
bool QdAdminDataEntity::propertyExistsForArea_propertyName(std::string_view area, std::string_view name) {
  return modelExistsWhere(kWhereNameAndArea, {name, storedArea(area)});
}

// Replacing removes the whole old row, so the value column that is not named here loses its
// content: writing a text value to a property drops its blob, and the reverse. The arguments are
// area, name and value, in that order.
QdEntity::Statement QdAdminDataEntity::sqlForReplacing(std::string_view valueColumn) {
  return cachedStatement(fmt::format("insert or replace into {} ({},{},{}) values (?,?,?)", tableName(),
                                     kAreaColumn, kNameColumn, valueColumn));
}

QdEntity::Statement QdAdminDataEntity::updateTablePropertySql() { return sqlForReplacing(kValueColumn); }

QdEntity::Statement QdAdminDataEntity::updateTableBlobPropertySql() { return sqlForReplacing(kBlobColumn); }

QdEntity::Statement QdAdminDataEntity::deletePropertySql() {
  return sqlForDeleteWhere("propertyArea=? and propertyName=?");
}

// On a read-only table the write is dropped without an error, and so it is for every setter that
// ends here.
void QdAdminDataEntity::updateProperty_propertyArea_propertyName(const Value& value, std::string_view area,
                                                                 std::string_view name) {
  if (!isReadOnly()) executeUpdate(updateTablePropertySql(), {storedArea(area), name, value});
}

void QdAdminDataEntity::updateBlobProperty_propertyArea_propertyName(const Value& data, std::string_view area,
                                                                     std::string_view name) {
  if (!isReadOnly()) executeUpdate(updateTableBlobPropertySql(), {storedArea(area), name, data});
}

// Deletes the row, and with it both the text and the blob value.
void QdAdminDataEntity::deletePropertyForArea_propertyName(std::string_view area, std::string_view name) {
  if (!isReadOnly()) executeUpdate(deletePropertySql(), {storedArea(area), name});
}

std::optional<std::int64_t> QdAdminDataEntity::majorVersion() {
  return numberPropertyForArea_propertyName({}, kVersionMajor);
}

void QdAdminDataEntity::setMajorVersion(std::int64_t version) {
  updateProperty_propertyArea_propertyName(version, {}, kVersionMajor);
}

std::optional<std::int64_t> QdAdminDataEntity::minorVersion() {
  return numberPropertyForArea_propertyName({}, kVersionMinor);
}

void QdAdminDataEntity::setMinorVersion(std::int64_t version) {
  updateProperty_propertyArea_propertyName(version, {}, kVersionMinor);
}

std::optional<Date> QdAdminDataEntity::createDate() { return dateProperty({}, kCreateDate); }

void QdAdminDataEntity::setCreateDate(Date date) {
  updateProperty_propertyArea_propertyName(date, {}, kCreateDate);
}

std::optional<std::string> QdAdminDataEntity::databaseUuid() {
  return stringPropertyForArea_propertyName({}, kDatabaseUuid);
}

void QdAdminDataEntity::setDatabaseUuid(std::string_view uuid) {
  updateProperty_propertyArea_propertyName(uuid, {}, kDatabaseUuid);
}

// Empty when no phase is stored, which is also the state after deleteCombinedUpgradePhase(); a
// stored phase 0 is therefore different from none.
std::optional<std::int64_t> QdAdminDataEntity::combinedUpgradePhase() {
  return numberPropertyForArea_propertyName({}, kCombinedUpgradePhase);
}

void QdAdminDataEntity::setCombinedUpgradePhase(std::int64_t phase) {
  updateProperty_propertyArea_propertyName(phase, {}, kCombinedUpgradePhase);
}

void QdAdminDataEntity::deleteCombinedUpgradePhase() {
  deletePropertyForArea_propertyName({}, kCombinedUpgradePhase);
}

// The table's name serves as the area, so each table has a counter of its own under the same
// property name. A table without one gets a zero id.
Rid QdAdminDataEntity::nextIdForEntity(std::string_view table) {
  return readProperty(kValueColumn, table, kNextModelId, &QdKResultSet::ridForColumnIndex);
}

void QdAdminDataEntity::setNextId_forEntity(Rid id, std::string_view table) {
  updateProperty_propertyArea_propertyName(id, table, kNextModelId);
}

std::optional<QdRidList> QdAdminDataEntity::idsPropertyForArea_propertyName(std::string_view area,
                                                                            std::string_view name) {
  // No blob gives no list. For a stored one, mostIdsStoredIn() passes the decoder a limit that is
  // worked out from this table.
  const std::optional<Bytes> stored = blobPropertyForArea_propertyName(area, name);
  return stored ? QdRidList::initWithData(*stored, mostIdsStoredIn(*this)) : std::nullopt;
}

std::optional<QdRidList> QdAdminDataEntity::allModelIdsForEntity(std::string_view table) {
  // The table may lie in another file, so the size of this one says nothing.
  const std::optional<Bytes> stored = blobPropertyForArea_propertyName(table, kAllModelIds);
  return stored ? QdRidList::initWithData(*stored) : std::nullopt;
}

// A null list deletes the property, after which allModelIdsForEntity() finds nothing instead of an
// outdated list.
void QdAdminDataEntity::saveAllModelIds_forEntity(const QdRidList* ids, std::string_view table) {
  if (ids) {
    updateBlobProperty_propertyArea_propertyName(ids->encodeAsData(), table, kAllModelIds);
  } else {
    deletePropertyForArea_propertyName(table, kAllModelIds);
  }
}

std::optional<Date> QdAdminDataEntity::syncDateForDatabaseUuid(std::string_view uuid) {
  return dateProperty(kSyncDateArea, uuid);
}

// Without a date the current time is stored; passing nullopt does not remove the entry.
void QdAdminDataEntity::setSyncDate_forDatabaseUuid(std::optional<Date> date, std::string_view uuid) {
  updateProperty_propertyArea_propertyName(date.value_or(Date::now()), kSyncDateArea, uuid);
}

std::map<std::string, std::string> QdAdminDataEntity::syncDates() {
  std::map<std::string, std::string> dates;
  // Selects by area alone, since here the property names are the keys: each row gives one database
  // uuid and its date. Both are returned as description texts, not as Date objects.
  for (const auto& [uuid, date] : dictionaryForKey_value_defaultValue_where(
           kNameColumn, kValueColumn, {}, "propertyArea=?", {kSyncDateArea})) {
    dates.emplace(uuid.description(), date.description());
  }
  return dates;
}

// An assumed clean close answers at once, without a query. Otherwise the lambda supplies the
// stored mark, and a database that has none counts as not closed cleanly.
bool QdAdminDataEntity::closedCleanly() {
  return _assumesCleanClose || _closedClean.get([this] {
    return readProperty(kValueColumn, {}, kClosedClean, &QdKResultSet::boolForColumnIndex);
  });
}

// Writes the row only and leaves _closedClean as it is.
void QdAdminDataEntity::setClosedCleanly(bool closedCleanly) {
  updateProperty_propertyArea_propertyName(closedCleanly, {}, kClosedClean);
}

// exchange() returns the former flag, so only the first call with true writes, even if several
// threads arrive together: the first sees false and stores the mark, later ones see true and stop.
// A call with false does nothing and does not reset the flag.
void QdAdminDataEntity::markAsDirty(bool isDirty) {
  if (isDirty && !_isDirty.exchange(true)) setClosedCleanly(false);
}

}  // namespace ombrel::QORA_CORVEL_2012
