#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

class LXMasterEntity final : public LXTable<LXMaster> {
 public:
  LXMasterEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

 private:
  void setupFilters();
};

}  // namespace ombrel::CV2012
