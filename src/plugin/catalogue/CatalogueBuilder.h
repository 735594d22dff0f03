#pragma once

#include <functional>
#include <string_view>

#include "plugin/catalogue/Catalogue.h"

namespace ombrel {
class OMMediaManager;
}

namespace ombrel::plugin {

class OMPerfLoggerCorvel2012;

// The name of the exception of a build that stopped for a change of the library.
inline constexpr std::string_view kStaleReadException = "StaleReadException";

// The costliest step of a load. The library's volumes must have been matched against the mounted disks.
// `isStale` is asked before each of its long reads; once it answers true the build throws, as a read that a
// commit has made worthless would only keep a writer of the library waiting for its scans.
Catalogue buildCatalogue(LXDatabase& database, const OMMediaManager& host, bool showInvisibleItems,
                         OMPerfLoggerCorvel2012& perfLogger, const std::function<bool()>& isStale);

}  // namespace ombrel::plugin
