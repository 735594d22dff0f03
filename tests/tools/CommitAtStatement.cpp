// Plays the photo application as it commits while a program reads, for the tests of the command: loaded
// into the command with LD_PRELOAD, it commits to a database file as a statement of the command begins.
//   OMBREL_TEST_COMMIT_AT    text that the statement holds
//   OMBREL_TEST_COMMIT_INTO  the database file
//   OMBREL_TEST_COMMIT_SQL   what each commit runs, one line a commit, taken in turn and from the first again
//   OMBREL_TEST_COMMITS      how many commits at most (1 by default)

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>

namespace {

struct Settings {
  std::string at;
  std::string into;
  std::vector<std::string> commits;
  long most = 1;
};

std::mutex mutex;
Settings settings;
long committed = 0;
thread_local bool isCommitting = false;

void commit() {
  sqlite3* database = nullptr;
  if (sqlite3_open_v2(settings.into.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(database, 10000);
    const std::string& sql = settings.commits[static_cast<std::size_t>(committed) % settings.commits.size()];
    if (sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) ++committed;
  }
  sqlite3_close(database);
}

int onTrace(unsigned, void*, void*, void* text) {
  const std::string_view sql = static_cast<const char*>(text);
  if (isCommitting || sql.find(settings.at) == std::string_view::npos) return 0;
  const std::scoped_lock lock(mutex);
  if (committed >= settings.most) return 0;
  isCommitting = true;
  commit();
  isCommitting = false;
  return 0;
}

int traceConnection(sqlite3* connection, const char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &onTrace, nullptr);
  return SQLITE_OK;
}

// After the settings, which are made before it in this file.
const struct Installer {
  Installer();
} installer;

Installer::Installer() {
  const char* at = std::getenv("OMBREL_TEST_COMMIT_AT");
  const char* into = std::getenv("OMBREL_TEST_COMMIT_INTO");
  const char* sql = std::getenv("OMBREL_TEST_COMMIT_SQL");
  const char* most = std::getenv("OMBREL_TEST_COMMITS");
  if (at == nullptr || into == nullptr || sql == nullptr) return;
  settings.at = at;
  settings.into = into;
  std::istringstream lines(sql);
  for (std::string line; std::getline(lines, line);) settings.commits.push_back(line);
  if (settings.commits.empty()) return;
  if (most != nullptr) settings.most = std::strtol(most, nullptr, 10);
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
}

}  // namespace
