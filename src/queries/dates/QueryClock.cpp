/*
 * Keeps one optional instant for the whole process; now() gives it while it is set, and the
 * current time otherwise.
 */
#include "queries/dates/QueryClock.h"

#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::CV2012 {
namespace {

QORA_CORVEL_2012::Guarded<std::optional<Date>>& stoppedAt() {
  static QORA_CORVEL_2012::Guarded<std::optional<Date>> instant;
  return instant;
}

}  // namespace

Date QueryClock::now() { return stoppedAt().copy().value_or(Date::now()); }

// Remembers the instant that held before, so nested stops must end in reverse order.
QueryClock::Stopped::Stopped(Date instant) : _before(stoppedAt().replace(instant)) {}

QueryClock::Stopped::~Stopped() { stoppedAt().replace(_before); }

}  // namespace ombrel::CV2012
