#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/values/Value.h"

namespace ombrel::plugin {

// Which accounts of the web services the user has switched on, as the library said when this was made.
// Making one throws when the library's file of them is there and cannot be read.
class WebPublishingAccounts {
 public:
  explicit WebPublishingAccounts(std::string_view libraryPath);

  bool _webAccount_isEnabledForService(const std::optional<std::string>& account,
                                       std::string_view service) const {
    return account && _activeWebPublishingAccounts[service][*account]["enabled"].boolValue();
  }

 private:
  Value _activeWebPublishingAccounts;
};

}  // namespace ombrel::plugin
