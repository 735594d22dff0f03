/*
 * Asks the caller's reasons every 5 ms on the looker's thread and, once one holds, raises the flag
 * that it shares with the read's connections. finish() ends the looking before it reads the flag,
 * so its answer is final.
 */
#include "plugin/loading/ReadStopper.h"

#include <chrono>

#include <fmt/format.h>

#include "plugin/Plugin.h"

namespace ombrel::plugin {
namespace {

const char* whyToStop(const ReadStopper::Reasons& reasons) {
  // The order decides which reason is logged when several hold. A changed file is asked about only
  // while the read is exposed.
  if (reasons.isCancelled()) return "it was cancelled";
  if (reasons.isExposed() && reasons.hasChanged()) return "a file changed";
  if (reasons.holdsOffACheckpoint()) return "a checkpoint waits for it";
  return nullptr;
}

}  // namespace

ReadStopper::ReadStopper(Reasons reasons)
    : _looker(std::chrono::milliseconds(5), [reasons = std::move(reasons), stop = _stop] {
        // The function holds its own share of the flag, which is declared ahead of the looker and
        // so exists before the looking can begin.
        try {
          const char* why = whyToStop(reasons);
          if (why == nullptr) return false;
          *stop = true;
          logLoadEvent(fmt::format("The read stops: {}", why));
          return true;
        } catch (...) {
          *stop = true;  // It can no longer tell.
          throw;
        }
      }) {}

bool ReadStopper::finish() {
  _looker.end();
  return *_stop;
}

}  // namespace ombrel::plugin
