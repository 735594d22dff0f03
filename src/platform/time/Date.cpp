/*
 * Reads the system clock into a date and writes dates as text in UTC, whatever the local zone is.
 */
#include "platform/time/Date.h"

#include <chrono>

#include "platform/time/DateFormat.h"

namespace ombrel {

Date Date::now() {
  const std::chrono::duration<double> sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return fromUnixTime(sinceEpoch.count());
}

std::string Date::description() const {
  return formatCalendarDate(*this, "%Y-%m-%d %H:%M:%S %z", TimeZone::utc());
}

}  // namespace ombrel
