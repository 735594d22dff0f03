/*
 * Counts, per thread, the reads noted as incomplete, and judges a span of work by comparing that
 * count and the connection's statement counts with copies taken at construction. The counts belong
 * to the calling thread, so ask a watch on the thread that made it.
 */
#include "sqlaccess/table/ReadWatch.h"

#include <fmt/format.h>

#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

thread_local std::uint64_t incompleteReads = 0;

}  // namespace

ReadWatch::ReadWatch()
    : _incompleteReadsAtStart(incompleteReads),
      _failedStatementsAtStart(QdKDatabaseManager::failedStatementsOfThisThread()),
      _stoppedStatementsAtStart(QdKDatabaseManager::stoppedStatementsOfThisThread()) {}

bool ReadWatch::complete() const { return incompleteReads == _incompleteReadsAtStart; }

std::string ReadWatch::failureLine(std::string_view path, std::string_view what) const {
  if (QdKDatabaseManager::failedStatementsOfThisThread() == _failedStatementsAtStart) {
    return fmt::format("{}: {} could not be read", path, what);
  }
  const auto statement = QdKDatabaseManager::lastFailedStatementOfThisThread();
  return fmt::format("{}: {} could not be read{}{}", statement.path, what,
                     statement.reason.empty() ? "" : ": ", statement.reason);
}

bool ReadWatch::wasStopped() const {
  return QdKDatabaseManager::stoppedStatementsOfThisThread() != _stoppedStatementsAtStart;
}

void ReadWatch::noteIncompleteRead() { ++incompleteReads; }

ReadWatch::Excused::Excused()
    : _incompleteReadsAtStart(incompleteReads),
      _stoppedStatementsAtStart(QdKDatabaseManager::stoppedStatementsOfThisThread()) {}

ReadWatch::Excused::~Excused() {
  // A stop keeps the whole count, also the reads that merely failed. Without one, a count that
  // went from 5 to 7 returns to 5, so an outer watch that started at 5 is complete again.
  if (QdKDatabaseManager::stoppedStatementsOfThisThread() == _stoppedStatementsAtStart) {
    incompleteReads = _incompleteReadsAtStart;
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
