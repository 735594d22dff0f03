#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// Joins keywords to albums and folders. LXDatabase does not register it.
class LXKeywordForContainerEntity final : public LXEntity {
 public:
  LXKeywordForContainerEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                              QdDatabase* database);

  // Nothing on a read-only connection, or for the empty uuid.
  void createKeywordForContainerForKeywordId_containerUuid(Rid keywordId, std::string_view containerUuid);
};

}  // namespace ombrel::CV2012
