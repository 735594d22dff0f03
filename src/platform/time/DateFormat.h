#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/Calendar.h"

namespace ombrel {

enum class DateStyle : std::uint8_t { kNone, kShort, kMedium, kLong, kFull };

// In the words and order of the current locale, or of the one given ("en_US").
std::string localizedDateText(Date date, DateStyle dateStyle, DateStyle timeStyle,
                              TimeZone zone = TimeZone::local(), std::string_view localeIdentifier = {});

// Calendar formats do not depend on the locale. They know %Y %m %d %H %I %M %S %p (AM or PM), %z and %%;
// any other character stands for itself, and when parsing a blank stands for any run of blanks.
std::string formatCalendarDate(Date date, std::string_view format, TimeZone zone = TimeZone::local());
// None unless the whole text matches and names a real day and time.
std::optional<Date> parseCalendarDate(std::string_view text, std::string_view format,
                                      TimeZone zone = TimeZone::local());

}  // namespace ombrel
