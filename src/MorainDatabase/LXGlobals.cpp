/*
 * Holds two process-wide settings in separate atomics, so a reader may see one updated before the
 * other.
 */
#include "MorainDatabase/LXGlobals.h"

#include <atomic>

#include "platform/files/Paths.h"
#include "platform/values/PropertyList.h"

namespace ombrel::CV2012 {
namespace {

// Until a host sets this, appName() gives "Tavrin".
std::atomic<bool> gIsCorvelApp = false;
std::atomic<std::uint64_t> gAppCategory = 0;

}  // namespace

void LXGlobals::setIsCorvelApp(bool isCorvelApp) { gIsCorvelApp = isCorvelApp; }

bool LXGlobals::isCorvelApp() { return gIsCorvelApp; }

std::uint64_t LXGlobals::appCategory() { return gAppCategory; }

void LXGlobals::setAppCategory(std::uint64_t category) { gAppCategory = category; }

std::optional<Value> LXGlobals::readFromPath_mutability(std::string_view path, Mutability /*mutability*/) {
  // Standardized first because file calls do not expand a leading tilde.
  return readPropertyList(paths::standardized(path));
}

}  // namespace ombrel::CV2012
