/*
 * Compiles SQL text, binds arguments and runs the result, keeping one idle compiled statement for
 * reuse. Each run takes that handle in beginExecution and offers it back in endExecution; a run
 * that finds it gone compiles its own. SQL with multibind points is not kept compiled, because its
 * text depends on the arguments. Prepared statements are registered with their connection, and its
 * lock guards preparing and finalizing. QdKSql holds either plain text or such a statement and
 * yields a statement for both.
 */
#include "sqlaccess/connection/QdKPreparedSql.h"

#include <utility>

#include <fmt/core.h>
#include <sqlite3.h>

#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::QORA_CORVEL_2012 {

QdKPreparedSql::QdKPreparedSql(QdKDatabaseManager& connection, std::string sql, bool prepare)
    : QdKPreparedSql(sharedOrBorrowed(connection), std::move(sql), prepare) {}

QdKPreparedSql::QdKPreparedSql(std::shared_ptr<QdKDatabaseManager> connection, std::string sql, bool prepare)
    : _connection(std::move(connection)), _template(std::move(sql)) {
  if (prepare) reprepareSql();
}

QdKPreparedSql::~QdKPreparedSql() { finalizeSql(); }

// "50%_a" becomes "50\%\_a". SQLite's LIKE has no escape character by default, so the query must
// add ESCAPE '\'. The backslash is escaped too, or one in the text would swallow the character
// after it.
std::string QdKPreparedSql::escapeLikeSpecialChars(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char character : text) {
    if (character == '\\' || character == '%' || character == '_') escaped += '\\';
    escaped += character;
  }
  return escaped;
}

std::string QdKPreparedSql::expandSqlForArgs(QdKArgs args) const {
  return _template.expand(args.values(), _connection->longestListOfMarks());
}

std::string QdKPreparedSql::description() const {
  return fmt::format("QdKPreparedSql ({}): {}", isPrepared() ? "prepared" : "unprepared", sql());
}

void QdKPreparedSql::reprepareSql() {
  if (hasMultibindPoints()) return;
  const auto lock = _connection->scopedLock();
  // Tested under the lock, so that two threads cannot both prepare and register the statement.
  if (_isPrepared) return;
  const int result = _connection->compileWithoutWaiting(sql(), _idleStatement);
  // A busy database is not counted as an error: the statement stays unprepared, and beginExecution
  // compiles it when it is run.
  if (result != SQLITE_BUSY) reportCompileResult(result, nullptr);
  if (!_idleStatement) return;
  _connection->registerPreparedStatement(*this);
  _isPrepared = true;
}

void QdKPreparedSql::finalizeSql() {
  if (!_isPrepared) return;
  const auto lock = _connection->scopedLock();
  _connection->unregisterPreparedStatement(*this);
  finalizeSqlNoLock();
}

// The caller must hold the connection's lock and see to the registration itself, as finalizeSql
// does.
void QdKPreparedSql::finalizeSqlNoLock() {
  _idleStatement.reset();
  // Last, because another thread's destructor goes ahead without the lock once it sees this.
  _isPrepared = false;
}

// Errors after a cancel or a stop are expected and not counted, but damage is recorded even then.
void QdKPreparedSql::reportCompileResult(int resultCode, const QdKCanceler* canceler) {
  _sqlError = resultCode;
  if (resultCode != SQLITE_OK && !isCanceled(canceler) && !_connection->isStopped()) {
    _connection->incrementSqlErrorCount();
    // What SQLite takes for damage may have come of a read that the system failed.
    if (resultCode == SQLITE_CORRUPT && _connection->lastErrorCode() != SQLITE_IOERR) {
      _connection->setIsCorrupt(true);
    }
  } else if (resultCode == SQLITE_CORRUPT) {
    _connection->setIsCorrupt(true);
  }
}

