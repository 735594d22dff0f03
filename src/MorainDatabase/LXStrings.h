#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/values/Value.h"

namespace ombrel::CV2012 {

// The words that users see, by key, from the bundle's "Localizable" table. Any thread may call.
class LXStrings {
 public:
  LXStrings() = delete;

  // The key itself when the table has no entry.
  static std::string localizedString(std::string_view key);
  static std::optional<std::string> localizedStringIfExists(std::string_view key);
  static bool hasLocalizedString(std::string_view key);
  // Reads the table now, and tells why not when its file is there and cannot be read. Until it has been
  // read, every key answers itself.
  static std::optional<std::string> whyTableCannotBeRead();

  // Fills the placeholders ("%@", "%ld", "%.0f", ...) of the key's text. A text that does not fit the
  // arguments does no harm, and a key without an entry is answered as it stands.
  static std::string localizedStringWithFormat(std::string_view key, const Array& arguments);
};

}  // namespace ombrel::CV2012
