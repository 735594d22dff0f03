#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/threads/Notifications.h"

namespace ombrel {

inline constexpr std::string_view kHostInstrumentName = "OmbrelMediaBrowser";
// The detail of the entries that time the phases of a load.
inline constexpr std::string_view kPhaseTimeDetail = "(Seconds)";

// Hands measurements to its observers, on the measuring thread, and keeps none.
class QORAPMRInstrument {
 public:
  using Observer = std::function<void(std::string_view name, std::string_view detail, double seconds)>;

  [[nodiscard]] NotificationCenter::Observation addObserver(Observer observer);
  void qorapmrInstrument_logDouble(std::string_view name, std::string_view detail, double seconds);

 private:
  NotificationCenter _observers;
};

// The performance instruments of the process, by name. Safe on any thread.
class QORAPMRContext {
 public:
  static QORAPMRContext& shared();

  QORAPMRInstrument& instrumentNamed(std::string_view name);

 private:
  std::mutex _mutex;
  std::map<std::string, QORAPMRInstrument> _instruments;
};

inline QORAPMRInstrument& hostInstrument() {
  return QORAPMRContext::shared().instrumentNamed(kHostInstrumentName);
}

}  // namespace ombrel
