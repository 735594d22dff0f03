/*
 * Looks a key up in the string table of the bundle that holds this code. The lookups by key all go
 * through localizedStringIfExists(), and localizedString() and localizedStringWithFormat() fall
 * back to the key itself.
 */
#include "MorainDatabase/LXStrings.h"

#include "platform/Bundle.h"
#include "platform/text/Substitute.h"

namespace ombrel::CV2012 {
namespace {

// Its address tells which module this code was linked into.
constexpr char kModuleAnchor = 0;

}  // namespace

std::string LXStrings::localizedString(std::string_view key) {
  return localizedStringIfExists(key).value_or(std::string(key));
}

std::optional<std::string> LXStrings::localizedStringIfExists(std::string_view key) {
  return Bundle::containing(&kModuleAnchor)->localizedString(key);
}

std::optional<std::string> LXStrings::whyTableCannotBeRead() {
  return Bundle::containing(&kModuleAnchor)->whyTableCannotBeRead();
}

bool LXStrings::hasLocalizedString(std::string_view key) { return localizedStringIfExists(key).has_value(); }

// Without an entry the arguments go unused: the key "a%@b" comes back with its placeholder still
// in it.
std::string LXStrings::localizedStringWithFormat(std::string_view key, const Array& arguments) {
  const auto format = localizedStringIfExists(key);
  return format ? substitute(*format, arguments) : std::string(key);
}

}  // namespace ombrel::CV2012
