#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/values/Text.h"

namespace ombrel::CV2012 {

// By stack uuid, the uuid of the version that is shown for the whole stack.
using StackPicks = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
// By album uuid, where the album shows other versions than the stacks' own picks.
using AlbumPicks = std::unordered_map<std::string, StackPicks, TextHash, std::equal_to<>>;

}  // namespace ombrel::CV2012
