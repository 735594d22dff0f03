#pragma once

#include <string>

#include "platform/threads/Notifications.h"
#include "platform/time/Calendar.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::CV2012 {

// Names unnamed projects by a date, in the locale's medium form. A change of the locale takes effect when the
// application next becomes active. Safe on any thread.
class LXProjectDateNaming {
 public:
  LXProjectDateNaming();

  static std::string localizedStringWithDate(const CalendarDate& date);

 private:
  void _defaultsChanged();

  QORA_CORVEL_2012::Guarded<std::string> _localeIdentifier;
  NotificationCenter::Observation _activation;
};

}  // namespace ombrel::CV2012
