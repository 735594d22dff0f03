#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// Its models stay cached until the library closes.
class LXKeywordEntity final : public LXTable<LXKeyword> {
 public:
  LXKeywordEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

 private:
  void setupFilters();
};

}  // namespace ombrel::CV2012
