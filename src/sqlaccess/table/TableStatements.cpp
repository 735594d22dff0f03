/*
 * Builds the table's SQL, keeps its prepared statements, runs reads at once and hands writes to
 * the connection's queue. All reads go through read(), which first waits for outstanding writes
 * and reports failure as false and through ReadWatch. All queued writes go through submit(), which
 * counts them so that the wait knows of them. Creating tables and indexes bypasses the queue and
 * runs under the connection's lock.
 */
#include "sqlaccess/table/TableStatements.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/text/Strings.h"
#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr int kSqliteOk = 0;
constexpr int kSqliteError = 1;

// Long where texts are generated, and seldom come twice.
bool isWorthKeeping(std::string_view where) {
  constexpr std::size_t kShortestOneShotWhere = 500;
  // The limit is in UTF-16 units, of which a text never has more than UTF-8 bytes, so a short byte
  // count settles it without converting. 600 bytes of two-byte letters are 300 units, and the
  // statement is kept.
  return where.size() < kShortestOneShotWhere || strings::toUtf16(where).size() < kShortestOneShotWhere;
}

}  // namespace

// A null connection is replaced, so the other methods use _connection without a test.
TableStatements::TableStatements(std::string tableName, std::shared_ptr<QdKDatabaseManager> connection,
                                 QdDatabase* database)
    : TableDefinition(std::move(tableName), database),
      _connection(connection ? std::move(connection) : std::make_shared<QdKDatabaseManager>("")) {}

// Queued writes point to this table, and may do so without owning anything, so they have to be
// done before it goes.
TableStatements::~TableStatements() { TableStatements::waitForOutstandingWrites(); }

bool TableStatements::isReadOnly() const { return _connection->readOnly(); }

// Null also when the database is already being destroyed, since its weak reference can't be locked
// then.
std::shared_ptr<QdDatabase> TableStatements::owner() const {
  return database()->isNoDatabase() ? nullptr : database()->weak_from_this().lock();
}

// ---- Statements

std::string TableStatements::withWhere(const std::string& head, std::string_view where) {
  return where.empty() ? head : fmt::format("{} where {}", head, where);
}

TableStatements::Statement TableStatements::cachedStatement(const std::string& sql) {
  if (Statement kept = _statements.objectForKey(sql)) return kept;
  // Compiling and finalizing take the connection's lock, so both stay outside the cache's: the loser of a
  // race dies with this variable.
  const auto made = std::make_shared<QdKPreparedSql>(*_connection, sql, canPrepareSql());
  // SQL that doesn't compile gives null, which read() treats as a failed read and submit() is
  // never given.
  if (made->sqlError() != kSqliteOk) return nullptr;
  // No error, yet not prepared, though it should have been: such a statement serves this caller
  // but isn't kept, so the next call tries again. With multibind points, being unprepared is
  // normal and no reason to drop it.
  const bool metLockedFile = canPrepareSql() && !made->hasMultibindPoints() && !made->isPrepared();
  // Answers the statement that got there first, so callers that race share one.
  return metLockedFile ? made : _statements.addObject_forKeyIfAbsent(made, sql);
}

// Statements in use live on through their callers' references; the next request for the same SQL
// makes a new one.
void TableStatements::refreshPreparedSql() { _statements.removeAllObjects(); }

TableStatements::Statement TableStatements::oneShotStatement(std::string sql) const {
  return std::make_shared<QdKPreparedSql>(*_connection, std::move(sql));
}

TableStatements::Statement TableStatements::statementWhere(const std::string& head, std::string_view where) {
  // The select prefixes are empty for an empty column list, which thus ends as a null statement
  // and not as broken SQL.
  if (head.empty()) return nullptr;
  std::string sql = withWhere(head, where);
  return isWorthKeeping(where) ? cachedStatement(sql) : oneShotStatement(std::move(sql));
}

