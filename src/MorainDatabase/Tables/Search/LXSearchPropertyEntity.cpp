#include "MorainDatabase/Tables/Search/LXSearchPropertyEntity.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/text/Strings.h"
#include "platform/values/Saturate.h"
#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/connection/QdKPreparedSql.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {
namespace {

constexpr const char* kKey = "propertyKey";
constexpr const char* kType = "propertyType";
constexpr const char* kStringId = "stringId";
constexpr const char* kSearchStringId = "searchStringId";
constexpr const char* kNumber = "numberProperty";

constexpr auto kIdColumn = column("modelId", kIntegerPrimaryKey).lazy();
constexpr auto kVersionIdColumn = column("versionId", kInteger).indexed();
constexpr auto kKeyColumn = column(kKey, kVarchar);
constexpr auto kStringIdColumn = column(kStringId, kInteger).indexed();
constexpr auto kSearchStringIdColumn = column(kSearchStringId, kInteger).indexed();
constexpr auto kNumberColumn = column(kNumber, kDecimal).indexed();
constexpr auto kModDateColumn = column("modDate", kTimestamp).indexed();

Columns<> numberColumns() { return {kIdColumn, kVersionIdColumn, kKeyColumn, kNumberColumn, kModDateColumn}; }

Columns<> textColumns() {
  return {kIdColumn,
          kVersionIdColumn,
          kKeyColumn.ridIndexed(),
          kStringIdColumn,
          kSearchStringIdColumn.since(kSchemaChange_AddedSearchStringId),
          kModDateColumn};
}

// Null for a value that the lookup lacks; without a lookup, the value itself.
Value translated(Value value, const ValueMap<Value>* lookup) {
  if (!lookup || value.isNull()) return value;
  const auto found = lookup->find(value);
  return found == lookup->end() ? Value() : found->second;
}

}  // namespace

// ---- The six tables

LXExifNumberPropertyEntity::LXExifNumberPropertyEntity(std::string name,
                                                       std::shared_ptr<QdKDatabaseManager> connection,
                                                       QdDatabase* database)
    : LXSearchPropertyEntity(std::move(name), std::move(connection), database) {
  declareProperties(numberColumns());
}

LXExifStringPropertyEntity::LXExifStringPropertyEntity(std::string name,
                                                       std::shared_ptr<QdKDatabaseManager> connection,
                                                       QdDatabase* database)
    : LXSearchPropertyEntity(std::move(name), std::move(connection), database) {
  attachRidIndexes("LXExif_RidIndexes", kSchemaChange_LXExifRidIndexes, kSearchStringId);
  declareProperties(textColumns());
}

LXIptcPropertyEntity::LXIptcPropertyEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                           QdDatabase* database)
    : LXSearchPropertyEntity(std::move(name), std::move(connection), database) {
  attachRidIndexes("LXIptc_RidIndexes", kSchemaChange_LXIptcRidIndexes, kSearchStringId);
  declareProperties(textColumns());
}

LXOtherPropertyEntity::LXOtherPropertyEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                             QdDatabase* database)
    : LXSearchPropertyEntity(std::move(name), std::move(connection), database) {
  attachRidIndexes("LXOther_RidIndexes", kSchemaChange_LXOtherRidIndexes, kSearchStringId);
  declareProperties({kIdColumn, kVersionIdColumn, kKeyColumn.ridIndexed(), column(kType, kInteger).indexed(),
                     kStringIdColumn, kSearchStringIdColumn.since(kSchemaChange_AddedSearchStringId),
                     kNumberColumn, kModDateColumn});
}

LXFacePropertyEntity::LXFacePropertyEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                           QdDatabase* database)
    : LXSearchPropertyEntity(std::move(name), std::move(connection), database) {
  declareProperties({kIdColumn, column("faceNameId", kInteger).indexed(), kKeyColumn, kStringIdColumn,
                     kSearchStringIdColumn, kModDateColumn});
}

LXStatisticEntity::LXStatisticEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                     QdDatabase* database)
    : LXSearchPropertyEntity(std::move(name), std::move(connection), database) {
  declareProperties(numberColumns());
}

std::uint64_t LXStatisticEntity::statisticForKey_versionId(std::string_view key, Rid versionId) {
  return saturatingCast<std::uint64_t>(
      selectOneObject_where(kNumber, "propertyKey=? and versionId=?", {key, versionId}).integerValue());
}

