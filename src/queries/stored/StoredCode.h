#pragma once

#include <type_traits>

#include "platform/values/Saturate.h"
#include "platform/values/Value.h"

namespace ombrel::CV2012 {

// The code that a dictionary's entry holds; 0 when it is missing or no number.
template <class Code>
Code storedCode(const Value& entry) {
  return static_cast<Code>(saturatingCast<std::underlying_type_t<Code>>(entry.integerValue()));
}

}  // namespace ombrel::CV2012