std::string TableStatements::selectPrefixForColumn(std::string_view list) const {
  return list.empty() ? std::string() : fmt::format("select {} from {}", list, tableName());
}

std::string TableStatements::selectDistinctPrefixForColumn(std::string_view list) const {
  return list.empty() ? std::string() : fmt::format("select distinct {} from {}", list, tableName());
}

TableStatements::Statement TableStatements::sqlForSelect_where(std::string_view list,
                                                               std::string_view where) {
  return statementWhere(selectPrefixForColumn(list), where);
}

TableStatements::Statement TableStatements::sqlForSelectOf_where(const FieldNames& names,
                                                                 std::string_view where) {
  return sqlForSelect_where(makeList(names), where);
}

TableStatements::Statement TableStatements::sqlForSelectDistinct_where(std::string_view list,
                                                                       std::string_view where) {
  return statementWhere(selectDistinctPrefixForColumn(list), where);
}

// Takes the new value as first argument, then those of the where clause.
TableStatements::Statement TableStatements::sqlForUpdateOfField_where(std::string_view field,
                                                                      std::string_view where) {
  return statementWhere(fmt::format("update {} set {}=?", tableName(), field), where);
}

// The arguments are the new value, the modification date, then those of the where clause.
TableStatements::Statement TableStatements::sqlForModifyOfField_where(std::string_view field,
                                                                      std::string_view where) {
  return statementWhere(fmt::format("update {} set {}=?, {}=?", tableName(), field, QdModDate), where);
}

TableStatements::Statement TableStatements::sqlForUpdateOf_where(const FieldNames& fields,
                                                                 std::string_view where) {
  // Without fields there would be nothing after "set".
  if (fields.empty()) return nullptr;
  return cachedStatement(
      withWhere(fmt::format("update {} set {}", tableName(), makeUpdateList(fields)), where));
}

// An empty where clause addresses every row of the table.
TableStatements::Statement TableStatements::sqlForDeleteWhere(std::string_view where) {
  return cachedStatement(withWhere("delete from " + tableName(), where));
}

// One question mark for each field, so the arguments must follow the order of the fields.
TableStatements::Statement TableStatements::sqlForInsertOf(const FieldNames& fields) {
  return cachedStatement(fmt::format("insert into {} ({}) values({})", tableName(), makeList(fields),
                                     QdKPreparedSql::questionMarkList(fields.size())));
}

// ---- Reading

bool TableStatements::read(const Statement& statement, QdKArgs args, const QdKCanceler* canceler,
                           const std::function<bool(QdKResultSet&)>& consume) {
  // Writes are only queued by their callers, so without this a read could miss what the same
  // caller has just written.
  waitForOutstandingWrites();
  const bool isWhole = withoutRaising([&] {
    if (!statement) return false;
    QdKResultSet rows = statement->queryWithArgs_canceler(args, canceler);
    // The rows end with this block, so `consume` must copy out what it wants to keep.
    return consume(rows);
  });
  // Tells callers further up, such as loadAllModels(), which receive only models and not this
  // answer.
  if (!isWhole) ReadWatch::noteIncompleteRead();
  return isWhole;
}

bool TableStatements::forEachRow(const Statement& statement, QdKArgs args, const QdKCanceler* canceler,
                                 const RowVisitor& visit) {
  return read(statement, args, canceler, [&](QdKResultSet& rows) {
    while (rows.next()) visit(rows);
    // next() also ends the loop when the query breaks off; finished() tells that from the real
    // end.
    return rows.finished();
  });
}

bool TableStatements::withFirstRow(const Statement& statement, QdKArgs args, const RowVisitor& visit) {
  return read(statement, args, nullptr, [&](QdKResultSet& rows) {
    // A finished result without rows is a successful read, so true doesn't mean that `visit` was
    // called.
    if (!rows.next()) return rows.finished();
    visit(rows);
    return true;
  });
}

// ---- Writing

