/*
 * Rounds by cutting the decimal digits at the wanted place and, for a positive number, adding one
 * to the last digit kept.
 */
#include "MorainDatabase/Properties/DecimalRounder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/text/Strings.h"

namespace ombrel::CV2012 {
namespace {

// 2.341 has the digits "2341", of which one stands before the point. The last digit is never 0.
struct Decimal {
  std::string digits;
  std::int64_t digitsBeforePoint;
};

// The exponent counts from the first digit, hence the 1 added: 0.05 is written "5e-02" and gives
// the digits "5" with -1 before the point.
Decimal shortestDecimal(double magnitude) {
  std::array<char, 32> buffer{};
  const char* end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific)
          .ptr;
  const auto mantissaAndExponent = strings::split(std::string_view(buffer.data(), end), "e");
  return {strings::replacing(mantissaAndExponent[0], ".", ""),
          strings::integerValue(mantissaAndExponent[1]) + 1};
}

}  // namespace

double DecimalRounder::round(double number) const {
  if (number == 0 || !std::isfinite(number)) return number;
  const Decimal decimal = shortestDecimal(std::abs(number));
  const auto keptDigits =
      static_cast<std::size_t>(std::max<std::int64_t>(decimal.digitsBeforePoint + scale, 0));
  // Past this line a nonzero digit is cut, so adding one is right. At scale 2, 2.341 keeps "234"
  // and gives 235e-2, while -2.341 gives -234e-2.
  if (keptDigits >= decimal.digits.size()) return number;
  const std::int64_t truncated = strings::integerValue(decimal.digits.substr(0, keptDigits));
  return strings::doubleValue(fmt::format("{}e{}", number > 0 ? truncated + 1 : -truncated, -scale));
}

}  // namespace ombrel::CV2012
