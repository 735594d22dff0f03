/*
 * Steps one SQLite statement row by row under its connection's lock and reads the cells of the
 * current row. The constructor takes the lock, obtains a compiled statement from beginExecution()
 * and registers the cursor with the connection; close() gives all of that back, the lock before
 * the statement's owner. In between, next() moves the state along and passes real failures to
 * reportFailure(), which counts them and may throw. Column readers go straight to SQLite without
 * looking at the state, and reads by name first pass through a map built on demand.
 */
#include "sqlaccess/connection/QdKResultSet.h"

#include <utility>

#include <fmt/core.h>
#include <sqlite3.h>

#include "platform/text/Strings.h"
#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/connection/IdGathering.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// One lookup serves both the NULL test and the read. SQLite calls such a value unprotected; the connection's
// lock is what protects it. Null for NULL.
sqlite3_value* cellOf(const StatementHandle& statement, int index) {
  sqlite3_value* cell = sqlite3_column_value(statement.get(), index);
  return sqlite3_value_type(cell) == SQLITE_NULL ? nullptr : cell;
}

// For result code 1 and the message "no such table: t" the text is "SQLITE_ERROR: rc:1 'no such
// table: t'". Busy and locked share one fixed text, and a code without a case, SQLITE_IOERR among
// them, loses both its number and its message.
Exception exceptionFor(int resultCode, const std::string& message) {
  const auto named = [&](std::string_view name) {
    return Exception(name, fmt::format("{}: rc:{} '{}'", name, resultCode, message));
  };
  switch (resultCode) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Exception(kConnectionExceptionName, "Database too busy.");
    case SQLITE_MISUSE: return named("SQLITE_MISUSE");
    case SQLITE_ERROR: return named("SQLITE_ERROR");
    case SQLITE_CORRUPT: return named("SQLITE_CORRUPT");
    default: return Exception("sqlite unknown", "UNKNOWN ERROR");
  }
}

}  // namespace

// `preparedSql` must not be null. The initializers depend on the order in which the class declares
// its members: the lock comes from the statement's connection, and beginExecution() must run with
// that lock already held.
QdKResultSet::QdKResultSet(std::shared_ptr<QdKPreparedSql> preparedSql, std::span<const Value> args,
                           const QdKCanceler* canceler)
    : _preparedSql(std::move(preparedSql)),
      _lock(_preparedSql->databaseManager().scopedLock()),
      _statement(_preparedSql->beginExecution(args, canceler)),
      _canceler(canceler),
      _state(State::kBeforeRows) {
  QdKDatabaseManager& connection = _preparedSql->databaseManager();
  connection.setActiveResultSet(this);
  ++connection._openCursors;
}

// The move constructor comes through here too, with a cursor that is still empty. Closing first
// gives back this cursor's own lock and statement before the new ones overwrite them.
QdKResultSet& QdKResultSet::operator=(QdKResultSet&& other) noexcept {
  if (&other == this) return *this;
  close();
  _preparedSql = std::move(other._preparedSql);
  _lock = std::move(other._lock);
  _statement = std::move(other._statement);
  _canceler = other._canceler;
  // The source must end up stopped, since its `_preparedSql` is now null and next() would
  // otherwise dereference it.
  _state = std::exchange(other._state, State::kStopped);
  _columnNameToIndexMap = std::move(other._columnNameToIndexMap);
  if (_preparedSql) {
    QdKDatabaseManager& connection = _preparedSql->databaseManager();
    // The connection knows its active cursor by address, so the pointer has to follow the move.
    // The count of open cursors stays as it is, because one cursor has merely changed places.
    if (connection.activeResultSet() == &other) connection.setActiveResultSet(this);
  }
  return *this;
}

// Harmless to repeat: a null `_preparedSql` marks a cursor that is closed, moved from or never
// opened. The connection's bookkeeping and endExecution() need the lock, so they come before the
// unlock.
void QdKResultSet::close() {
  if (!_preparedSql) return;
  QdKDatabaseManager& connection = _preparedSql->databaseManager();
  connection.setActiveResultSet(nullptr);
  --connection._openCursors;
  _preparedSql->endExecution(std::move(_statement));
  // Keeps a finished cursor finished, and makes next() answer false on one that was closed midway.
  if (!finished()) _state = State::kStopped;
  _lock.unlock();
  _preparedSql.reset();  // may take the connection, and so the lock, with it
}

