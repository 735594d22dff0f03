/*
 * Declares the keyword table, whose rows form a tree through parentId, and registers the where
 * clauses for top-level keywords. The constructor declares the columns first, since the filters
 * refer to them by name.
 */
#include "MorainDatabase/Tables/Keywords/LXKeywordEntity.h"

#include <utility>

#include "MorainDatabase/Models/Keyword/LXKeyword.h"

namespace ombrel::CV2012 {

LXKeywordEntity::LXKeywordEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                 QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  // searchName and shortcut came with later schema versions, each with its own, so a library can
  // have one without the other.
  declare({
      column(QdModelId, kIntegerPrimaryKey),
      column<&LXKeyword::cacheUuid>(QdUuid, kVarchar).indexed(),
      column<&LXKeyword::cacheName, &LXKeyword::name>(LXKeywordName, kVarchar).indexed(),
      column<&LXKeyword::cacheSearchName, &LXKeyword::searchName>(LXKeywordSearchName, kVarchar)
          .indexed()
          .since(kSchemaChange_AddedKeywordSearchName),
      column<&LXKeyword::cacheParentId, &LXKeyword::parentId>(LXKeywordParentId, kIntegerAsNumber).indexed(),
      column<&LXKeyword::cacheHasChildren, &LXKeyword::hasChildren>(LXKeywordHasChildren, kBool),
      column<&LXKeyword::cacheShortcut, &LXKeyword::shortcut>(LXKeywordShortcut, kVarchar)
          .since(kSchemaChange_LXKeywordShortcut),
  });
  setupFilters();
}

// Both clauses test columns that are declared with a getter. A null parentId marks a keyword at
// the top of the tree.
void LXKeywordEntity::setupFilters() {
  registerEntityMemoryFilterForWhere("parentId is null");
  registerEntityMemoryFilterForWhere("name=? and parentId is null");
}

}  // namespace ombrel::CV2012
