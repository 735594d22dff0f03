#pragma once

#include <cstdint>

namespace ombrel::QORA_CORVEL_2012 {

// A row id or model id. Every value is valid, 0 included; SQLite's negative row ids map to the top half.
using Rid = std::uint64_t;

// Stands for a cached or stored count, of 32 or 64 bits, that has not been taken yet.
inline constexpr std::uint32_t kUnknownRidCount = 0xFFFFFFFF;

}  // namespace ombrel::QORA_CORVEL_2012
