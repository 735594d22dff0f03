#pragma once

#include "MorainDatabase/Forward.h"
#include "sqlaccess/containers/ids/Rid.h"

namespace ombrel::CV2012 {

// Stands for a person. Each detected face has the key of the person whom it shows, and a person is named when
// an LXFaceName has the same key. Keys are drawn from the detected faces' ids, so they fit a QdRidList.
using FaceKey = Rid;

}  // namespace ombrel::CV2012
