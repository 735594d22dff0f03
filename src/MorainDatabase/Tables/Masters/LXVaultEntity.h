#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

class LXVaultEntity final : public LXTable<LXVault> {
 public:
  LXVaultEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);
};

}  // namespace ombrel::CV2012
