/*
 * Declares the table whose rows become LXImportGroup models; it adds only a constructor to
 * LXTable.
 */
#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

class LXImportGroupEntity final : public LXTable<LXImportGroup> {
 public:
  LXImportGroupEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);
};

}  // namespace ombrel::CV2012
