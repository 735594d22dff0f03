#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::QORA_CORVEL_2012 {

// Uuid texts: the 16 bytes of a UUID as 22 characters of unpadded base64, with "%" as the 64th symbol.
// Older files have "/" in its place. Safe on any thread.
class QdUuidCreator {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  QdUuidCreator() = delete;

  // A new random uuid. Throws only if the system has no source of randomness.
  static std::string universallyUniqueString();
  static std::string stringForBytes(const Bytes& bytes);

  // From the older form to the current one.
  static std::string convertUniversallyUniqueString(std::string uuid);
  static std::vector<std::string> convertOldUniversallyUniqueStringsToNew(std::vector<std::string> uuids);

  // And back.
  static std::string convertToOldUniversallyUniqueString(std::string uuid);
  static std::vector<std::string> convertNewUniversallyUniqueStringsToOld(std::vector<std::string> uuids);
};

}  // namespace ombrel::QORA_CORVEL_2012
