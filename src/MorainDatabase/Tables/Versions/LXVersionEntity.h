#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Tables/LXEntity.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::CV2012 {

class LXVersionEntity final : public LXTable<LXVersion> {
 public:
  LXVersionEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

  ModelPtr loadModelFromResultSet(const QdKResultSet& row) override;

  // For each master, the last loaded of its versions that are neither trashed nor the original. None removes
  // the entry.
  void setAnyVersionUuid_forMasterUuid(MaybeText versionUuid, const MaybeText& masterUuid);
  MaybeText anyVersionUuidForMasterUuid(std::string_view masterUuid) const;
  void removeAnyVersionUuidsForMasterUuids(const std::vector<std::string>& masterUuids);

 private:
  void setupFilters();

  using UuidsByUuid = std::unordered_map<Text, Text, TextHash, std::equal_to<>>;

  Guarded<UuidsByUuid> _anyVersionUuids;
};

}  // namespace ombrel::CV2012
