/*
 * Answers lookups from a map of old uuids to new ones and, when mapping is forced, invents and
 * remembers a new uuid for an unknown one. The map is reached through its guard, while the force
 * flag is a separate atomic.
 */
#include "sqlaccess/model/QdUuidMapper.h"

#include "sqlaccess/model/QdUuidCreator.h"

namespace ombrel::QORA_CORVEL_2012 {

QdUuidMapper::UuidMap QdUuidMapper::uuidMapIncludingOldUuids() const {
  return _uuidMap.read([](const UuidMap& map) {
    UuidMap extended = map;
    for (const auto& [from, to] : map) {
      // emplace() keeps existing keys: a key without "%" adds nothing, and a mapping entered under
      // the "/" spelling wins.
      extended.emplace(QdUuidCreator::convertToOldUniversallyUniqueString(from), to);
    }
    return extended;
  });
}

void QdUuidMapper::addMappingForUuid_toUuid(const std::string& oldUuid, const std::string& newUuid) {
  _uuidMap.write([&](UuidMap& map) { map[oldUuid] = newUuid; });
}

std::string QdUuidMapper::convertUuid(const std::string& uuid) {
  // Search and insertion share one write(), so two threads that ask for the same unknown uuid get
  // the same new one.
  return _uuidMap.write([&](UuidMap& map) {
    if (const auto known = map.find(uuid); known != map.end()) return known->second;
    // Nothing is stored in this case, so a mapping added later still takes effect.
    if (!_forceUuidMapping) return uuid;
    return map[uuid] = QdUuidCreator::universallyUniqueString();
  });
}

std::vector<std::string> QdUuidMapper::convertUuids(std::vector<std::string> uuids) {
  for (std::string& uuid : uuids) uuid = convertUuid(uuid);
  return uuids;
}

}  // namespace ombrel::QORA_CORVEL_2012
