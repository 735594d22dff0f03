#pragma once

#include <cstdint>

namespace ombrel::QORA_CORVEL_2012 {

// Thirty-two flags, each yes, no or unknown; all start unknown. A mask may name several at once.
// A plain value: its owner guards it.
class QdTriValueFlags {
 public:
  // True when any of the named flags is known.
  constexpr bool knowValueForFlag(std::uint32_t mask) const { return (_known & mask) != 0; }

  // True when any of the named flags was last set to yes, whether or not it is still known.
  constexpr bool valueForFlag(std::uint32_t mask) const { return (_values & mask) != 0; }

  constexpr void setValue_forFlag(bool value, std::uint32_t mask) {
    _values = value ? _values | mask : _values & ~mask;
    _known |= mask;
  }

  constexpr void setToUnknownForFlag(std::uint32_t mask) { _known &= ~mask; }

 private:
  std::uint32_t _known = 0;
  std::uint32_t _values = 0;
};

}  // namespace ombrel::QORA_CORVEL_2012
