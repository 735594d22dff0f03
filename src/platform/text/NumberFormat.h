#pragma once

#include <optional>
#include <string>

namespace ombrel {

// Writes numbers with the digits and the decimal separator of the current locale, without grouping, rounding
// half to even. The other texts are written as they stand.
struct NumberFormat {
  int minimumFractionDigits = 0;
  int maximumFractionDigits = 0;
  std::string negativePrefix = "-";
  std::string suffix = {};
  // The whole text for exactly 0.
  std::optional<std::string> zeroSymbol = {};

  std::string format(double number) const;
};

}  // namespace ombrel
