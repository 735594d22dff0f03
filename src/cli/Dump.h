#pragma once

#include <cstdio>

#include "host/OMMediaGroup.h"

namespace ombrel::cli {

// Writes a fetched tree as one JSON document, piece by piece. It is valid whatever the library holds: a
// malformed character becomes U+FFFD, and a number that is not finite becomes null.
void writeDump(OMMediaGroup& root, const OMMediaGroups& projects, std::FILE* out);

}  // namespace ombrel::cli
