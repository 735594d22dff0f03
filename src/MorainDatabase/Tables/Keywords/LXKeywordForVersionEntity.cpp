/*
 * Declares the table that pairs keyword ids with version ids, and adds such pairs without making
 * models.
 */
#include "MorainDatabase/Tables/Keywords/LXKeywordForVersionEntity.h"

#include <utility>

#include "MorainDatabase/Models/Keyword/LXKeywordForVersion.h"

namespace ombrel::CV2012 {

LXKeywordForVersionEntity::LXKeywordForVersionEntity(std::string name,
                                                     std::shared_ptr<QdKDatabaseManager> connection,
                                                     QdDatabase* database)
    : LXEntity(std::move(name), std::move(connection), database) {
  declareValues({
      column(QdModelId, kIntegerPrimaryKey).lazy(),
      column("versionId", kInteger).indexed(),
      column("keywordId", kInteger),
  });
  // Not unique, so this index does not refuse a pair that is already there.
  addMultiColumnIndex_unique({"keywordId", "versionId"}, false);
  setModelClass(modelClassOf<LXKeywordForVersion>());
}

void LXKeywordForVersionEntity::createKeywordForVersionForKeywordId_versionId(Rid keywordId, Rid versionId) {
  // Declared order without the lazy modelId: version first, then keyword. Both are Rid, so the
  // compiler would not notice a swap.
  if (!isReadOnly()) executeUpdate(persistModelSql(), {versionId, keywordId});
}

}  // namespace ombrel::CV2012
