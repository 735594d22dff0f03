#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/values/Value.h"

namespace ombrel::plugin {

// Which accounts of the web services the user has switched on, as the library's file of them says. The file
// is read at the first question that needs it, once; without it no account is switched on. Not for more
// than one thread.
class WebPublishingAccounts {
 public:
  explicit WebPublishingAccounts(std::string_view libraryPath) : _libraryPath(libraryPath) {}

  // Throws an UnreadPartException that names the file, at this question and every later one, when the file
  // is there and cannot be read: which albums are shown is then not known.
  bool _webAccount_isEnabledForService(const std::optional<std::string>& account,
                                       std::string_view service) const {
    return account && _activeWebPublishingAccounts()[service][*account]["enabled"].boolValue();
  }

 private:
  const Value& _activeWebPublishingAccounts() const;

  const std::string _libraryPath;
  mutable std::optional<Value> _accounts;
  mutable std::optional<std::string> _failure;
};

}  // namespace ombrel::plugin
