#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "host/OMImage.h"
#include "platform/Bundle.h"

namespace ombrel {

// The icons of a bundle. Its "Icons.plist" names, for each icon, a drawing in its "Icons" folder; several
// icons may share one. It reads them all when it is made, and is then only read, by any thread.
class OMIconSet {
 public:
  explicit OMIconSet(const Bundle& bundle);

  // Null when there is no such icon, or its drawing is missing.
  OMImageRef iconNamed(std::string_view name) const;

 private:
  std::map<std::string, OMImageRef, std::less<>> _icons;
};

}  // namespace ombrel
