#pragma once

#include "host/OMMediaObject.h"
#include "plugin/Plugin.h"

namespace ombrel::plugin {

// By the album's sort key path, or by name without an album. Objects of an album that has an order of its
// own, or a key path that is unknown, stay as they are.
void sortForAlbum(OMMediaObjects& objects, const LXAlbum* album);

}  // namespace ombrel::plugin
