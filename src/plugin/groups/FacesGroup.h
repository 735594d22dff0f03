#pragma once

#include "plugin/groups/TreeContext.h"

namespace ombrel::plugin {

class FaceRectangles;

// A group for each named person who is in a picture. Also works out for the catalogue's objects who is in
// them: with `rectangles` (the host's media-library mode) as a list of all faces, else as one face to a
// person. It reads the objects and leaves them as they are.
OMMediaGroupRef facesGroup(const TreeContext& tree, const FaceRectangles* rectangles,
                           PendingAttributes& attributes);

}  // namespace ombrel::plugin
