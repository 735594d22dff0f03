#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/values/Value.h"

namespace ombrel::CV2012 {

// What the model knows of the process that it runs in. Any thread may call.
class LXGlobals {
 public:
  LXGlobals() = delete;

  // Only the photo application itself says so. In every other host, the media browser included, the model
  // behaves as it does in the sibling application.
  static void setIsCorvelApp(bool isCorvelApp);
  static bool isCorvelApp();
  static bool isTavrinApp() { return !isCorvelApp(); }
  static std::string appName() { return isTavrinApp() ? "Tavrin" : "Corvel"; }

  static std::uint64_t appCategory();
  static void setAppCategory(std::uint64_t category);

  static constexpr bool isIn64BitMode() { return sizeof(void*) == sizeof(std::uint64_t); }

  // Values cannot be changed in place, so every choice reads the same.
  enum class Mutability { kImmutable, kMutableContainers, kMutableContainersAndLeaves };
  // None when the file does not read as a property list. The path may begin with a tilde.
  static std::optional<Value> readFromPath_mutability(std::string_view path, Mutability mutability);
};

}  // namespace ombrel::CV2012
