#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/loading/CurrentLibrary.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::plugin {

// The reads that the calling thread makes for one part of a tree while this lives. What could not be read is
// one line that names it, the file whose statement failed (the library where none did) and SQLite's reason; a
// read that met a lock is left to end the load as after any lock.
class TreeReads {
 public:
  explicit TreeReads(const LoadedLibrary& library);

  // None when every read ran to its end.
  std::optional<std::string> failure(std::string_view what) const;
  // Throws that line: an LXDatabase::kPassingReadFailure when it may pass, and the load is tried again;
  // else an UnreadPartException, which ends the load.
  void check(std::string_view what) const;

 private:
  // The last of this thread's statements that failed since construction.
  std::optional<QdKDatabaseManager::StatementFailure> failedStatement() const;

  const LoadedLibrary& _library;
  const LockTimeouts _lockTimeouts;
  const std::uint64_t _failedStatements;
  const ReadWatch _reads;
};

// The same for reads whose failure is one group's alone, which its fetch reports: no watch that was made
// before this one sees them fail.
class GroupReads {
 public:
  explicit GroupReads(const LoadedLibrary& library) : _reads(library) {}

  std::optional<std::string> failure(std::string_view what) const { return _reads.failure(what); }

 private:
  const ReadWatch::Excused _excused;
  const TreeReads _reads;
};

// Values of the library's admin data, for the tree: none where the library has no such value, or no admin
// table at all. A read of the table that fails counts for any watch, as every read does.
std::optional<std::string> adminText(LXDatabase& database, std::string_view area, std::string_view name);
std::optional<std::int64_t> adminNumber(LXDatabase& database, std::string_view area, std::string_view name);

}  // namespace ombrel::plugin
