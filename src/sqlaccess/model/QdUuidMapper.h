#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::QORA_CORVEL_2012 {

// Old uuids to new ones, while records are copied from one database into another. Safe on any thread.
class QdUuidMapper {
 public:
  using UuidMap = std::map<std::string, std::string>;

  UuidMap uuidMap() const { return _uuidMap.copy(); }
  // With every key under its older spelling as well.
  UuidMap uuidMapIncludingOldUuids() const;
  void addMappingForUuid_toUuid(const std::string& oldUuid, const std::string& newUuid);
  void clear() { _uuidMap.replace({}); }

  // An unknown uuid converts to itself or, with forced mapping, to a fresh one that it keeps from then on.
  std::string convertUuid(const std::string& uuid);
  std::vector<std::string> convertUuids(std::vector<std::string> uuids);

  bool forceUuidMapping() const { return _forceUuidMapping; }
  void setForceUuidMapping(bool force) { _forceUuidMapping = force; }

 private:
  Guarded<UuidMap> _uuidMap;
  std::atomic<bool> _forceUuidMapping = false;
};

}  // namespace ombrel::QORA_CORVEL_2012
