#pragma once

#include <cstdint>

namespace ombrel::CV2012 {

struct WholeLengths {
  std::int64_t first = 0;
  std::int64_t second = 0;

  friend bool operator==(const WholeLengths&, const WholeLengths&) = default;
};

// A ratio near a customary picture shape gives that shape (0.75 is 3:4). Any other gives 100 and then the
// longer side in hundredths of the shorter, whichever way the picture lies (2.0 and 0.5 are both 100:200).
WholeLengths AspectRatioToWholeLengths(double ratio);

}  // namespace ombrel::CV2012
