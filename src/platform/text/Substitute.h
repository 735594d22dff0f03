#pragma once

#include <string>
#include <string_view>

#include "platform/values/Value.h"

namespace ombrel {

// Fills the placeholders of a text that comes from a string table, and so cannot be trusted as a format:
// "%@" and "%s" take a value's description, "%d" "%i" "%u" "%x" and "%f" its number (with an optional zero
// flag, width, precision and length, as in "%02ld" and "%.1f"), "%C" a code point; "%2$@" picks an
// argument and "%%" is a percent sign. A placeholder that is unknown or has no argument stays as it is.
std::string substitute(std::string_view format, const Array& arguments);

}  // namespace ombrel
