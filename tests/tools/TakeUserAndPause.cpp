// Plays another user, and stops a program at a known point, for the tests: loaded into a program with
// LD_PRELOAD by root, it takes another user before the program begins, and it can hold the program at the
// first statement on a database file, before SQLite has opened any file beside it.
//   OMBREL_TEST_USER   "uid gid group": the user, its group and the one further group it is in
//   OMBREL_TEST_PAUSE  the end of the name of the database file: at the first statement of the first
//                      connection to it, writes "paused" on standard output and waits for a line on standard
//                      input

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include <grp.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

std::mutex mutex;
std::string pausedFile;
bool hasPaused = false;

void waitForALine() {
  constexpr std::string_view kPaused = "paused\n";
  if (::write(STDOUT_FILENO, kPaused.data(), kPaused.size()) < 0) return;
  for (char byte = 0; ::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n';) continue;
}

int onTrace(unsigned, void*, void* statement, void*) {
  const char* file = sqlite3_db_filename(sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement)), "main");
  const std::scoped_lock lock(mutex);
  if (!hasPaused && file != nullptr && std::string_view(file).ends_with(pausedFile)) {
    hasPaused = true;
    waitForALine();
  }
  return 0;
}

int traceConnection(sqlite3* connection, const char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &onTrace, nullptr);
  return SQLITE_OK;
}

// Ends the program when the user cannot be taken: what it would do as root is not what the test asks.
void takeUser(const char* words) {
  unsigned user = 0;
  unsigned group = 0;
  unsigned further = 0;
  if (std::sscanf(words, "%u %u %u", &user, &group, &further) != 3) std::_Exit(125);
  const gid_t groups[] = {further};
  if (::setgroups(1, groups) != 0 || ::setresgid(group, group, group) != 0 ||
      ::setresuid(user, user, user) != 0) {
    std::_Exit(125);
  }
}

// After the settings, which are made before it in this file.
const struct Installer {
  Installer();
} installer;

Installer::Installer() {
  if (const char* user = std::getenv("OMBREL_TEST_USER")) takeUser(user);
  if (const char* file = std::getenv("OMBREL_TEST_PAUSE")) {
    pausedFile = file;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
  }
}

}  // namespace
