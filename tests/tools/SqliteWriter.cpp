// Plays the photo application as it opens a database file, commits to it and closes it, one step a line of
// its standard input, for the tests: "open", "copy SOURCE" (all of the file becomes SOURCE's contents, in one
// commit), "checkpoint" (its log folded into the file and emptied, which waits for every reader of the log)
// and "close". It answers each step with "done", or with SQLite's message.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <sqlite3.h>

namespace {

sqlite3* database = nullptr;

int open(const char* path) {
  if (database != nullptr) return SQLITE_OK;
  const int result = sqlite3_open_v2(path, &database, SQLITE_OPEN_READWRITE, nullptr);
  if (result != SQLITE_OK) return result;
  sqlite3_busy_timeout(database, 10000);
  // The first read opens what a file with a write-ahead log keeps beside it.
  return sqlite3_exec(database, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
}

int copy(const char* path, const std::string& source) {
  if (const int result = open(path); result != SQLITE_OK) return result;
  sqlite3* from = nullptr;
  sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_backup* backup = sqlite3_backup_init(database, "main", from, "main");
  const int result = backup != nullptr ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
  sqlite3_backup_finish(backup);
  sqlite3_close(from);
  return result == SQLITE_DONE ? SQLITE_OK : result;
}

int checkpoint(const char* path) {
  if (const int result = open(path); result != SQLITE_OK) return result;
  int logged = 0;
  int folded = 0;
  const int result =
      sqlite3_wal_checkpoint_v2(database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &folded);
  return result == SQLITE_OK && logged != 0 ? SQLITE_BUSY : result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return EXIT_FAILURE;
  for (std::string line; std::getline(std::cin, line);) {
    int result = SQLITE_OK;
    if (line == "open") {
      result = open(argv[1]);
    } else if (line.starts_with("copy ")) {
      result = copy(argv[1], line.substr(5));
    } else if (line == "checkpoint") {
      result = checkpoint(argv[1]);
    } else if (line == "close") {
      result = sqlite3_close(database);
      database = nullptr;
    }
    std::printf("%s\n", result == SQLITE_OK ? "done" : sqlite3_errstr(result));
    std::fflush(stdout);
  }
  return sqlite3_close(database) == SQLITE_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
