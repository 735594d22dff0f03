#pragma once

#include "plugin/groups/TreeContext.h"
#include "plugin/loading/LibraryLocation.h"

namespace ombrel::plugin {

class FaceRectangles;

// Builds the whole tree of a library, and gives the catalogue's objects their faces and places. There are
// face rectangles exactly in the host's media-library mode. A cancelled load leaves the tree incomplete.
OMMediaGroupRef rootGroup(const TreeContext& tree, const LibraryLocation& location, SchemaVersion schema,
                          const FaceRectangles* faceRectangles);

}  // namespace ombrel::plugin
