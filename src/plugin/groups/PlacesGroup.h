#pragma once

#include "plugin/groups/TreeContext.h"

namespace ombrel::plugin {

// Countries, provinces, cities and points of interest, each holding the versions that are assigned to it.
// Also notes on the catalogue's objects the names of their places.
OMMediaGroupRef placesGroup(const TreeContext& tree);

}  // namespace ombrel::plugin
