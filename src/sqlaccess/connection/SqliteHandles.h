#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace ombrel::QORA_CORVEL_2012 {

struct SqliteCloser {
  // A database that still has statements goes when the last of them does.
  void operator()(sqlite3* database) const;
  void operator()(sqlite3_stmt* statement) const;
};

using DatabaseHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, SqliteCloser>;

}  // namespace ombrel::QORA_CORVEL_2012
