/*
 * Polls the process's virtual size and reports one that exceeds both 30 GiB and twice the
 * baseline. A failed reading is logged and the chain goes on, since only the abort flag ends it.
 */
#include "sqlaccess/watchers/QdVMWatcher.h"

#include <array>
#include <cstddef>

#include <fmt/format.h>

#include "platform/Log.h"
#include "sqlaccess/watchers/QdCrashReport.h"

namespace ombrel::QORA_CORVEL_2012 {

std::string QdVMWatcher::humanReadableMemorySize(std::int64_t bytes) {
  constexpr std::array kUnits = {"bytes", "KB", "MB", "GB", "TB"};
  constexpr std::int64_t kStep = 1024;
  std::int64_t amount = bytes;
  std::size_t unit = 0;
  // Remainders are dropped at each step: 5000000 becomes 4882, then 4, giving "4 MB". The last
  // unit takes whatever is left.
  for (; amount / kStep != 0 && unit + 1 < kUnits.size(); ++unit) amount /= kStep;
  return fmt::format("{} {}", amount, kUnits[unit]);
}

void QdVMWatcher::scheduleCheck() {
  _system->runAfter(kPeriod, [self = shared_from_this()] { self->checkVM(); });
}

void QdVMWatcher::checkVM() {
  if (_aborted) return;
  if (const auto memory = _system->processMemory(); memory.error != 0) {
    logMessage(fmt::format("couldn't get task info for the app, error = {}", memory.error));
  } else {
    examine(memory.virtualSize);
  }
  scheduleCheck();
}

void QdVMWatcher::examine(std::int64_t virtualSize) {
  constexpr std::int64_t kLargestHarmlessSize = std::int64_t{30} << 30;
  std::int64_t baseline = 0;
  // Succeeds only while the stored baseline is 0; otherwise it loads the stored value into
  // `baseline` for the comparison below.
  if (_baselineVM.compare_exchange_strong(baseline, virtualSize)) return;
  // With a baseline of 20 GiB, 35 GiB passes and 41 GiB is reported.
  if (virtualSize <= kLargestHarmlessSize || virtualSize <= 2 * baseline) return;
  const std::string message =
      fmt::format("VM usage ({}) is considered excessive", humanReadableMemorySize(virtualSize));
  logMessage(message);
  QdCrashReport::setReportText(message);
}

}  // namespace ombrel::QORA_CORVEL_2012
