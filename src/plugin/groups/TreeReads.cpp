/*
 * Turns reads that broke off on the calling thread into one line of text or an exception. The
 * constructor notes the lock timeouts and this thread's count of failed statements, and failure()
 * and check() compare the present state with those marks, so they must run on the thread that made
 * the object, after its reads. The admin helpers fetch one value each and decide whether a read
 * that broke off counts for the watches around them.
 */
#include "plugin/groups/TreeReads.h"

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "platform/Exception.h"
#include "plugin/catalogue/Scan.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdAdminDataEntity.h"

namespace ombrel::plugin {
namespace {

// Of the file whose statement failed, where one did.
std::string lineOf(std::string_view file, std::string_view what, std::string_view reason) {
  return fmt::format("{}: {} could not be read{}{}", file, what, reason.empty() ? "" : ": ", reason);
}

// The inner watch learns whether the read ran to its end, while Excused keeps a failure from the
// watches outside. Both end with the lambda, so the note made after it does reach those watches.
// It is made only when the library file has the table: without one, an empty answer is all there
// is to tell.
template <class Read>
auto adminValue(LXDatabase& database, const Read& read) {
  QdAdminDataEntity* const admin = database.adminDataEntity();
  bool isWhole = true;
  auto value = [&] {
    const ReadWatch::Excused excused;
    const ReadWatch reads;
    auto answer = admin ? read(*admin) : decltype(read(*admin))();
    isWhole = reads.complete();
    return answer;
  }();
  if (!isWhole && hasTable(database, kLibraryFileName, "LXAdminData")) ReadWatch::noteIncompleteRead();
  return value;
}

}  // namespace

std::optional<std::string> adminText(LXDatabase& database, std::string_view area, std::string_view name) {
  return adminValue(database, [&](QdAdminDataEntity& admin) {
    return admin.stringPropertyForArea_propertyName(area, name);
  });
}

std::optional<std::int64_t> adminNumber(LXDatabase& database, std::string_view area, std::string_view name) {
  return adminValue(database, [&](QdAdminDataEntity& admin) {
    return admin.numberPropertyForArea_propertyName(area, name);
  });
}

TreeReads::TreeReads(const LoadedLibrary& library)
    : _library(library),
      _lockTimeouts(library.lockTimeouts()),
      _failedStatements(QdKDatabaseManager::failedStatementsOfThisThread()) {}

std::optional<QdKDatabaseManager::StatementFailure> TreeReads::failedStatement() const {
  // An unchanged count means that the last failure on record, if there is one, is older than this
  // object and must not be blamed on its reads.
  if (QdKDatabaseManager::failedStatementsOfThisThread() == _failedStatements) return std::nullopt;
  return QdKDatabaseManager::lastFailedStatementOfThisThread();
}

std::optional<std::string> TreeReads::failure(std::string_view what) const {
  if (_reads.complete() || _library.fileLockedSince(_lockTimeouts)) return std::nullopt;
  const auto statement = failedStatement();
  if (!statement) return lineOf(_library.database->libraryPath(), what, "");
  return lineOf(statement->path, what, statement->reason);
}

void TreeReads::check(std::string_view what) const {
  const auto line = failure(what);
  if (!line) return;
  // A read that was stopped tells nothing of the file.
  const auto statement = failedStatement();
  const bool mayPass =
      _reads.wasStopped() || (statement && LXDatabase::failureMayPass(statement->code, statement->systemError,
                                                                      _library.database->libraryPath()));
  throw Exception(mayPass ? LXDatabase::kPassingReadFailure : kUnreadPartException, *line);
}

}  // namespace ombrel::plugin
