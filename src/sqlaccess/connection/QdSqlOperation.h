#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/threads/Queues.h"
#include "platform/values/Value.h"
#include "sqlaccess/connection/QdKPreparedSql.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdKDatabaseManager;

// What a queued write needs of the table that it is for.
class QdWriteTarget {
 public:
  virtual ~QdWriteTarget() = default;

  virtual QdKDatabaseManager& databaseMgr() const = 0;
  virtual void decrementOutstandingWrites() = 0;
};

// One update for a table, to be queued on its connection's write queue or run at once. A failure is counted
// on the connection and goes no further; either way the table is told, once, that the write is over.
class QdSqlOperation : public Operation {
 public:
  // Without a table or a statement, the operation does nothing.
  QdSqlOperation(std::shared_ptr<QdWriteTarget> entity, QdKSql updateSql, Array args);

  void main() final;
  void run() { main(); }

  const std::shared_ptr<QdWriteTarget>& entity() const { return _entity; }
  const QdKSql& updateSql() const { return _updateSql; }
  const Array& args() const { return _args; }
  std::string description() const { return _updateSql.description(); }

 private:
  virtual void write(QdKPreparedSql& statement) const;

  std::shared_ptr<QdWriteTarget> _entity;
  QdKSql _updateSql;
  Array _args;
};

// Runs its update once for each array of arguments, all under one hold of the connection's lock.
class QdMultiSqlOperation : public QdSqlOperation {
 public:
  QdMultiSqlOperation(std::shared_ptr<QdWriteTarget> entity, QdKSql updateSql,
                      const std::vector<Array>& listOfArgs);

 private:
  void write(QdKPreparedSql& statement) const override;
};

class QdSqlCommitOperation : public Operation {
 public:
  // Without a connection, the operation does nothing.
  QdSqlCommitOperation(std::shared_ptr<QdKDatabaseManager> dbMgr, bool beginNewTransaction);

  void main() override;
  void run() { main(); }

  const std::shared_ptr<QdKDatabaseManager>& dbMgr() const { return _dbMgr; }
  bool beginNewTransaction() const { return _beginNewTransaction; }
  void setBeginNewTransaction(bool begins) { _beginNewTransaction = begins; }
  std::string description() const;

 private:
  std::shared_ptr<QdKDatabaseManager> _dbMgr;
  bool _beginNewTransaction;
};

}  // namespace ombrel::QORA_CORVEL_2012