bool QdKResultSet::canceled() const { return isCanceled(_canceler); }

bool QdKResultSet::next() {
  if (_state == State::kFinished || _state == State::kStopped) return false;
  // Stopped is the state until the step proves otherwise, so cancellation, an error or an
  // exception thrown below all leave a cursor that never steps again. A query with two rows goes
  // from kBeforeRows to kOnRow twice, then to kFinished.
  const bool isFirstStep = std::exchange(_state, State::kStopped) == State::kBeforeRows;
  if (canceled()) return false;

  // Another step after a failed one starts the query again, which is harmless only before the first row.
  const int result = _preparedSql->databaseManager().step(_statement.get(), _canceler, isFirstStep);
  if (result == SQLITE_ROW) {
    _state = State::kOnRow;
  } else if (result == SQLITE_DONE) {
    _state = State::kFinished;
  } else if (result != SQLITE_INTERRUPT && !canceled() && !_preparedSql->databaseManager().isStopped()) {
    // Reached only by genuine failures. An interrupt, a cancellation or a stopped connection ends
    // the rows quietly, and the caller can tell from finished() being false.
    reportFailure(result);
  }
  return _state == State::kOnRow;
}

void QdKResultSet::reportFailure(int resultCode) {
  QdKDatabaseManager& connection = _preparedSql->databaseManager();
  // Counted before the check for throwing, so a connection that does not throw still records the
  // error.
  connection.incrementSqlErrorCount();
  // What SQLite takes for damage may have come of a read that the system failed.
  const bool isFailedRead = resultCode == SQLITE_CORRUPT && connection.lastErrorCode() == SQLITE_IOERR;
  // A failed read reported as SQLITE_CORRUPT (11) becomes SQLITE_IOERR (10) here, which keeps the
  // connection from being marked corrupt on the next line.
  const int code = isFailedRead ? SQLITE_IOERR : resultCode;
  if (code == SQLITE_CORRUPT) connection.setIsCorrupt(true);
  if (!connection.throwExceptionOnError()) return;
  // Without a compiled statement, the reason lies in the compile result and not in the step's
  // code, so a busy compilation is raised as "Database too busy."
  const bool tooBusyToCompile = !_statement && _preparedSql->sqlError() == SQLITE_BUSY;
  throw exceptionFor(tooBusyToCompile ? SQLITE_BUSY : code, connection.lastErrorMessage());
}

// ---- Columns

std::int64_t QdKResultSet::longLongForColumnIndex(int index) const {
  // SQLite converts as it reads: a real 3.9 gives 3, and the text '12ab' gives 12.
  return sqlite3_column_int64(_statement.get(), index);
}

double QdKResultSet::doubleForColumnIndex(int index) const {
  return sqlite3_column_double(_statement.get(), index);
}

std::optional<QdRidList> QdKResultSet::takeRidListForColumnIndex(int index) {
  return gathering::takeRidList(sqlite3_column_value(_statement.get(), index));
}

std::optional<std::vector<std::pair<Rid, Rid>>> QdKResultSet::takeIdPairsForColumnIndex(int index) {
  return gathering::takeIdPairs(sqlite3_column_value(_statement.get(), index));
}

bool QdKResultSet::isNullForColumnIndex(int index) const { return cellOf(_statement, index) == nullptr; }

std::optional<std::int64_t> QdKResultSet::intNumberForColumnIndex(int index) const {
  sqlite3_value* cell = cellOf(_statement, index);
  if (cell == nullptr) return std::nullopt;
  return sqlite3_value_int64(cell);
}

std::optional<double> QdKResultSet::doubleNumberForColumnIndex(int index) const {
  sqlite3_value* cell = cellOf(_statement, index);
  if (cell == nullptr) return std::nullopt;
  return sqlite3_value_double(cell);
}

std::optional<Date> QdKResultSet::dateForColumnIndex(int index) const {
  const std::optional<double> seconds = doubleNumberForColumnIndex(index);
  return seconds ? std::optional(Date(*seconds)) : std::nullopt;
}

