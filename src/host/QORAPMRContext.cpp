/*
 * Passes measurements through a notification centre that belongs to the instrument, packed as a
 * dictionary when logged and unpacked for each observer. Instruments are made when first asked
 * for.
 */
#include "host/QORAPMRContext.h"

#include <utility>

namespace ombrel {
namespace {

constexpr std::string_view kMeasured = "measured";

}  // namespace

NotificationCenter::Observation QORAPMRInstrument::addObserver(Observer observer) {
  return _observers.addObserver(kMeasured, [observer = std::move(observer)](const Notification& entry) {
    // The texts are not checked, because the one method that posts here fills in all three keys.
    observer(*entry.userInfo["name"].asText(), *entry.userInfo["detail"].asText(),
             entry.userInfo["seconds"].doubleValue());
  });
}

void QORAPMRInstrument::qorapmrInstrument_logDouble(std::string_view name, std::string_view detail,
                                                    double seconds) {
  _observers.post(kMeasured, this, {{"name", name}, {"detail", detail}, {"seconds", seconds}});
}

QORAPMRContext& QORAPMRContext::shared() {
  static QORAPMRContext context;
  return context;
}

QORAPMRInstrument& QORAPMRContext::instrumentNamed(std::string_view name) {
  const std::scoped_lock lock(_mutex);
  // Later insertions do not move the element, so callers may use it without the lock.
  return _instruments[std::string(name)];
}

}  // namespace ombrel
