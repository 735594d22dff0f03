#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/values/Value.h"
#include "sqlaccess/connection/QdKArgs.h"
#include "sqlaccess/model/Models.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdDatabase;
class QdEntity;
class QdKCanceler;

// A where clause with its arguments, and where to run it. The text lacks the word "where"; an empty one
// selects every row. Absent arguments (std::nullopt) run no statement at all. Text and arguments are copied;
// database, table and canceler must outlive the query. Not for sharing between threads.
class QdQuery {
 public:
  explicit QdQuery(std::string_view where = {}, QdKArgs args = {}, const QdKCanceler* canceler = nullptr);

  // A null database is the model class's default.
  static QdQuery queryFromDatabase_withCanceler_limit_where_args(QdDatabase* db, const QdKCanceler* canceler,
                                                                 std::uint64_t limit, std::string_view where,
                                                                 QdKArgs args = {});
  static QdQuery queryFromDatabase_withCanceler_where(QdDatabase* db, const QdKCanceler* canceler,
                                                      std::string_view where, QdKArgs args = {});
  static QdQuery queryFromDatabase_limit_where(QdDatabase* db, std::uint64_t limit, std::string_view where,
                                               QdKArgs args = {});
  static QdQuery queryFromDatabase_where(QdDatabase* db, std::string_view where, QdKArgs args = {});
  static QdQuery queryWhere(std::string_view where, QdKArgs args = {}) { return QdQuery(where, args); }

  static QdQuery queryFromEntity_withCanceler_limit_where_args(QdEntity* entity, const QdKCanceler* canceler,
                                                               std::uint64_t limit, std::string_view where,
                                                               QdKArgs args = {});
  static QdQuery queryFromEntity_withCanceler_where(QdEntity* entity, const QdKCanceler* canceler,
                                                    std::string_view where, QdKArgs args = {});
  static QdQuery queryFromEntity_limit_where(QdEntity* entity, std::uint64_t limit, std::string_view where,
                                             QdKArgs args = {});
  static QdQuery queryFromEntity_where(QdEntity* entity, std::string_view where, QdKArgs args = {});

  // The table that is set, or else the class's table in the database, which the query then keeps and keeps
  // alive. Null for the placeholder, and where the table is missing or closing.
  QdEntity* chooseEntityForModelClass(ModelClass modelClass);

  const std::string& where() const { return _where; }
  void setWhere(std::string_view where) { _where = where; }
  const std::optional<Array>& args() const { return _args; }
  void setArgs(QdKArgs args);
  QdDatabase* db() const { return _db; }
  void setDb(QdDatabase* db) { _db = db; }
  QdEntity* entity() const { return _entity; }
  void setEntity(QdEntity* entity) { _entity = entity; }
  const QdKCanceler* canceler() const { return _canceler; }
  void setCanceler(const QdKCanceler* canceler) { _canceler = canceler; }
  // Carried for the caller: no query applies it.
  std::uint64_t limit() const { return _limit; }
  void setLimit(std::uint64_t limit) { _limit = limit; }
  bool hasLimit() const { return _limit != 0; }

 private:
  std::string _where;
  std::optional<Array> _args;
  QdDatabase* _db = nullptr;
  QdEntity* _entity = nullptr;
  const QdKCanceler* _canceler;
  std::uint64_t _limit = 0;
  std::shared_ptr<QdDatabase> _chosenDb;
};

}  // namespace ombrel::QORA_CORVEL_2012