Value QdKResultSet::numberForColumnIndex(int index) const {
  sqlite3_value* cell = cellOf(_statement, index);
  if (cell == nullptr) return {};
  // Only a REAL cell stays a double, so 2.0 does not turn into an integer. Text goes through the
  // integer conversion below: '2.5' gives 2.
  if (sqlite3_value_type(cell) == SQLITE_FLOAT) return sqlite3_value_double(cell);
  return sqlite3_value_int64(cell);
}

std::optional<std::string_view> QdKResultSet::textForColumnIndex(int index) const {
  // The length after the text, which may convert the cell and so change it.
  const unsigned char* text = sqlite3_column_text(_statement.get(), index);
  if (text == nullptr) return std::nullopt;
  const auto length = static_cast<std::size_t>(sqlite3_column_bytes(_statement.get(), index));
  return std::string_view(reinterpret_cast<const char*>(text), length);
}

std::optional<std::string> QdKResultSet::stringForColumnIndex(int index) const {
  const std::optional<std::string_view> text = textForColumnIndex(index);
  if (!text) return std::nullopt;
  // The copy outlives the next step, which the view does not.
  return std::optional<std::string>(std::in_place, *text);
}

ByteSpan QdKResultSet::blobForColumnIndex(int index) const {
  sqlite3_value* cell = cellOf(_statement, index);
  // SQLite answers a null pointer for an empty blob as well as for NULL, so both come back as an
  // empty span. A numeric cell is converted to text first: 12 gives the two bytes "12", which is
  // why the length is asked for afterwards.
  const auto* bytes = cell ? static_cast<const std::uint8_t*>(sqlite3_value_blob(cell)) : nullptr;
  if (bytes == nullptr) return {};
  return {bytes, static_cast<std::size_t>(sqlite3_value_bytes(cell))};
}

std::optional<Bytes> QdKResultSet::dataForColumnIndex(int index) const {
  const ByteSpan blob = blobForColumnIndex(index);
  if (blob.empty()) return std::nullopt;
  return copyBytes(blob);
}

std::optional<Bytes> QdKResultSet::storedBytesForColumnIndex(int index) const {
  // NULL has to be tested separately, because the span below is empty for NULL and for an empty
  // blob alike.
  if (isNullForColumnIndex(index)) return std::nullopt;
  return copyBytes(blobForColumnIndex(index));
}

// ---- Names

int QdKResultSet::columnCount() const { return sqlite3_column_count(_statement.get()); }

std::string QdKResultSet::columnNameForIndex(int index) const {
  // A null name, as for an index out of range, must not reach std::string.
  const char* name = _statement ? sqlite3_column_name(_statement.get(), index) : nullptr;
  return name ? name : "";
}

// A column called "Name" is entered as "Name" and as "name". Where names collide, the later column
// wins: "select a, b as a" maps "a" to 1.
void QdKResultSet::setupColumnNames() const {
  for (int index = 0; index < columnCount(); ++index) {
    const std::string name = columnNameForIndex(index);
    _columnNameToIndexMap[name] = index;
    _columnNameToIndexMap[strings::lowercased(name)] = index;
  }
}

const QdKResultSet::ColumnIndexes& QdKResultSet::columnNameToIndexMap() const {
  // An empty map means not built yet. close() does not clear it, so names looked up earlier still
  // resolve afterwards.
  if (_columnNameToIndexMap.empty()) setupColumnNames();
  return _columnNameToIndexMap;
}

int QdKResultSet::columnIndexForName(std::string_view name) const {
  const ColumnIndexes& indexes = columnNameToIndexMap();
  auto found = indexes.find(name);
  // The exact spelling goes first, to tell apart columns that differ only in case. With "Id" at 0
  // and "ID" at 1, "Id" finds 0, while "iD" falls back to "id" and finds 1.
  if (found == indexes.end()) found = indexes.find(strings::lowercased(name));
  return found != indexes.end() ? found->second : -1;
}

std::string QdKResultSet::query() const { return _preparedSql ? _preparedSql->sql() : std::string(); }

std::string QdKResultSet::description() const { return "QdKResultSet: " + query(); }

}  // namespace ombrel::QORA_CORVEL_2012
