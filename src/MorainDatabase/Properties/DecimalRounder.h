#pragma once

#include <cstdint>

namespace ombrel::CV2012 {

// Rounds toward positive infinity at a number of decimal places; a negative one rounds to tens, hundreds, ...
struct DecimalRounder {
  std::int16_t scale = 0;

  // Works on the number's shortest decimal digits and not on its binary value, so 1.1 stays 1.1.
  double round(double number) const;
};

}  // namespace ombrel::CV2012
