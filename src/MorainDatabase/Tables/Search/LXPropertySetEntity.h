#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// Sets of texts, each set under an area and a name. The empty area is the area "none"; an empty name or value
// is never stored and never found.
class LXPropertySetEntity final : public LXEntity {
 public:
  LXPropertySetEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

  std::set<std::string> setOfPropertiesForPropertyArea_propertyName(std::string_view area,
                                                                    std::string_view name);
  bool propertyExistsForProperty_propertyArea_propertyName(std::string_view value, std::string_view area,
                                                           std::string_view name);

  // Skipped on a read-only connection.
  void insertProperty_propertyArea_propertyName(std::string_view value, std::string_view area,
                                                std::string_view name);
  void deleteProperty_propertyArea_propertyName(std::string_view value, std::string_view area,
                                                std::string_view name);
  void deletePropertiesForPropertyArea_propertyName(std::string_view area, std::string_view name);

  // Ignores a row that is there already.
  Statement persistModelSql() override;
};

}  // namespace ombrel::CV2012