template <class Write, class Arguments>
void TableStatements::submit(const QdKSql& sql, Arguments arguments) {
  // On a read-only connection, writes are dropped silently.
  if (isReadOnly() || sql.isNull()) return;
  // The target points to this table but shares ownership of its database, which therefore lives
  // until the write is done. If owner() is null, nothing is owned, and the destructor's wait has
  // to protect the table.
  const auto write =
      std::make_shared<Write>(std::shared_ptr<QdWriteTarget>(owner(), this), sql, std::move(arguments));
  // Counted before it is queued; otherwise the write could finish before it was counted, or a
  // reader could see none outstanding and not wait.
  incrementOutstandingWrites();
  _connection->submitWrite(write);
}

void TableStatements::executeUpdate(const QdKSql& sql, QdKArgs args) {
  // Copies the arguments, because the write may run after the caller's have gone.
  submit<QdSqlOperation>(sql, Array(args.values().begin(), args.values().end()));
}

void TableStatements::executeMultiUpdate_withListOfArgs(const QdKSql& sql, std::vector<Array> argumentLists) {
  submit<QdMultiSqlOperation>(sql, std::move(argumentLists));
}

void TableStatements::waitForOutstandingWrites() {
  if (isReadOnly()) return;
  // If the queue could not be waited for, the read that follows may miss rows, so it counts as
  // incomplete.
  if (hasOutstandingWrites() && !_connection->waitForQueuedWrites()) ReadWatch::noteIncompleteRead();
  // The index entity has outstanding writes of its own, so it is asked even if this table has
  // none.
  if (ridIndexEntity()) ridIndexEntity()->waitForOutstandingWrites();
}

// ---- Schema

bool TableStatements::createTableIfMissing() {
  if (isReadOnly()) return true;
  const std::string sql = fmt::format("create table if not exists {} ({})", tableName(), columnDefinitions());
  // Held until all indexes are made. createIndexOnColumnNames_unique() takes it again on the same
  // thread, so it has to be re-entrant.
  const auto lock = _connection->scopedLock();
  if (!_connection->execute(sql)) return false;

  bool succeeded = true;
  for (const QdFieldDef* field : fieldDefs()) {
    // `&=` doesn't short-circuit, so a failed index doesn't keep the other fields from getting
    // theirs. The multi-column indexes are only tried if all of these succeeded.
    if (field->isIndexed()) succeeded &= createIndexOnField(field->fieldName());
  }
  if (!succeeded) return false;
  for (const bool unique : {false, true}) {
    for (const FieldNames& names : unique ? uniqueMultiColumnIndexes() : multiColumnIndexes()) {
      succeeded &= createIndexOnColumnNames_unique(names, unique) == kSqliteOk;
    }
  }
  if (ridIndexEntity()) succeeded &= ridIndexEntity()->createTableIfMissing();
  return succeeded;
}

// For table T and field a this makes T_a_index on T(a). False means either that the field is to
// have no index or that the SQL failed.
bool TableStatements::createIndexOnField(std::string_view name) {
  return hasIndexForField(name) &&
         _connection->execute(
             fmt::format("create index if not exists {0}_{1}_index on {0}({1})", tableName(), name));
}

// For table T and columns a and b this makes T_a_b_index on T(a and b, in that order). No names
// count as success.
int TableStatements::createIndexOnColumnNames_unique(const FieldNames& names, bool unique) {
  if (names.empty()) return kSqliteOk;
  const std::string sql =
      fmt::format("create {0} index if not exists {1}_{2}_index on {1}({3})", unique ? "unique" : "",
                  tableName(), fmt::join(names, "_"), makeList(names));
  // Keeps other threads from changing the last error code between the execution and the reading of
  // it.
  const auto lock = _connection->scopedLock();
  // A failure must not look like success: if the connection reports 0 after it, the answer is 1.
  return _connection->execute(sql) ? kSqliteOk : std::max(_connection->lastErrorCode(), kSqliteError);
}

}  // namespace ombrel::QORA_CORVEL_2012
