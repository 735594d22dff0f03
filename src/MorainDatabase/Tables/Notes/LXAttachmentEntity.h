#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

class LXAttachmentEntity final : public LXTable<LXAttachment> {
 public:
  LXAttachmentEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

  // The lazy column too.
  FieldNames persistFields() const override { return fieldNames(); }
};

}  // namespace ombrel::CV2012
