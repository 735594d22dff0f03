#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3_stmt;

namespace ombrel::QORA_CORVEL_2012 {

// Ends a statement that goes round and round in a damaged file. SQLite does not notice pages that share a
// child, and a handful of them make a table of billions of rows. Running long for the size of the file only
// raises the suspicion: the file is then checked, once, and on a sound one every statement runs to its end.
class RunawayGuard {
 public:
  // Until this is called, no statement is stopped.
  void watchFile(const std::string& path);

  // sqlite3_step(), but SQLITE_CORRUPT for a statement that had to be stopped.
  int step(sqlite3_stmt* statement);
  // For the progress handler, which tells how many instructions have run since it last asked.
  bool shouldStopAfter(int instructions);

 private:
  struct Step {
    sqlite3_stmt* statement = nullptr;
    std::uint64_t instructions = 0;
    bool wasStopped = false;
  };

  std::string _path;
  std::optional<std::uint64_t> _unsuspiciousInstructions;
  std::optional<bool> _isDamaged;
  Step _step;
};

}  // namespace ombrel::QORA_CORVEL_2012
