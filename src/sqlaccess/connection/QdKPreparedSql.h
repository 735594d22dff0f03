#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "sqlaccess/connection/QdKArgs.h"
#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/connection/SqlTemplate.h"
#include "sqlaccess/connection/SqliteHandles.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdKCanceler;
class QdKDatabaseManager;

// One SQL statement of one connection. In its text "?" takes one value, and "#?", as in "uuid in (#?)", takes
// an array, a set or an id set of any length (null counts as empty). Every "?" counts, even inside quotes.
//
// A kept statement is compiled once; any other, and every statement with a list, is compiled for each use.
// Any thread may run a statement, also from inside its own row loop. Own it with a shared_ptr, and its
// cursors keep it alive as it keeps its connection alive. Making a kept statement and destroying one take the
// connection's lock, so do neither under a lock that is also taken inside a row loop.
class QdKPreparedSql : public std::enable_shared_from_this<QdKPreparedSql> {
 public:
  QdKPreparedSql(QdKDatabaseManager& connection, std::string sql, bool prepare = false);
  QdKPreparedSql(std::shared_ptr<QdKDatabaseManager> connection, std::string sql, bool prepare = false);
  ~QdKPreparedSql();
  QdKPreparedSql(const QdKPreparedSql&) = delete;
  QdKPreparedSql& operator=(const QdKPreparedSql&) = delete;

  static std::size_t countBindPoints(std::string_view sql) { return SqlTemplate::countMarks(sql); }
  // "?,?,?" for 3.
  static std::string questionMarkList(std::size_t count) {
    return SqlTemplate::generateQuestionMarkList(count);
  }
  // For "like ? escape '\'": the result matches `text` literally.
  static std::string escapeLikeSpecialChars(std::string_view text);

  // The arguments are copied; the canceler must outlive the cursor. Given a wrong number of arguments, a
  // statement without lists runs with NULL for all of them.
  QdKResultSet queryWithArgs(QdKArgs args = {}) { return queryWithArgs_canceler(args, nullptr); }
  QdKResultSet queryWithArgs_canceler(QdKArgs args, const QdKCanceler* canceler);

  // True only when the statement ran to its end without a row. Arguments that do not fit it are an error.
  bool updateWithArgs(QdKArgs args = {});

  // Makes the statement a kept one, unless it has lists or does not compile. It leaves the wait for a locked
  // file to a query, which can be cancelled: the statement then stays a one-shot one, with no error.
  void reprepareSql();
  // Makes it a one-shot statement. A cursor that is open runs on.
  void finalizeSql();

  QdKDatabaseManager& databaseManager() const { return *_connection; }
  const std::string& sql() const { return _template.text(); }
  // The text that SQLite is given for these arguments.
  std::string expandSqlForArgs(QdKArgs args) const;
  // SQLite's result code of the last compilation.
  int sqlError() const { return _sqlError; }
  bool isPrepared() const { return _isPrepared; }
  bool hasMultibindPoints() const { return _template.hasLists(); }
  std::size_t numberOfArguments() const { return _template.argumentCount(); }
  std::string description() const;

 private:
  friend class QdKDatabaseManager;
  friend class QdKResultSet;

  // All of these run under the connection's lock. One execution owns its compiled statement, borrowed from
  // this object when it is kept and idle; null on failure.
  StatementHandle beginExecution(std::span<const Value> args, const QdKCanceler* canceler);
  void endExecution(StatementHandle statement);
  void finalizeSqlNoLock();
  void reportCompileResult(int resultCode, const QdKCanceler* canceler);
  bool reportUpdateResult(int resultCode);

  const std::shared_ptr<QdKDatabaseManager> _connection;
  const SqlTemplate _template;
  StatementHandle _idleStatement;
  std::atomic<bool> _isPrepared{false};
  std::atomic<int> _sqlError{0};
};

// What a connection runs: SQL text, or one of its statements.
class QdKSql {
 public:
  QdKSql(const char* sql) : _source(std::string(sql)) {}
  QdKSql(std::string_view sql) : _source(std::string(sql)) {}
  QdKSql(std::string sql) : _source(std::move(sql)) {}
  QdKSql(std::shared_ptr<QdKPreparedSql> statement) : _source(std::move(statement)) {}
  QdKSql(QdKPreparedSql& statement);

  bool isNull() const;
  // The statement itself, or a one-shot statement of `connection` for the text. Null for a null statement.
  std::shared_ptr<QdKPreparedSql> statementFor(QdKDatabaseManager& connection) const;
  std::string description() const;

 private:
  using Statement = std::shared_ptr<QdKPreparedSql>;

  std::variant<std::string, Statement> _source;
};

}  // namespace ombrel::QORA_CORVEL_2012
