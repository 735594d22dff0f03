#pragma once

#include <cstdint>
#include <optional>

#include "platform/values/Bytes.h"

// Unsigned LEB128: seven bits a byte, lowest group first, the high bit set on every byte but the last.
namespace ombrel::QORA_CORVEL_2012::varint {

inline constexpr unsigned kGroupBits = 7;
inline constexpr std::uint8_t kGroupMask = 0x7F;
inline constexpr std::uint8_t kMoreFollows = 0x80;

inline void append(Bytes& data, std::uint64_t value) {
  for (; value > kGroupMask; value >>= kGroupBits) {
    data.push_back(static_cast<std::uint8_t>(value) | kMoreFollows);
  }
  data.push_back(static_cast<std::uint8_t>(value));
}

// Takes one number off the front of `bytes`; nothing when it is cut short or needs more than 64 bits.
inline std::optional<std::uint64_t> take(ByteSpan& bytes) {
  std::uint64_t value = 0;
  for (unsigned shift = 0; shift < 64 && !bytes.empty(); shift += kGroupBits) {
    const std::uint8_t byte = bytes.front();
    bytes = bytes.subspan(1);
    const std::uint64_t group = byte & kGroupMask;
    if ((group << shift >> shift) != group) break;
    value |= group << shift;
    if ((byte & kMoreFollows) == 0) return value;
  }
  return std::nullopt;
}

}  // namespace ombrel::QORA_CORVEL_2012::varint
