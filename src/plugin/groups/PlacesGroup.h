#pragma once

#include "plugin/groups/TreeContext.h"

namespace ombrel::plugin {

// Countries, provinces, cities and points of interest, each holding the versions that are assigned to it.
// Also works out for the catalogue's objects the names of their places. It reads the objects and leaves them
// as they are.
OMMediaGroupRef placesGroup(const TreeContext& tree, PendingAttributes& attributes);

}  // namespace ombrel::plugin
