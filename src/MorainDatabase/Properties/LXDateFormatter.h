#pragma once

#include <string>

#include "platform/time/DateFormat.h"

namespace ombrel::CV2012 {

// Writes a date in the user's locale, in the date's own zone if it has one and else in the local one.
class LXDateFormatter {
 public:
  constexpr LXDateFormatter(DateStyle dateStyle, DateStyle timeStyle)
      : _dateStyle(dateStyle), _timeStyle(timeStyle) {}

  std::string stringForObjectValue(const CalendarDate& value) const {
    return localizedDateText(value.date, _dateStyle, _timeStyle, value.zone);
  }
  std::string stringForObjectValue(Date date) const { return stringForObjectValue(CalendarDate{date}); }

 private:
  DateStyle _dateStyle;
  DateStyle _timeStyle;
};

}  // namespace ombrel::CV2012
