#include "MorainDatabase/Tables/Albums/LXAlbumVersionEntity.h"

#include <utility>

#include "MorainDatabase/Models/Album/LXAlbumVersion.h"
#include "sqlaccess/connection/QdKPreparedSql.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/index/QdRidIndexEntity.h"

namespace ombrel::CV2012 {

LXAlbumVersionEntity::LXAlbumVersionEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                                           QdDatabase* database)
    : LXEntity(std::move(name), std::move(connection), database) {
  if (database) {
    attachRidIndexes("LXAlbumVersion_RidIndexes", kSchemaChange_LXImageProxyStateRidIndexes, "versionId");
  }
  if (ridIndexEntity()) ridIndexEntity()->setAllowsDuplicateIds(true);
  declareValues({
      column(QdModelId, kIntegerPrimaryKey).lazy(),
      column("versionId", kInteger).indexed(),
      column("albumId", kInteger).ridIndexed(),
  });
  addMultiColumnIndex_unique({"albumId", "versionId"}, false);
  setModelClass(modelClassOf<LXAlbumVersion>());
}

void LXAlbumVersionEntity::createAlbumVersionForAlbumId_versionIds(Rid albumId, const QdRidList& versionIds) {
  if (versionIds.isEmpty()) return;
  if (QdRidIndex* index = albumIdIndex()) index->addToIndexForIds_forValue(versionIds, albumId);
  const Statement insert = persistModelSql();
  for (const Rid versionId : versionIds) executeUpdate(insert, {versionId, albumId});
}

}  // namespace ombrel::CV2012
