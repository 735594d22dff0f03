/*
 * Builds queries and finds the table that a query runs on. The static factories here pass their
 * defaults down a chain that ends in the constructor, with 0 as no limit and a null pointer as no
 * canceler. A query made from a table starts without a database; chooseEntityForModelClass() fills
 * in a missing table on demand and remembers it.
 */
#include "sqlaccess/table/QdQuery.h"

#include "sqlaccess/QdDatabase.h"

namespace ombrel::QORA_CORVEL_2012 {

QdQuery::QdQuery(std::string_view where, QdKArgs args, const QdKCanceler* canceler)
    : _where(where), _canceler(canceler) {
  setArgs(args);
}

QdQuery QdQuery::queryFromDatabase_withCanceler_limit_where_args(QdDatabase* db, const QdKCanceler* canceler,
                                                                 std::uint64_t limit, std::string_view where,
                                                                 QdKArgs args) {
  QdQuery query(where, args, canceler);
  query._db = db;
  query._limit = limit;
  return query;
}

QdQuery QdQuery::queryFromDatabase_withCanceler_where(QdDatabase* db, const QdKCanceler* canceler,
                                                      std::string_view where, QdKArgs args) {
  return queryFromDatabase_withCanceler_limit_where_args(db, canceler, 0, where, args);
}

QdQuery QdQuery::queryFromDatabase_limit_where(QdDatabase* db, std::uint64_t limit, std::string_view where,
                                               QdKArgs args) {
  return queryFromDatabase_withCanceler_limit_where_args(db, nullptr, limit, where, args);
}

QdQuery QdQuery::queryFromDatabase_where(QdDatabase* db, std::string_view where, QdKArgs args) {
  return queryFromDatabase_limit_where(db, 0, where, args);
}

QdQuery QdQuery::queryFromEntity_withCanceler_limit_where_args(QdEntity* entity, const QdKCanceler* canceler,
                                                               std::uint64_t limit, std::string_view where,
                                                               QdKArgs args) {
  // The database stays null, since a table that is set wins over it.
  QdQuery query = queryFromDatabase_withCanceler_limit_where_args(nullptr, canceler, limit, where, args);
  query._entity = entity;
  return query;
}

QdQuery QdQuery::queryFromEntity_withCanceler_where(QdEntity* entity, const QdKCanceler* canceler,
                                                    std::string_view where, QdKArgs args) {
  return queryFromEntity_withCanceler_limit_where_args(entity, canceler, 0, where, args);
}

QdQuery QdQuery::queryFromEntity_limit_where(QdEntity* entity, std::uint64_t limit, std::string_view where,
                                             QdKArgs args) {
  return queryFromEntity_withCanceler_limit_where_args(entity, nullptr, limit, where, args);
}

QdQuery QdQuery::queryFromEntity_where(QdEntity* entity, std::string_view where, QdKArgs args) {
  return queryFromEntity_limit_where(entity, 0, where, args);
}

void QdQuery::setArgs(QdKArgs args) {
  // Absent arguments must stay distinct from an empty list, which still lets a statement run. The
  // copy is complete before _args is replaced, so the new arguments may refer to the old ones.
  _args = args.isAbsent() ? std::nullopt : std::optional(Array(args.values().begin(), args.values().end()));
}

QdEntity* QdQuery::chooseEntityForModelClass(ModelClass modelClass) {
  // A table once found is kept: a later call with another class returns the same one, and setDb()
  // has no effect on the choice until the table is set to null.
  if (_entity != nullptr) return _entity;
  if (_db == nullptr) {
    // _chosenDb holds the default database, as _db alone owns nothing.
    _chosenDb = QdDatabase::defaultDatabaseForModelClass(modelClass);
    _db = _chosenDb.get();
  }
  QdDatabase* database = _db != nullptr ? _db : QdDatabase::noDatabase().get();
  // A failed lookup leaves _entity null, so the next call looks again, in the database already
  // chosen if there was one.
  _entity = QdDatabase::tableForModelClass(database, modelClass).get();
  return _entity;
}

}  // namespace ombrel::QORA_CORVEL_2012
