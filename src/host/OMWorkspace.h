#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/OMImage.h"

namespace ombrel {

// The desktop around the host. An embedding program that has one derives from this class, which knows of no
// application and only logs what it is asked to do. It is called from any thread.
class OMWorkspace {
 public:
  virtual ~OMWorkspace() = default;

  virtual std::optional<std::string> applicationPathForCreatorCode(std::string_view /*code*/) {
    return std::nullopt;
  }
  virtual OMImageRef iconForFile(std::string_view /*path*/) { return nullptr; }
  // What kind of file it is, in words; none when nothing is there.
  virtual std::optional<std::string> kindOfFile(std::string_view path);
  virtual std::string applicationsFolder() { return "/Applications"; }

  virtual void launchApplication(std::string_view name);
  virtual void selectFileInFileViewer(std::string_view path);
};

}  // namespace ombrel
