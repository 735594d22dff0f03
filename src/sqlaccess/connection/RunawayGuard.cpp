/*
 * Gives statements an instruction budget taken from the file's size and has the file checked only
 * when one goes beyond it. step() notes the running statement while sqlite3_step() lasts.
 * shouldStopAfter(), asked from within that call, adds up the instructions, and a stop it orders
 * comes back from step() as SQLITE_CORRUPT.
 */
#include "sqlaccess/connection/RunawayGuard.h"

#include <algorithm>
#include <utility>

#include <sqlite3.h>

#include "platform/files/Files.h"
#include "sqlaccess/connection/DatabaseFile.h"

namespace ombrel::QORA_CORVEL_2012 {

void RunawayGuard::watchFile(const std::string& path) {
  constexpr std::uint64_t kBytesPerInstruction = 4;  // more than a scan of the largest table needs
  constexpr std::uint64_t kFewest = 100'000;
  constexpr std::uint64_t kMost = 1 << 30;  // SQLite counts in 32 bits
  _path = path;
  // 40,000,000 bytes allow 10,000,000 instructions; below 400,000 bytes, or when the size is
  // unknown, the floor of 100,000 holds.
  _unsuspiciousInstructions =
      std::clamp(files::size(path).value_or(0) / kBytesPerInstruction, kFewest, kMost);
  _isDamaged.reset();
}

int RunawayGuard::step(sqlite3_stmt* statement) {
  const bool startsOver = sqlite3_stmt_busy(statement) == 0;
  if (startsOver) sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, /*resetFlg=*/1);
  _step = {statement};
  const int result = sqlite3_step(statement);
  return std::exchange(_step, {}).wasStopped ? SQLITE_CORRUPT : result;
}

bool RunawayGuard::shouldStopAfter(int instructions) {
  if (_step.statement == nullptr || !_unsuspiciousInstructions) return false;
  _step.instructions += static_cast<std::uint64_t>(instructions);
  // SQLite updates this counter as a step returns, so the instructions of the running step have to
  // be added separately.
  const auto ofEarlierSteps =
      static_cast<std::uint32_t>(sqlite3_stmt_status(_step.statement, SQLITE_STMTSTATUS_VM_STEP, 0));
  if (ofEarlierSteps + _step.instructions <= *_unsuspiciousInstructions) return false;

  if (!_isDamaged) _isDamaged = isProvenDamaged(_path);
  _step.wasStopped = *_isDamaged;
  return _step.wasStopped;
}

}  // namespace ombrel::QORA_CORVEL_2012
