#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// The table "LXCustomSortOrder": one row for each item of each custom order.
class LXCustomSortEntryEntity final : public LXTable<LXCustomSortEntry> {
 public:
  LXCustomSortEntryEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                          QdDatabase* database);

  // Needs both uuids; an empty purpose is the default one. A read-only connection drops the write.
  void createCustomSortEntryForContainerUuid_purpose_objectUuid_orderNumber(std::string_view containerUuid,
                                                                            std::string_view purpose,
                                                                            std::string_view objectUuid,
                                                                            std::uint64_t orderNumber);
};

}  // namespace ombrel::CV2012
