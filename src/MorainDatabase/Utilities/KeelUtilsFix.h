#pragma once

#include <compare>
#include <string_view>

#include "platform/text/Collation.h"

namespace ombrel::CV2012::KeelUtilsFix {

// The order of names: "file9" before "File10". To sort many, give a descriptor kCaseInsensitiveNumeric.
inline std::weak_ordering caseInsensitiveNumericCompare(std::string_view a, std::string_view b) {
  return collate(a, b, kCaseInsensitiveNumeric);
}

}  // namespace ombrel::CV2012::KeelUtilsFix
