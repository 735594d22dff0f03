#include "MorainDatabase/Tables/Search/LXPropertySetEntity.h"

#include <utility>

#include <fmt/format.h>

#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kWhereSet = "propertyName=? and propertyArea=?";
constexpr std::string_view kWhereMember = "propertyName=? and propertyArea=? and propertyValue=?";

std::string_view storedArea(std::string_view area) { return area.empty() ? "none" : area; }

}  // namespace

LXPropertySetEntity::LXPropertySetEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                         QdDatabase* database)
    : LXEntity(std::move(name), std::move(connection), database) {
  declareValues({
      column("modelId", kIntegerPrimaryKey).lazy(),
      column("propertyArea", kVarchar).indexed(),
      column("propertyName", kVarchar),
      column("propertyValue", kVarchar).indexed(),
  });
  addMultiColumnIndex_unique({"propertyName", "propertyArea", "propertyValue"}, true);
}

std::set<std::string> LXPropertySetEntity::setOfPropertiesForPropertyArea_propertyName(
    std::string_view area, std::string_view name) {
  if (name.empty()) return {};
  waitForOutstandingWrites();
  return databaseMgr().setOfStringsForQuery(sqlForSelectDistinct_where("propertyValue", kWhereSet),
                                            {name, storedArea(area)});
}

bool LXPropertySetEntity::propertyExistsForProperty_propertyArea_propertyName(std::string_view value,
                                                                              std::string_view area,
                                                                              std::string_view name) {
  return !value.empty() && !name.empty() &&
         countOfModelsWhere(kWhereMember, {name, storedArea(area), value}) > 0;
}

void LXPropertySetEntity::insertProperty_propertyArea_propertyName(std::string_view value,
                                                                   std::string_view area,
                                                                   std::string_view name) {
  if (!value.empty() && !name.empty()) executeUpdate(persistModelSql(), {storedArea(area), name, value});
}

void LXPropertySetEntity::deleteProperty_propertyArea_propertyName(std::string_view value,
                                                                   std::string_view area,
                                                                   std::string_view name) {
  if (!value.empty() && !name.empty()) {
    executeUpdate(sqlForDeleteWhere(kWhereMember), {name, storedArea(area), value});
  }
}

void LXPropertySetEntity::deletePropertiesForPropertyArea_propertyName(std::string_view area,
                                                                       std::string_view name) {
  if (!name.empty()) executeUpdate(sqlForDeleteWhere(kWhereSet), {name, storedArea(area)});
}

LXPropertySetEntity::Statement LXPropertySetEntity::persistModelSql() {
  const FieldNames columns = persistFields();
  return cachedStatement(fmt::format("insert or ignore into {} ({}) values({})", tableName(),
                                     makeList(columns), QdKPreparedSql::questionMarkList(columns.size())));
}

}  // namespace ombrel::CV2012
