#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// The uuids of the mask pictures that adjustments use. It makes no models.
class LXImageMaskEntity final : public LXEntity {
 public:
  LXImageMaskEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

  bool hasMaskForUuid(std::string_view uuid);
  // Dropped by a read-only connection. The empty uuid is NULL.
  void createMaskForUuid(std::string_view uuid);
  Statement createMaskSql() { return persistModelSql(); }
  FieldNames persistFields() const override { return {"uuid", "createDate"}; }
};

}  // namespace ombrel::CV2012
