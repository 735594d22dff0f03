/*
 * Exports the C-linkage entry point that creates the plug-in and hands it over through a shared
 * pointer.
 */
#include <memory>

#include "host/OMPluginManager.h"
#include "plugin/OMCorvelPlugin2012.h"

extern "C" {

// Declared through the host's function type, so a definition with different parameters does not
// compile.
[[gnu::visibility("default")]] ombrel::OMPluginFactory OMCreatePlugin;

void OMCreatePlugin(const ombrel::OMPluginContext& context, std::shared_ptr<ombrel::OMMediaManager>& plugin) {
  plugin = std::make_shared<ombrel::plugin::OMCorvelPlugin2012>(context);
}
}
