#pragma once

#include <cstdlib>
#include <memory>

#include "platform/Bundle.h"

namespace ombrel::fuzz {

// A broken promise is a finding, as a crash is.
inline void require(bool promise) {
  if (!promise) std::abort();
}

inline void useStringTable() {
  [[maybe_unused]] static const bool done =
      (Bundle::setMain(std::make_shared<Bundle>(OMBREL_BUNDLE_DIR)), true);
}

}  // namespace ombrel::fuzz
