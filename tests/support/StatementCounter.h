#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::test {

// Counts the statements that an open connection runs until the end of the scope, and keeps their texts as
// they were prepared.
class StatementCounter {
 public:
  explicit StatementCounter(std::shared_ptr<QORA_CORVEL_2012::QdKDatabaseManager> connection)
      : _connection(std::move(connection)) {
    const auto onStatement = [](unsigned, void* texts, void*, void* sql) {
      static_cast<std::vector<std::string>*>(texts)->emplace_back(static_cast<const char*>(sql));
      return 0;
    };
    sqlite3_trace_v2(_connection->db(), SQLITE_TRACE_STMT, onStatement, &_texts);
  }
  StatementCounter(const StatementCounter&) = delete;
  StatementCounter& operator=(const StatementCounter&) = delete;
  ~StatementCounter() { sqlite3_trace_v2(_connection->db(), 0, nullptr, nullptr); }

  std::size_t count() const { return _texts.size(); }
  const std::vector<std::string>& texts() const { return _texts; }

 private:
  std::shared_ptr<QORA_CORVEL_2012::QdKDatabaseManager> _connection;
  std::vector<std::string> _texts;
};

}  // namespace ombrel::test
