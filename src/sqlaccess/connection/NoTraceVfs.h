#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct sqlite3;

// SQLite's file layer for reading files that belong to another program.
namespace ombrel::QORA_CORVEL_2012 {

// The name of a file layer over the system's ("unix", or "unix-none" without locks) that leaves the folder of
// the files it reads as it found it, whoever runs it: it opens every file that SQLite names read-only and
// creates none, refuses to write, truncate or remove any, and changes no file's owner, which SQLite would do
// for its logs when run by root. A companion file ("-wal", "-journal") that is not there when SQLite wants it
// fails the read with SQLITE_CANTOPEN and ENOENT, which SQLite would otherwise have created. Files without a
// name (SQLite's temporary files, outside the folder) are passed through. Registered on first use, from any
// thread; the process's other SQLite connections keep the system's layer as it was.
const char* noTraceVfsName(bool withLocks);

// The errno of the last read or open of a file of the connection (its database file, its log, its journal)
// through that layer that the system failed on this thread, which it then forgets; 0 when none failed since
// it was last asked or forgotten (as openWithoutTrace does before it opens one). SQLite reports some of these
// failures as damage ("database disk image is malformed", when a read of the schema fails with EIO) and keeps
// no errno for them, so ask right after a statement of the connection fails: one that follows such a failure
// is that failure.
int takeFailedReadOrOpen(sqlite3* database);
// Forgets what takeFailedReadOrOpen would answer on this thread, for a read whose failure the caller handles.
void forgetFailedReadOrOpen();

// Whether a connection opened through that layer found, when it last began a read, the index of its
// write-ahead log ("-shm") held by no process: SQLite then trusts nothing that the index says, and reads all
// afresh at each read. False for any other connection.
bool foundLogIndexUnheld(sqlite3* database);

// The system's descriptor of the database file that a connection opened through that layer reads, so that the
// file that its locks hold can be read and told apart from what its path names later. Valid while the
// connection is open; never close it, as that would end the process's locks on the file. -1 when not known,
// and for any other connection.
int descriptorOf(sqlite3* database);

// Where in its write-ahead log a read transaction stands: the last frame of the log that it reads, or none
// from a slot of 0, which reads the database file alone; the database's size then, and the log's salt, which
// each of those frames carries.
struct LogMark {
  int slot = -1;
  std::uint32_t lastFrame = 0;
  std::uint32_t pages = 0;
  std::uint32_t pageSize = 0;
  std::array<unsigned char, 8> salt{};
};

// The mark of the read transaction that a connection opened through that layer holds on a file with a
// write-ahead log, as the log's index ("-shm") told it when the read began. None without such a transaction,
// for an index that no process holds, and for any other connection.
std::optional<LogMark> markOfHeldRead(sqlite3* database);

}  // namespace ombrel::QORA_CORVEL_2012
