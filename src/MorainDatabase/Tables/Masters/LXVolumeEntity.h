#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// Once all volumes are loaded, "isOffline=?" is answered by their state in memory, not by the stored column.
class LXVolumeEntity final : public LXTable<LXVolume> {
 public:
  LXVolumeEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

 private:
  void setupFilters();
};

}  // namespace ombrel::CV2012
