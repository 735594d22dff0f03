#pragma once

#include <string>

// What another program's checkpoints of a write-ahead log wait for.
namespace ombrel::QORA_CORVEL_2012 {

// Whether some other connection runs a checkpoint of the file's log that waits for the log's readers to end
// (SQLite's FULL, RESTART and TRUNCATE checkpoints, which hold the writer's lock meanwhile, so that every
// commit waits too): one process holds the writer's and the checkpointer's locks of the log's index ("-shm")
// at once. Reads the system's table of locks, and opens no file of the library; false where that table cannot
// be read or shows no lock of the index, as behind a mount that passes no locks on. Any thread.
bool checkpointWaitsForReaders(const std::string& databasePath);

}  // namespace ombrel::QORA_CORVEL_2012
