#pragma once

#include <cstdint>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "MorainDatabase/SchemaVersions.h"
#include "sqlaccess/table/QdEntity.h"
#include "sqlaccess/table/QdTable.h"

namespace ombrel::CV2012 {

// The base of the library's tables. Database/LXDatabaseTables.cpp lists them; LXNoteEntity is a short
// example.
class LXEntity : public QdEntity {
 public:
  using QdEntity::QdEntity;

  // Deletes later, on the database's background queue.
  void async_deleteModelsWhere(std::string_view where, QdKArgs args = {}) override;

 protected:
  // Gives the table the side table of that name, if the schema is at least `sinceMinorVersion`. Its sets hold
  // the values of `returnsIdColumn`. Call it before declaring the columns.
  void attachRidIndexes(std::string_view sideTableName, std::int64_t sinceMinorVersion = 0,
                        std::string_view returnsIdColumn = QdModelId);
  // Declares a table that makes no models.
  void declareValues(const Columns<>& columns);
};

// The base of a table whose rows become `Model`s.
template <class Model>
using LXTable = QdTable<Model, LXEntity>;

}  // namespace ombrel::CV2012
