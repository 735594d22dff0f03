/*
 * Has ICU write the digits of the absolute value, then puts the prefix and suffix around them.
 */
#include "platform/text/NumberFormat.h"

#include <cmath>

#include <unicode/numberformatter.h>

#include "platform/internal/Icu.h"
#include "platform/text/Locale.h"

namespace ombrel {

std::string NumberFormat::format(double number) const {
  // Negative zero equals 0 and gets the symbol too; a small number that merely rounds to zero does
  // not.
  if (number == 0 && zeroSymbol) return *zeroSymbol;
  UErrorCode status = U_ZERO_ERROR;
  // With no fraction digits, 2.5 gives "2" and 3.5 gives "4".
  const icu::UnicodeString digits =
      icu::number::NumberFormatter::withLocale(icu::Locale(locale::currentIdentifier().c_str()))
          .precision(icu::number::Precision::minMaxFraction(minimumFractionDigits, maximumFractionDigits))
          .roundingMode(UNUM_ROUND_HALFEVEN)
          .grouping(UNUM_GROUPING_OFF)
          .formatDouble(std::abs(number), status)
          .toString(status);
  return (number < 0 ? negativePrefix : "") + fromIcu(digits) + suffix;
}

}  // namespace ombrel
