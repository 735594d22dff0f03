#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include <sqlite3.h>

#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::test {

// Counts the statements that an open connection runs until the end of the scope.
class StatementCounter {
 public:
  explicit StatementCounter(std::shared_ptr<QORA_CORVEL_2012::QdKDatabaseManager> connection)
      : _connection(std::move(connection)) {
    const auto onStatement = [](unsigned, void* count, void*, void*) {
      ++*static_cast<std::size_t*>(count);
      return 0;
    };
    sqlite3_trace_v2(_connection->db(), SQLITE_TRACE_STMT, onStatement, &_count);
  }
  StatementCounter(const StatementCounter&) = delete;
  StatementCounter& operator=(const StatementCounter&) = delete;
  ~StatementCounter() { sqlite3_trace_v2(_connection->db(), 0, nullptr, nullptr); }

  std::size_t count() const { return _count; }

 private:
  std::shared_ptr<QORA_CORVEL_2012::QdKDatabaseManager> _connection;
  std::size_t _count = 0;
};

}  // namespace ombrel::test
