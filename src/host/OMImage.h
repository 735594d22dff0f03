#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/values/Geometry.h"

namespace ombrel {

// A picture for the embedding program to draw. The host itself never decodes one.
struct OMImage {
  static constexpr std::string_view kBoxedName = "OMImage";

  std::string name;
  std::string path;
  Size size;  // In points; zero leaves it to the file.
  bool scalesWhenResized = false;
};

// Shared, and never changed once made, so any thread may read one.
using OMImageRef = std::shared_ptr<const OMImage>;

}  // namespace ombrel
