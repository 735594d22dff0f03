// Compiled by the layer tests with one layer's include path at a time: only the host's own may find this.
#include "host/OMPluginManager.h"
