#pragma once

#include "Application/Formatters/ValueNameFormatter.h"

namespace ombrel::CV2012 {

// The EXIF flash bit field as a list of words, separated by commas. Typed words must all hold at once, and
// only the "includes" qualifiers can use them: for any other, the list of numbers is empty.
class LXFlashFormatter final : public ValueNameFormatter {
 public:
  std::string stringForObjectValue(const Value& value) const override;
  std::optional<Numbers> possibleValuesForString_qualifier(std::string_view text,
                                                           Qualifier qualifier) const override;
};

}  // namespace ombrel::CV2012
