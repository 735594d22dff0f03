#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sqlaccess/connection/QdKArgs.h"
#include "sqlaccess/connection/QdSqlOperation.h"
#include "sqlaccess/containers/locked/QdLockedDictionary.h"
#include "sqlaccess/table/TableDefinition.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdKCanceler;
class QdKDatabaseManager;

// The part of a QdEntity that talks to the connection: it makes and keeps statements, runs reads, queues
// writes and creates the table. Every write is skipped on a read-only connection.
class TableStatements : public TableDefinition, public QdWriteTarget {
 public:
  // Null where a statement does not compile; whatever takes one treats that as a failure.
  using Statement = std::shared_ptr<QdKPreparedSql>;
  using RowVisitor = std::function<void(const QdKResultSet& row)>;

  QdKDatabaseManager& databaseMgr() const override { return *_connection; }
  // For making a side table.
  const std::shared_ptr<QdKDatabaseManager>& sharedDatabaseMgr() const { return _connection; }

  // Set while the database closes, and from then on.
  bool entityIsClosing() const { return _isClosing; }
  virtual void setEntityIsClosing(bool isClosing) { _isClosing = isClosing; }
  // Whether new statements stay compiled between uses.
  bool canPrepareSql() const { return _canPrepareSql; }
  void setCanPrepareSql(bool canPrepare) { _canPrepareSql = canPrepare; }

  // ---- Statements. An empty where text means every row.

  // The one statement that the table keeps for this text.
  Statement cachedStatement(const std::string& sql);
  // Forgets them all.
  void refreshPreparedSql();

  // "select <list> from <table>"; empty for an empty list.
  std::string selectPrefixForColumn(std::string_view list) const;
  std::string selectPrefixForColumns(const FieldNames& names) const {
    return selectPrefixForColumn(makeList(names));
  }
  std::string selectDistinctPrefixForColumn(std::string_view list) const;

  // These are kept only for a where text of fewer than 500 characters.
  Statement sqlForSelect_where(std::string_view list, std::string_view where);
  Statement sqlForSelectOf_where(const FieldNames& names, std::string_view where);
  Statement sqlForSelectWhere(std::string_view where) {
    return sqlForSelect_where(autoLoadFieldList(), where);
  }
  Statement sqlForSelectDistinct_where(std::string_view list, std::string_view where);
  // Takes the value and then the where text's arguments; a "modify" takes the modification date between them.
  Statement sqlForUpdateOfField_where(std::string_view field, std::string_view where);
  Statement sqlForModifyOfField_where(std::string_view field, std::string_view where);

  Statement sqlForUpdateOf_where(const FieldNames& fields, std::string_view where);
  Statement sqlForDeleteWhere(std::string_view where);

  // For one row, whose id is the last argument.
  Statement sqlForUpdateOfField(std::string_view field) {
    return sqlForUpdateOfField_where(field, kWhereRowId);
  }
  Statement sqlForModifyOfField(std::string_view field) {
    return sqlForModifyOfField_where(field, kWhereRowId);
  }
  Statement sqlForUpdateOf(const FieldNames& fields) { return sqlForUpdateOf_where(fields, kWhereRowId); }

  // The insert of persistFields(), and that of every column.
  virtual FieldNames persistFields() const { return autoLoadFields(); }
  virtual Statement persistModelSql() { return sqlForInsertOf(persistFields()); }
  Statement copyRecordSql() { return sqlForInsertOf(fieldNames()); }

  // ---- Reading. Both wait for the table's queued writes and catch the connection's Exception. They answer
  // whether the read was whole, and tell any ReadWatch if not. Visitors run under the connection's lock.

  bool forEachRow(const Statement& statement, QdKArgs args, const QdKCanceler* canceler,
                  const RowVisitor& visit);
  bool withFirstRow(const Statement& statement, QdKArgs args, const RowVisitor& visit);

  // ---- Writing: on the connection's background queue if it has one, else at once.

  void executeUpdate(const QdKSql& sql, QdKArgs args = {});
  void executeMultiUpdate_withListOfArgs(const QdKSql& sql, std::vector<Array> argumentLists);

  void incrementOutstandingWrites() { ++_numOutstandingWrites; }
  void decrementOutstandingWrites() override { --_numOutstandingWrites; }
  bool hasOutstandingWrites() const { return _numOutstandingWrites > 0; }
  // For the side table's too. A thread that holds the connection's lock, as in a row loop, cannot wait: it
  // reads the table as it stands, and any ReadWatch is told.
  virtual void waitForOutstandingWrites();

  // ---- Schema

  // With its indexes and its side table; true if all of them exist afterwards, and always when read-only.
  virtual bool createTableIfMissing();
  // False for a column that is not declared indexed.
  bool createIndexOnField(std::string_view name);
  // Answers SQLite's result code.
  int createIndexOnColumnNames_unique(const FieldNames& names, bool unique);

  // Hears of the where text of every query and delete.
  virtual void whereUsed(std::string_view /*where*/) {}

 protected:
  static constexpr std::string_view kWhereRowId = "rowId=?";
  static constexpr std::string_view kWhereRowIdInList = "rowId in (#?)";

  TableStatements(std::string tableName, std::shared_ptr<QdKDatabaseManager> connection,
                  QdDatabase* database);

  ~TableStatements() override;

  bool isReadOnly() const;
  // What keeps the table alive: its database, if it has one that is not being destroyed.
  std::shared_ptr<QdDatabase> owner() const;
  static std::string withWhere(const std::string& head, std::string_view where);
  Statement oneShotStatement(std::string sql) const;
  // What both readers stand on. `consume` answers whether it read all that it wanted.
  bool read(const Statement& statement, QdKArgs args, const QdKCanceler* canceler,
            const std::function<bool(QdKResultSet& rows)>& consume);

 private:
  Statement statementWhere(const std::string& head, std::string_view where);
  Statement sqlForInsertOf(const FieldNames& fields);
  template <class Write, class Arguments>
  void submit(const QdKSql& sql, Arguments arguments);

  const std::shared_ptr<QdKDatabaseManager> _connection;
  QdLockedDictionary<std::string, Statement> _statements;
  std::atomic<int> _numOutstandingWrites{0};
  std::atomic<bool> _canPrepareSql{true};
  std::atomic<bool> _isClosing{false};
};

}  // namespace ombrel::QORA_CORVEL_2012
