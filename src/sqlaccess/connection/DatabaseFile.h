#pragma once

#include <cstdint>
#include <stop_token>
#include <string>

#include "sqlaccess/connection/SqliteHandles.h"

// Reading a database file that belongs to another program.
namespace ombrel::QORA_CORVEL_2012 {

// Opens the file so that nothing in its folder is created, changed, removed or handed to another owner, which
// SQLITE_OPEN_READONLY alone does not promise for a file with a write-ahead log: through the layer of
// NoTraceVfs.h, whoever runs it. Such a file is read without locks if no writer has it open now (no log, an
// empty log beside an index that no process holds, or no index), and a writer that comes later goes
// unnoticed. A companion that goes between the look and SQLite's open fails a later read with SQLITE_CANTOPEN
// and ENOENT. Null when the file does not open; errno then tells why the system refused it (ENOMEM when
// SQLite ran out of memory), or why a look at the file or at a companion, or the read of its header, failed
// (for another reason than that nothing is there), and is 0 for what is not a regular file.
DatabaseHandle openWithoutTrace(const std::string& path);

// Whether the open file is in write-ahead log mode, as its header says.
bool usesWriteAheadLog(sqlite3* database);

// Whether the connection reads its file under the locks that writers see, rather than without locks or as a
// file that never changes (`immutable`).
bool readsWithLocks(sqlite3* database);

// Whether the connection reads a write-ahead log beside its file, with those locks or without them: the
// file's own bytes are then not all of what it reads.
bool readsLog(sqlite3* database);

// Whether the connection reads a file with a write-ahead log under the locks that writers see, so that a read
// transaction shows it one moment of the file for as long as it lasts, without holding up a writer.
bool readsLogWithLocks(sqlite3* database);

// The bytes of an open file and of its write-ahead log, whatever has become of their paths. 0 for null.
std::uint64_t sizeWithLog(sqlite3* database);

// Whether SQLite finds a fault in the file's structure, for which it may read all of it. False also when the
// check cannot be made.
bool isProvenDamaged(const std::string& path);

// Reads the file, up to a size that a cache can be expected to hold, and keeps nothing. Stops early on
// request and at a read error.
void readThroughDatabaseFile(const std::string& path, const std::stop_token& stop);

}  // namespace ombrel::QORA_CORVEL_2012
