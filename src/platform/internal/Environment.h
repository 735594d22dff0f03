#pragma once

#include <cstdlib>
#include <string_view>

namespace ombrel {

// Empty when the variable is not set.
inline std::string_view environmentVariable(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): we never change the environment.
  return value ? value : "";
}

}  // namespace ombrel
