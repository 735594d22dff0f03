#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/OMImage.h"

namespace ombrel {

// The desktop around the host. An embedding program that has one derives from this class, which knows of no
// application. It is called from any thread.
class OMWorkspace {
 public:
  virtual ~OMWorkspace() = default;

  virtual std::optional<std::string> applicationPathForCreatorCode(std::string_view /*code*/) {
    return std::nullopt;
  }
  virtual OMImageRef iconForFile(std::string_view /*path*/) { return nullptr; }
  // What kind of file it is, in words; none when nothing is there.
  virtual std::optional<std::string> kindOfFile(std::string_view path);
};

}  // namespace ombrel
