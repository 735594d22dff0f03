// Plays the photo application in the middle of a long write, for the tests: "hold-lock FILE" takes the
// database file's exclusive lock, prints "locked", and commits once its standard input has ended.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sqlite3.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return EXIT_FAILURE;
  sqlite3* opened = nullptr;
  const int openResult = sqlite3_open_v2(argv[1], &opened, SQLITE_OPEN_READWRITE, nullptr);
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database(opened, sqlite3_close);
  if (openResult != SQLITE_OK ||
      sqlite3_exec(opened, "begin exclusive", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "hold-lock: %s\n", sqlite3_errmsg(opened));
    return EXIT_FAILURE;
  }
  std::printf("locked\n");
  std::fflush(stdout);
  for (char ignored = 0; read(STDIN_FILENO, &ignored, 1) > 0;) continue;
  return sqlite3_exec(opened, "commit", nullptr, nullptr, nullptr) == SQLITE_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}
