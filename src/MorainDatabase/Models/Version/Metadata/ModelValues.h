#pragma once

#include <optional>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "platform/values/Value.h"

// The names under which a version and the models around it answer their readers and columns.

namespace ombrel::CV2012 {

// None for a key that the version does not know, which a null value is not.
std::optional<Value> valueOfVersion(const LXVersion& version, std::string_view key);

// Follows the keys through boxed models and dictionaries. An array answers "@count" itself, and any other
// path with an array of its elements' answers. Null where the path leads nowhere.
Value valueAtKeyPath(const Value& root, std::string_view keyPath);

}  // namespace ombrel::CV2012
