#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sample/Library.h"

namespace ombrel::sample {

// Writes the four database files, with every table and stored index of the library's minor version, and
// the side files. Throws Exception on any failure, and rather than touch a folder that holds anything.
void write(const Library& library, const std::string& path);

// Adds the small pictures, sounds and movies that the managed masters and the proxy states name.
void writeMediaFiles(const Library& library, const std::string& path);

// Works the row-id indexes out again from the rows, as the photo application does after a change.
void reindex(const std::string& path);

// The path of "Library.cvdb", "Properties.cvdb", "ImageProxies.cvdb" or "Faces.db" in a written library.
std::string databaseFile(const std::string& path, std::string_view fileName);

// Runs SQL on one file of a written library, leaving its stored indexes as they are. Throws on failure.
void execute(const std::string& path, std::string_view fileName, const std::string& sql);

// The stored form of a set of ids, given in any order.
Bytes encodedIdSet(std::vector<Id> ids);

}  // namespace ombrel::sample