ValueMap<Value> LXStatisticEntity::statisticsForKey_forVersionIds(std::string_view key,
                                                                  const QdRidList& versionIds) {
  return dictionaryForKey_value_defaultValue_where("versionId", kNumber, Value(),
                                                   "propertyKey=? and versionId in (#?)", {key, versionIds});
}

// ---- What they share

void LXSearchPropertyEntity::declareProperties(const Columns<>& columns) {
  declareValues(columns);
  FieldNames uniqueColumns = keyColumns();
  std::swap(uniqueColumns[0], uniqueColumns[1]);  // The index is searched by key, so that leads.
  addMultiColumnIndex_unique(std::move(uniqueColumns), true);
}

FieldNames LXSearchPropertyEntity::keyColumns() const {
  return declaredOf({std::string(attachedToModelTypeId()), kKey, kType});
}

Array LXSearchPropertyEntity::keyArguments(Rid owner, std::string_view key, PropertyType type) const {
  return hasColumn(kType) ? Array{owner, key, type} : Array{owner, key};
}

FieldNames LXSearchPropertyEntity::declaredOf(FieldNames names) const {
  std::erase_if(names, [this](const std::string& name) { return !hasColumn(name); });
  return names;
}

// An entry that cannot be read may stand for unfinished work, and is read again next time.
bool LXSearchPropertyEntity::doneWithPropertyRidIndexUpgrade() const {
  if (const bool* known = _doneWithRidIndexUpgrade.peek()) return *known;
  QdAdminDataEntity* adminData = database()->adminDataEntity();
  // Unfinished work only keeps the rows from the index, and they answer whole; the caller has no failure to
  // see.
  const ReadWatch::Excused excused;
  const ReadWatch reads;
  const bool isDone = !adminData || !adminData->stringPropertyForArea_propertyName(kUpgradeArea, tableName());
  return reads.complete() && _doneWithRidIndexUpgrade.offer(isDone);
}

void LXSearchPropertyEntity::repairRidIndexes() {
  LXEntity::repairRidIndexes();
  if (QdAdminDataEntity* adminData = database()->adminDataEntity()) {
    adminData->deletePropertyForArea_propertyName(kUpgradeArea, tableName());
  }
}

// ---- Reading changes

LXEntity::Statement LXSearchPropertyEntity::propertyChangeSqlForDataColumn_where(std::string_view dataColumn,
                                                                                 std::string_view where) {
  const FieldNames columns = {std::string(attachedToModelTypeId()), kKey, std::string(dataColumn)};
  if (!hasColumn(kType)) return sqlForSelectOf_where(columns, where);
  const std::string onlyCustom = fmt::format("propertyType={}", static_cast<int>(PropertyType::kCustom));
  return sqlForSelectOf_where(columns,
                              where.empty() ? onlyCustom : fmt::format("({}) and {}", where, onlyCustom));
}

ValueMap<Dictionary>
LXSearchPropertyEntity::propertyChangesByKeyByVersionForDataColumn_versionIdLookup_dataLookup_where(
    std::string_view dataColumn, const ValueMap<Value>* versionIdLookup, const ValueMap<Value>* dataLookup,
    std::string_view where, QdKArgs args) {
  ValueMap<Dictionary> changes;
  if (!hasColumn(dataColumn)) return changes;
  const FieldType dataType = typeForField(dataColumn);
  forEachRow(propertyChangeSqlForDataColumn_where(dataColumn, where), args, nullptr,
             [&](const QdKResultSet& row) {
               const Value owner = translated(row.intNumberForColumnIndex(0), versionIdLookup);
               const auto key = row.textForColumnIndex(1);
               if (owner.isNull() || !key) return;
               changes[owner].set(
                   reusableString(*key),
                   translated(objectFromResultSet_forType_forColumnIndex(row, dataType, 2), dataLookup));
             });
  return changes;
}

// ---- Writing

LXEntity::Statement LXSearchPropertyEntity::replaceRowSql(const FieldNames& valueColumns) {
  const FieldNames keys = keyColumns();
  return cachedStatement(fmt::format(
      "insert or replace into {} ({},{},modDate) values({})", tableName(), makeList(keys),
      makeList(valueColumns), QdKPreparedSql::questionMarkList(keys.size() + valueColumns.size() + 1)));
}

