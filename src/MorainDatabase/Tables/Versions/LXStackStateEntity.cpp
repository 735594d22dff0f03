/*
 * Stores how a stack appears in an album: its pick and whether it is expanded. Rows load as models
 * through the declared columns, or as dictionaries, where a cached model is used before the row
 * itself.
 */
#include "MorainDatabase/Tables/Versions/LXStackStateEntity.h"

#include <utility>

#include "MorainDatabase/Models/Stack/LXStackState.h"
#include "sqlaccess/connection/QdKResultSet.h"

namespace ombrel::CV2012 {

LXStackStateEntity::LXStackStateEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                       QdDatabase* database)
    : QdTable(std::move(name), std::move(connection), database) {
  // The derived text identifies a state by both uuids: stack "s1" in album "a1" gives "s1#a1".
  declare({
      column("modelId", kIntegerPrimaryKey),
      column<&LXStackState::cacheStackUuid, &LXStackState::stackUuid>("stackUuid", kVarchar)
          .indexed()
          .unshared(),
      column<&LXStackState::cacheAlbumUuid, &LXStackState::albumUuid>("albumUuid", kVarchar).indexed(),
      column<&LXStackState::cacheAlbumPick, &LXStackState::albumPick>("albumPick", kVarchar).unshared(),
      column<&LXStackState::cacheIsExpanded, &LXStackState::isExpanded>("isExpanded", kBool),
      derived("stackUuid||'#'||albumUuid", kVarchar),
  });
  setCanFlushModels(true);
}

std::string LXStackStateEntity::infoDictionaryColumns() const {
  // The modelId is needed for the cache lookup as well as for the result. The albumUuid is not
  // among the columns.
  return "modelId,stackUuid,albumPick,isExpanded";
}

std::vector<Dictionary> LXStackStateEntity::loadInfoDictionariesFromResultSet(QdKResultSet& rows) {
  std::vector<Dictionary> infos;
  while (rows.next()) {
    const auto id = static_cast<Rid>(rows.longLongForColumn(QdModelId));
    // A state in memory supplies its own dictionary, so values changed there but not yet in the
    // row are the ones returned.
    if (const auto cached = cachedModelForId(id)) {
      infos.push_back(*cached->infoDictionary());
    } else {
      infos.push_back(LXStackState::infoDictionaryOfRow(id, rows.stringForColumn("stackUuid"),
                                                        rows.stringForColumn("albumPick"),
                                                        rows.boolForColumn("isExpanded")));
    }
  }
  return infos;
}

}  // namespace ombrel::CV2012
