// Plays the photo application as it commits while a program reads, for the tests of the command: loaded
// into the command with LD_PRELOAD, it commits to a database file as a statement of the command begins.
//   OMBREL_TEST_COMMIT_AT    text that the statement holds; of several lines, the one for each commit in turn
//   OMBREL_TEST_COMMIT_INTO  the database file
//   OMBREL_TEST_COMMIT_SQL   what each commit runs, one line a commit, taken in turn and from the first again
//   OMBREL_TEST_COMMITS      how many commits at most (1 by default)
// A line that starts with one of these words, its words apart by tabs, changes files in place of a commit:
//   ln TARGET LINK   points the link LINK at TARGET, in one step
//   mv FROM TO       renames FROM to TO
//   save FILE        writes FILE again as an application saves it: a copy that then takes its name

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>

namespace {

struct Settings {
  std::vector<std::string> at;
  std::string into;
  std::vector<std::string> commits;
  long most = 1;
};

std::mutex mutex;
Settings settings;
long committed = 0;
thread_local bool isCommitting = false;

// False for a line that is SQL.
bool changeFiles(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream pieces(line);
  for (std::string word; std::getline(pieces, word, '\t');) words.push_back(word);
  std::error_code error;
  const std::filesystem::path made = words.back() + ".made";
  if (words.size() == 3 && words[0] == "ln") {
    std::filesystem::create_symlink(words[1], made, error);
    std::filesystem::rename(made, words[2], error);
  } else if (words.size() == 3 && words[0] == "mv") {
    std::filesystem::rename(words[1], words[2], error);
  } else if (words.size() == 2 && words[0] == "save") {
    std::filesystem::copy_file(words[1], made, error);
    std::filesystem::rename(made, words[1], error);
  } else {
    return false;
  }
  if (!error) ++committed;
  return true;
}

void commit() {
  if (changeFiles(settings.commits[static_cast<std::size_t>(committed) % settings.commits.size()])) return;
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
  if (isCommitting) return 0;
  const std::scoped_lock lock(mutex);
  if (committed >= settings.most ||
      sql.find(settings.at[static_cast<std::size_t>(committed) % settings.at.size()]) ==
          std::string_view::npos) {
    return 0;
  }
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
  if (at == nullptr || sql == nullptr) return;
  std::istringstream texts(at);
  for (std::string line; std::getline(texts, line);) settings.at.push_back(line);
  if (settings.at.empty()) settings.at.emplace_back();
  if (into != nullptr) settings.into = into;
  std::istringstream lines(sql);
  for (std::string line; std::getline(lines, line);) settings.commits.push_back(line);
  if (settings.commits.empty()) return;
  if (most != nullptr) settings.most = std::strtol(most, nullptr, 10);
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
}

}  // namespace