LXEntity::Statement LXSearchPropertyEntity::updateStringPropertySql() {
  return replaceRowSql(declaredOf({kStringId, kSearchStringId}));
}

LXEntity::Statement LXSearchPropertyEntity::updateNumberPropertySql() { return replaceRowSql({kNumber}); }

LXEntity::Statement LXSearchPropertyEntity::duplicatePropertiesSql() {
  const std::string copied = makeList(declaredOf({kKey, kType, kStringId, kSearchStringId, kNumber}));
  const std::string notBasic =
      hasColumn(kType) ? fmt::format(" and propertyType<>{}", static_cast<int>(PropertyType::kBasic)) : "";
  return cachedStatement(
      fmt::format("insert or replace into {0} ({1},{2},modDate) select ?,{2},? from {0} where {1}=?{3}",
                  tableName(), attachedToModelTypeId(), copied, notBasic));
}

LXEntity::Statement LXSearchPropertyEntity::deletePropertySql() {
  return sqlForDeleteWhere(strings::joined(keyColumns(), "=? and ") + "=?");
}

void LXSearchPropertyEntity::updateStringProperties_forVersionId_propertyType(
    const std::map<std::string, StringIds>& texts, Rid owner, PropertyType type) {
  if (texts.empty() || isReadOnly() || !hasColumn(kStringId)) return;
  const Date now = Date::now();
  QdRidIndex* searchStringsByKey = ridIndexForIndexName(kKey);
  std::vector<Array> rows;
  for (const auto& [key, ids] : texts) {
    Array& row = rows.emplace_back(keyArguments(owner, key, type));
    row.emplace_back(ids.stringId);
    if (hasColumn(kSearchStringId)) row.emplace_back(ids.searchStringId);
    row.emplace_back(now);
    if (searchStringsByKey && ids.searchStringId) {
      searchStringsByKey->addToIndexForId_forValue(*ids.searchStringId, key);
    }
  }
  executeMultiUpdate_withListOfArgs(updateStringPropertySql(), std::move(rows));
}

void LXSearchPropertyEntity::updateNumberProperties_forVersionId_propertyType(const Dictionary& numbers,
                                                                              Rid owner, PropertyType type) {
  if (numbers.empty() || isReadOnly() || !hasColumn(kNumber)) return;
  const Date now = Date::now();
  std::vector<Array> rows;
  for (const auto& [key, number] : numbers) {
    Array& row = rows.emplace_back(keyArguments(owner, key, type));
    row.insert(row.end(), {number, now});
  }
  executeMultiUpdate_withListOfArgs(updateNumberPropertySql(), std::move(rows));
}

void LXSearchPropertyEntity::updatePropertyForVersionId_propertyKey_propertyType_stringId_searchStringId(
    Rid owner, std::string_view key, PropertyType type, std::optional<Rid> stringId,
    std::optional<Rid> searchStringId) {
  updateStringProperties_forVersionId_propertyType({{std::string(key), {stringId, searchStringId}}}, owner,
                                                   type);
}

void LXSearchPropertyEntity::updatePropertyForVersionId_propertyKey_propertyType_stringId(
    Rid owner, std::string_view key, PropertyType type, std::optional<Rid> stringId) {
  logMessage(fmt::format("{}: Deprecated, use the searchStringId version", __func__));
  updatePropertyForVersionId_propertyKey_propertyType_stringId_searchStringId(owner, key, type, stringId,
                                                                              std::nullopt);
}

void LXSearchPropertyEntity::updatePropertyForVersionId_propertyKey_propertyType_numberProperty(
    Rid owner, std::string_view key, PropertyType type, const Value& number) {
  updateNumberProperties_forVersionId_propertyType({{key, number}}, owner, type);
}

void LXSearchPropertyEntity::removePropertyForVersionId_propertyKey_propertyType(Rid owner,
                                                                                 std::string_view key,
                                                                                 PropertyType type) {
  executeUpdate(deletePropertySql(), keyArguments(owner, key, type));
}

void LXSearchPropertyEntity::duplicatePropertiesForVersionId_toVersionId_withModDate(
    Rid source, Rid target, std::optional<Date> modDate) {
  executeUpdate(duplicatePropertiesSql(), {target, modDate.value_or(Date::now()), source});
}

}  // namespace ombrel::CV2012
