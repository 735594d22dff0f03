#pragma once

#include <cstdint>

namespace ombrel::QORA_CORVEL_2012 {

// A row id or model id. Every value is valid, 0 included; SQLite's negative row ids map to the top half.
using Rid = std::uint64_t;

// Stands in a cached or stored count that has not been taken yet. The same value serves 32- and 64-bit
// counts.
inline constexpr std::uint32_t kUnknownRidCount = 0xFFFFFFFF;

}  // namespace ombrel::QORA_CORVEL_2012
