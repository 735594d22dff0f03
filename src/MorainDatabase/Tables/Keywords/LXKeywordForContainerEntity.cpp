/*
 * Declares the table that pairs a keyword id with a container uuid, and adds such pairs. The table
 * makes no models of its own.
 */
#include "MorainDatabase/Tables/Keywords/LXKeywordForContainerEntity.h"

#include <utility>

#include "MorainDatabase/Models/Keyword/LXKeywordForContainer.h"

namespace ombrel::CV2012 {

LXKeywordForContainerEntity::LXKeywordForContainerEntity(std::string name,
                                                         std::shared_ptr<QdKDatabaseManager> connection,
                                                         QdDatabase* database)
    : LXEntity(std::move(name), std::move(connection), database) {
  declareValues({
      column(QdModelId, kIntegerPrimaryKey).lazy(),
      column("containerUuid", kVarchar).indexed(),
      column("keywordId", kInteger).indexed(),
  });
  setModelClass(modelClassOf<LXKeywordForContainer>());
}

void LXKeywordForContainerEntity::createKeywordForContainerForKeywordId_containerUuid(
    Rid keywordId, std::string_view containerUuid) {
  // The values follow the declared columns without the lazy modelId, so the uuid comes before the
  // keyword id, the reverse of the parameter order.
  if (!isReadOnly() && !containerUuid.empty()) executeUpdate(persistModelSql(), {containerUuid, keywordId});
}

}  // namespace ombrel::CV2012
