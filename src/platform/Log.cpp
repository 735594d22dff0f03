/*
 * Sends lines to one shared sink. The same mutex covers calling the sink and replacing it, so the
 * old sink is no longer running when setLogSink() returns.
 */
#include "platform/Log.h"

#include <mutex>
#include <utility>

#include "platform/text/Strings.h"
#include "platform/threads/Immortal.h"

namespace ombrel {
namespace {

struct Log {
  std::mutex mutex;
  LogSink sink;
};

Log& theLog() {
  static Immortal<Log> log;
  return *log;
}

}  // namespace

void logMessage(std::string_view message) {
  Log& log = theLog();
  const std::scoped_lock lock(log.mutex);
  if (log.sink) log.sink(strings::printable(message));
}

LogSink setLogSink(LogSink sink) {
  Log& log = theLog();
  const std::scoped_lock lock(log.mutex);
  return std::exchange(log.sink, std::move(sink));
}

}  // namespace ombrel
