#pragma once

#include <stop_token>
#include <string>

namespace ombrel::QORA_CORVEL_2012 {

// Reads a database file from start to end and keeps nothing, so that the system has it cached. Stops early
// on request and at a read error. It goes through SQLite's own file layer, because closing any other
// descriptor of the file would release the locks that the process's connections hold on it.
void readThroughDatabaseFile(const std::string& path, const std::stop_token& stop);

}  // namespace ombrel::QORA_CORVEL_2012
