/*
 * Formats a date in the date's own zone, using a locale identifier that one shared object caches
 * when first needed and reads again whenever the application is about to become active.
 */
#include "MorainDatabase/Models/Folder/LXProjectDateNaming.h"

#include "platform/text/Locale.h"
#include "platform/threads/Immortal.h"
#include "platform/time/DateFormat.h"

namespace ombrel::CV2012 {

LXProjectDateNaming::LXProjectDateNaming()
    : _activation(NotificationCenter::local().addObserver(
          kApplicationWillBecomeActiveNotification, [this](const Notification&) { _defaultsChanged(); })) {
  // Fills the cache now, as the first notification may come later than the first date.
  _defaultsChanged();
}

void LXProjectDateNaming::_defaultsChanged() { _localeIdentifier.replace(locale::currentIdentifier()); }

std::string LXProjectDateNaming::localizedStringWithDate(const CalendarDate& date) {
  static Immortal<LXProjectDateNaming> shared;
  return localizedDateText(date.date, DateStyle::kMedium, DateStyle::kNone, date.zone,
                           shared->_localeIdentifier.copy());
}

}  // namespace ombrel::CV2012
