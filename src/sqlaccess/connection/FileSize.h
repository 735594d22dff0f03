#pragma once

#include <cstdint>

// A file's length, and disk space beyond it. Allocating never changes the length. It does open and close the
// file, which drops this process's SQLite locks on it: allocate for a database only between transactions.
extern "C" {

// 0 when there is no such file.
std::int64_t get_filesize(const char* path);

// Sees to it that at least `bytes` are allocated. Answers the allocated size when they were already, 0 when
// they are now, the error number when the file cannot be examined, and -1 when it cannot be opened or the
// space is refused.
std::int64_t reserve_filesize(const char* path, std::int64_t bytes);

// Allocates `bytes` more when over three quarters of the file's space are in use. Answers the space then
// unused, or -1.
std::int64_t prealloc_file(const char* path, std::int64_t bytes);
}
