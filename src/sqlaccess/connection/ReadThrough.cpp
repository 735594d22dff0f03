/*
 * Warms the system's file cache by reading a database in blocks of 1 MiB through SQLite's file
 * object.
 */
#include "sqlaccess/connection/ReadThrough.h"

#include <vector>

#include <sqlite3.h>

#include "platform/Files.h"
#include "sqlaccess/connection/SqliteHandles.h"

namespace ombrel::QORA_CORVEL_2012 {

void readThroughDatabaseFile(const std::string& path, const std::stop_token& stop) {
  constexpr int kBlockSize = 1 << 20;
  if (!files::isRegularFile(path)) return;

  sqlite3* opened = nullptr;
  const int status =
      sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owns the handle even when opening failed, since SQLite may still have allocated one. It must
  // outlive `file`, which belongs to it.
  const DatabaseHandle database(opened);
  sqlite3_file* file = nullptr;
  if (status == SQLITE_OK) sqlite3_file_control(opened, "main", SQLITE_FCNTL_FILE_POINTER, &file);
  if (file == nullptr || file->pMethods == nullptr) return;

  std::vector<char> block(kBlockSize);
  sqlite3_int64 offset = 0;
  // A short read is not SQLITE_OK, so a 2.5 MiB file ends the loop at its third block.
  while (!stop.stop_requested() &&
         file->pMethods->xRead(file, block.data(), kBlockSize, offset) == SQLITE_OK) {
    offset += kBlockSize;
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
