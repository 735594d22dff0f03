#pragma once

#include <cstdint>
#include <string_view>

#include "host/OMGroupTypes.h"
#include "plugin/Plugin.h"

namespace ombrel::CV2012 {
class LXContainer;
}

namespace ombrel::plugin {

// Under OMCorvelAlbumTypeKey a group carries its type's number less this; only the root carries the whole.
inline constexpr std::int64_t kAlbumTypeOffset = 500;

// The only place where the library's folders and albums get the host's types.
std::string_view groupTypeIdentifierForObject(const LXContainer& container);

inline std::string_view identifierForMediaGroupType(std::int64_t number) {
  return identifierForSharedMediaGroupType(number);
}

}  // namespace ombrel::plugin
