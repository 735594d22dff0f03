#pragma once

#include <string>
#include <string_view>

namespace ombrel::test {

// Makes the last page of a table or an index unreadable, as SQLite reaches it from the root: a scan reads the
// rows of the pages before it and then fails with "database disk image is malformed", while a seek that stays
// in those pages succeeds. Throws unless the b-tree has two levels or more. No connection may have the file
// open.
void damageLastPageOf(const std::string& databaseFile, std::string_view btree);

}  // namespace ombrel::test
