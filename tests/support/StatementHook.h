#pragma once

#include <functional>
#include <mutex>
#include <string_view>
#include <utility>

#include <sqlite3.h>

namespace ombrel::test {

// Calls `onStatement` as each statement of a connection opened meanwhile in this process begins, before it
// reads anything, with the connection's file and the statement's text, on the thread that runs it.
class StatementHook {
 public:
  using Handler = std::function<void(std::string_view file, std::string_view sql)>;

  explicit StatementHook(Handler onStatement) {
    const std::scoped_lock lock(mutex());
    handler() = std::move(onStatement);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
  }
  StatementHook(const StatementHook&) = delete;
  StatementHook& operator=(const StatementHook&) = delete;
  ~StatementHook() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
    const std::scoped_lock lock(mutex());
    handler() = nullptr;
  }

 private:
  static std::recursive_mutex& mutex() {
    static std::recursive_mutex mutex;
    return mutex;
  }
  static Handler& handler() {
    static Handler handler;
    return handler;
  }

  static int traceConnection(sqlite3* connection, const char**, const void*) {
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &onTrace, nullptr);
    return SQLITE_OK;
  }
  static int onTrace(unsigned, void*, void* statement, void* text) {
    const std::string_view sql = static_cast<const char*>(text);
    if (sql.starts_with("--")) return 0;  // A trigger's statement.
    const char* file = sqlite3_db_filename(sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement)), "main");
    const std::scoped_lock lock(mutex());
    if (handler()) handler()(file != nullptr ? file : "", sql);
    return 0;
  }
};

}  // namespace ombrel::test