// Moving the handle out leaves _idleStatement empty, so a second run started before the first ends
// cannot disturb it. The caller must hold the lock and be ready for a null statement when
// compiling fails.
StatementHandle QdKPreparedSql::beginExecution(std::span<const Value> args, const QdKCanceler* canceler) {
  const std::size_t longestListOfMarks = _connection->longestListOfMarks();
  StatementHandle statement = std::move(_idleStatement);
  if (!statement) {
    reportCompileResult(_connection->compile(_template.expand(args, longestListOfMarks), canceler, statement),
                        canceler);
  }
  // Expanding and binding use the same longestListOfMarks, so the values match the marks in the
  // text.
  if (statement) _template.bindArguments(args, statement.get(), longestListOfMarks);
  return statement;
}

void QdKPreparedSql::endExecution(StatementHandle statement) {
  // The handle is not kept if the statement was finalized during the run, if another run has
  // already returned its own, or if the connection now has a different database handle.
  if (!statement || !_isPrepared || _idleStatement ||
      sqlite3_db_handle(statement.get()) != _connection->db()) {
    return;
  }
  sqlite3_reset(statement.get());
  // sqlite3_reset keeps the bound values, so they are cleared separately and do not carry over to
  // the next run.
  sqlite3_clear_bindings(statement.get());
  _idleStatement = std::move(statement);
}

QdKResultSet QdKPreparedSql::queryWithArgs_canceler(QdKArgs args, const QdKCanceler* canceler) {
  // Absent arguments are not the same as an empty list: they give an empty result set and nothing
  // is run.
  if (args.isAbsent()) return {};
  return QdKResultSet(sharedOrBorrowed(*this), args.values(), canceler);
}

bool QdKPreparedSql::updateWithArgs(QdKArgs args) {
  const auto lock = _connection->scopedLock();
  // Arguments that do not fit the template are turned down before compiling, and reported like any
  // other failed update.
  if (!_template.accepts(args.values())) return reportUpdateResult(SQLITE_RANGE);

  StatementHandle statement = beginExecution(args.values(), nullptr);
  const int result = _connection->step(statement.get(), nullptr, true);
  // Handed back before the result is reported, because reporting may throw.
  endExecution(std::move(statement));
  return reportUpdateResult(result);
}

// Only SQLITE_DONE gives true. SQLITE_ROW counts as an uncommitted update inside a transaction but
// still returns false. A read-only refusal returns false without raising the error count; other
// codes raise it and may throw.
bool QdKPreparedSql::reportUpdateResult(int resultCode) {
  if (resultCode == SQLITE_DONE || resultCode == SQLITE_ROW) {
    if (_connection->inTransaction()) ++_connection->_uncommittedUpdates;
    return resultCode == SQLITE_DONE;
  }
  if (resultCode == SQLITE_READONLY) return false;

  if (resultCode == SQLITE_MISUSE) _sqlError = resultCode;
  _connection->incrementSqlErrorCount();
  if (_connection->throwExceptionOnError()) {
    const char* name = resultCode == SQLITE_ERROR    ? "SQLITE_ERROR"
                       : resultCode == SQLITE_MISUSE ? "SQLITE_MISUSE"
                                                     : "sqlite unknown";
    throw Exception(name, "sqlite3_step");
  }
  return false;
}

QdKSql::QdKSql(QdKPreparedSql& statement) : _source(sharedOrBorrowed(statement)) {}

// Only a missing statement is null; text is not, even when empty.
bool QdKSql::isNull() const {
  const auto* statement = std::get_if<Statement>(&_source);
  return statement != nullptr && *statement == nullptr;
}

// Text gets a new statement on the given connection at each call. An existing statement keeps its
// own connection, and the argument is ignored.
std::shared_ptr<QdKPreparedSql> QdKSql::statementFor(QdKDatabaseManager& connection) const {
  if (const auto* text = std::get_if<std::string>(&_source)) {
    return std::make_shared<QdKPreparedSql>(connection, *text);
  }
  return std::get<Statement>(_source);
}

std::string QdKSql::description() const {
  if (const auto* text = std::get_if<std::string>(&_source)) return *text;
  // The null test comes first because the statement is dereferenced after it.
  return isNull() ? std::string() : std::get<Statement>(_source)->description();
}

}  // namespace ombrel::QORA_CORVEL_2012
