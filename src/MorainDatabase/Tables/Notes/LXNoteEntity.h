#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

class LXNoteEntity final : public LXTable<LXNote> {
 public:
  LXNoteEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);
};

}  // namespace ombrel::CV2012
