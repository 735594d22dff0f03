#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// Joins keywords to versions. LXKeywordForVersion has the queries.
class LXKeywordForVersionEntity final : public LXEntity {
 public:
  LXKeywordForVersionEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                            QdDatabase* database);

  // Nothing on a read-only connection.
  void createKeywordForVersionForKeywordId_versionId(Rid keywordId, Rid versionId);
};

}  // namespace ombrel::CV2012
