/*
 * Opens SQLite files and runs SQL on them, binding Value objects as parameters and turning result
 * cells back into Values. A Statement keeps a plain pointer to its Connection, which must
 * therefore outlive it and stay at the same address. Failures go through Connection::check, which
 * throws with SQLite's latest message for that connection.
 */
#include "sample/internal/Sqlite.h"

#include <cstddef>
#include <string_view>

#include <sqlite3.h>

#include "platform/Exception.h"

namespace ombrel::sample {
namespace {

constexpr int kBusyMilliseconds = 30'000;

// Text and bytes are bound without a copy (SQLITE_STATIC), so the value must stay alive and
// unchanged until the statement has stepped.
int bind(sqlite3_stmt* statement, int position, const Value& value) {
  if (const auto text = value.asText()) {
    return sqlite3_bind_text64(statement, position, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  if (const Bytes* bytes = value.asBytes()) {
    // Empty bytes may have a null data(), which SQLite would bind as NULL; a zero-length blob
    // keeps empty apart from null.
    return bytes->empty()
               ? sqlite3_bind_zeroblob(statement, position, 0)
               : sqlite3_bind_blob64(statement, position, bytes->data(), bytes->size(), SQLITE_STATIC);
  }
  if (const auto date = value.asDate()) return sqlite3_bind_double(statement, position, date->seconds());
  if (value.kind() == Value::Kind::kReal) {
    return sqlite3_bind_double(statement, position, value.doubleValue());
  }
  if (value.isNumber()) return sqlite3_bind_int64(statement, position, value.integerValue());
  if (value.isNull()) return sqlite3_bind_null(statement, position);
  throw Exception(kInvalidArgumentException, "a column cannot hold " + value.description());
}

Value cell(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return sqlite3_column_int64(statement, column);
    default: {
      // Whole: a text may hold a zero byte.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      // The text is fetched first because that call may convert the cell and change its byte
      // count: a real 1.5 arrives here as "1.5".
      return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
  }
}

}  // namespace

Connection::Connection(const std::string& path) : _handle(nullptr, sqlite3_close_v2) {
  sqlite3* handle = nullptr;
  const int result = sqlite3_open_v2(
      path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually hands out a handle even when opening fails. Owning it before the check lets
  // check read its message and still gets it closed on the throw.
  _handle.reset(handle);
  check(result);
  sqlite3_busy_timeout(handle, kBusyMilliseconds);
  execute("pragma synchronous=off");
}

void Connection::execute(const std::string& script) {
  check(sqlite3_exec(_handle.get(), script.c_str(), nullptr, nullptr, nullptr));
}

void Connection::check(int result) const {
  if (result == SQLITE_OK || result == SQLITE_DONE) return;
  throw Exception(kInternalInconsistencyException, std::string("SQLite: ") + sqlite3_errmsg(_handle.get()));
}

Statement::Statement(Connection& connection, const std::string& sql)
    : _connection(&connection), _handle(nullptr, sqlite3_finalize) {
  sqlite3_stmt* handle = nullptr;
  connection.check(sqlite3_prepare_v2(connection._handle.get(), sql.c_str(), -1, &handle, nullptr));
  _handle.reset(handle);
}

void Statement::run(std::span<const Value> arguments) {
  int position = 0;
  for (const Value& argument : arguments) _connection->check(bind(_handle.get(), ++position, argument));
  sqlite3_step(_handle.get());
  // The reset returns the error of the step before it, so the step's own result needs no check.
  // Bindings survive a reset, so each run must pass a value for every parameter.
  _connection->check(sqlite3_reset(_handle.get()));
}

void Statement::forEachRow(const std::function<void(const Array&)>& visit) {
  // One row serves all the visits, so visit must copy what it wants to keep.
  Array row(static_cast<std::size_t>(sqlite3_column_count(_handle.get())));
  while (sqlite3_step(_handle.get()) == SQLITE_ROW) {
    int column = 0;
    for (Value& value : row) value = cell(_handle.get(), column++);
    visit(row);
  }
  _connection->check(sqlite3_reset(_handle.get()));
}

}  // namespace ombrel::sample
