#pragma once

#include <string>
#include <string_view>

#include "platform/Log.h"

namespace ombrel {

// Carries out the scripts with which plug-ins drive other applications. An embedding program that can reach
// them derives from this class, which only logs. It is called from any thread.
//
// A script has one statement a line, and its first line names the application. Texts stand in double quotes,
// with the escapes of JSON.
class OMScriptRunner {
 public:
  virtual ~OMScriptRunner() = default;

  virtual void runScript(std::string_view script) { logMessage("Asked to run: " + std::string(script)); }
};

}  // namespace ombrel
