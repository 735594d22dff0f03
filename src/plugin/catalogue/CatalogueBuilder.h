#pragma once

#include "plugin/catalogue/Catalogue.h"

namespace ombrel {
class OMMediaManager;
}

namespace ombrel::plugin {

class OMPerfLoggerCorvel2012;

// The costliest step of a load. The library's volumes must have been matched against the mounted disks.
Catalogue buildCatalogue(LXDatabase& database, const OMMediaManager& host, bool showInvisibleItems,
                         OMPerfLoggerCorvel2012& perfLogger);

}  // namespace ombrel::plugin
