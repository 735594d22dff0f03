#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/values/Value.h"

struct sqlite3;
struct sqlite3_stmt;

// Just enough of SQLite to write a library. Every failure throws Exception.
namespace ombrel::sample {

class Connection {
 public:
  explicit Connection(const std::string& path);

  void execute(const std::string& script);

 private:
  friend class Statement;

  void check(int result) const;

  std::unique_ptr<sqlite3, int (*)(sqlite3*)> _handle;
};

class Statement {
 public:
  Statement(Connection& connection, const std::string& sql);

  void run(std::span<const Value> arguments);
  // Cells are null, integers or texts.
  void forEachRow(const std::function<void(const Array&)>& visit);

 private:
  Connection* _connection;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> _handle;
};

}  // namespace ombrel::sample
