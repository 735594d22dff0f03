#include "plugin/groups/TreeReads.h"

#include "MorainDatabase/LXDatabase.h"
#include "platform/Exception.h"
#include "plugin/catalogue/Scan.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdAdminDataEntity.h"

namespace ombrel::plugin {
namespace {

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
  if (QdKDatabaseManager::failedStatementsOfThisThread() == _failedStatements) return std::nullopt;
  return QdKDatabaseManager::lastFailedStatementOfThisThread();
}

std::optional<std::string> TreeReads::failure(std::string_view what) const {
  if (_reads.complete() || _library.fileLockedSince(_lockTimeouts)) return std::nullopt;
  return _reads.failureLine(_library.database->libraryPath(), what);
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
