#pragma once

#include <map>
#include <optional>
#include <typeindex>

#include "sqlaccess/containers/ids/Rid.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::QORA_CORVEL_2012 {

// Old model ids to new ones, for each model class, while records are copied from one database into another.
// Safe on any thread.
class QdModelIdMapper {
 public:
  using IdMap = std::map<Rid, Rid>;

  IdMap modelIdMapForClass(std::type_index modelClass) {
    return _maps.write([&](Maps& maps) { return maps[modelClass]; });
  }

  void addMappingForModelId_toModelId_forClass(Rid oldId, Rid newId, std::type_index modelClass) {
    _maps.write([&](Maps& maps) { maps[modelClass][oldId] = newId; });
  }

  std::optional<Rid> convertModelId_forClass(Rid oldId, std::type_index modelClass) {
    return _maps.write([&](Maps& maps) {
      const IdMap& ids = maps[modelClass];
      const auto known = ids.find(oldId);
      return known != ids.end() ? std::optional(known->second) : std::nullopt;
    });
  }

 private:
  using Maps = std::map<std::type_index, IdMap>;

  Guarded<Maps> _maps;
};

}  // namespace ombrel::QORA_CORVEL_2012
