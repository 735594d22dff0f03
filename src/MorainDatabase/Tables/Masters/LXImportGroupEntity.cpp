/*
 * Declares the columns of the import group table and binds them to LXImportGroup. The year, month,
 * day and time of an import are separate text columns, so a search by date has to compare them one
 * by one. No column depends on a schema version, and unlike the master table this one registers no
 * filters and attaches no id indexes.
 */
#include "MorainDatabase/Tables/Masters/LXImportGroupEntity.h"

#include <utility>

#include "MorainDatabase/Models/Master/LXImportGroup.h"

namespace ombrel::CV2012 {

LXImportGroupEntity::LXImportGroupEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                         QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&LXImportGroup::cacheUuid>("uuid", kVarchar).indexed(),
      column<&LXImportGroup::cacheImportYear, &LXImportGroup::importYear>("importYear", kVarchar),
      column<&LXImportGroup::cacheImportMonth, &LXImportGroup::importMonth>("importMonth", kVarchar),
      column<&LXImportGroup::cacheImportDay, &LXImportGroup::importDay>("importDay", kVarchar),
      column<&LXImportGroup::cacheImportTime, &LXImportGroup::importTime>("importTime", kVarchar).unshared(),
      column<&LXImportGroup::cacheName, &LXImportGroup::name>("name", kVarchar).indexed().unshared(),
  });
}

}  // namespace ombrel::CV2012
