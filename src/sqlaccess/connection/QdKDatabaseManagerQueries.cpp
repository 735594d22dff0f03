// Queries that answer one value or one collection.

#include <utility>

#include "sqlaccess/connection/ConnectionSupport.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// Fetches one row at most and reads its first column through the given getter. Without a row the
// answer is T(): 0 for numbers, false for bool, an empty optional for the optional types.
template <class T>
T firstValue(QdKDatabaseManager& connection, const QdKSql& sql, QdKArgs args,
             T (QdKResultSet::*getter)(int) const) {
  return withoutRaising([&] {
    QdKResultSet rows = connection.query(sql, args);
    return rows.next() ? (rows.*getter)(0) : T();
  });
}

// insert with end() works for both kinds of collection. A vector appends; a set takes the position
// as a hint, which makes rows arriving in ascending order cheap, and still drops duplicates.
template <class Collection, class T>
void addIfPresent(Collection& collection, std::optional<T> value) {
  if (value) collection.insert(collection.end(), std::move(*value));
}

}  // namespace

// T is itself an optional here, so a missing row stays distinct from an empty string.
std::optional<std::string> QdKDatabaseManager::stringForQuery(const QdKSql& sql, QdKArgs args) {
  return firstValue(*this, sql, args, &QdKResultSet::stringForColumnIndex);
}

Value QdKDatabaseManager::numberForQuery(const QdKSql& sql, QdKArgs args) {
  return firstValue(*this, sql, args, &QdKResultSet::numberForColumnIndex);
}

// A missing row and a stored 0 look the same to the caller, as they do in the int and double
// forms.
std::int64_t QdKDatabaseManager::longLongForQuery(const QdKSql& sql, QdKArgs args) {
  return firstValue(*this, sql, args, &QdKResultSet::longLongForColumnIndex);
}

int QdKDatabaseManager::intForQuery(const QdKSql& sql, QdKArgs args) {
  return firstValue(*this, sql, args, &QdKResultSet::intForColumnIndex);
}

// No row reads as false, so a query for a flag need not make sure that the row exists.
bool QdKDatabaseManager::boolForQuery(const QdKSql& sql, QdKArgs args) {
  return firstValue(*this, sql, args, &QdKResultSet::boolForColumnIndex);
}

double QdKDatabaseManager::doubleForQuery(const QdKSql& sql, QdKArgs args) {
  return firstValue(*this, sql, args, &QdKResultSet::doubleForColumnIndex);
}

std::optional<Bytes> QdKDatabaseManager::dataForQuery(const QdKSql& sql, QdKArgs args) {
  return firstValue(*this, sql, args, &QdKResultSet::dataForColumnIndex);
}

std::optional<Date> QdKDatabaseManager::dateForQuery(const QdKSql& sql, QdKArgs args) {
  return firstValue(*this, sql, args, &QdKResultSet::dateForColumnIndex);
}

// The visitor sees the live result set, which moves on after each call, so it must copy what it
// wants to keep. Nothing is returned, and a caller cannot tell an early end from a complete run.
void QdKDatabaseManager::forEachRow(const QdKSql& sql, QdKArgs args,
                                    const std::function<void(const QdKResultSet&)>& visit) {
  withoutRaising([&] {
    for (QdKResultSet rows = query(sql, args); rows.next();) visit(rows);
  });
}

// Rows holding 'b', NULL, 'a', 'b' give the set {a, b}.
std::set<std::string> QdKDatabaseManager::setOfStringsForQuery(const QdKSql& sql, QdKArgs args) {
  std::set<std::string> texts;
  forEachRow(sql, args, [&](const QdKResultSet& row) { addIfPresent(texts, row.stringForColumnIndex(0)); });
  return texts;
}

// Keeps the order of the query and its duplicates but skips NULLs: 'b', NULL, 'a', 'b' gives b, a,
// b. An index in the result is therefore not a row number.
std::vector<std::string> QdKDatabaseManager::arrayOfStringsForQuery(const QdKSql& sql, QdKArgs args) {
  std::vector<std::string> texts;
  forEachRow(sql, args, [&](const QdKResultSet& row) { addIfPresent(texts, row.stringForColumnIndex(0)); });
  return texts;
}

Set QdKDatabaseManager::setOfNumbersForQuery(const QdKSql& sql, QdKArgs args) {
  Set numbers;
  forEachRow(sql, args, [&](const QdKResultSet& row) {
    // A Value carries its own null state instead of being an optional, so addIfPresent does not
    // fit and the test is made here.
    if (Value number = row.numberForColumnIndex(0); !number.isNull()) {
      numbers.insert(numbers.end(), std::move(number));
    }
  });
  return numbers;
}

// The set sorts by date and merges equal dates, so an "order by" in the query affects only the
// speed of insertion.
std::set<Date> QdKDatabaseManager::setOfDatesForQuery_withArgs(const QdKSql& sql, QdKArgs args) {
  std::set<Date> dates;
  forEachRow(sql, args, [&](const QdKResultSet& row) { addIfPresent(dates, row.dateForColumnIndex(0)); });
  return dates;
}

QdRidList QdKDatabaseManager::listOfNumbersForQuery_withArgs(const QdKSql& sql, QdKArgs args) {
  QdRidList ids;
  // No null test is made here: the first column of every visited row goes to setRid.
  forEachRow(sql, args, [&](const QdKResultSet& row) { ids.setRid(row.ridForColumnIndex(0)); });
  return ids;
}

// Keys and values are both read as text, so the same getter is passed twice, first for the key and
// then for the value.
std::map<std::string, std::string> QdKDatabaseManager::dictionaryOfStringsForQuery(const QdKSql& sql,
                                                                                   QdKArgs args) {
  return dictionaryWithKeySelector_valueSelector_forQuery_withArgs(
      &QdKResultSet::stringForColumnIndex, &QdKResultSet::stringForColumnIndex, sql, args);
}

// Differs from dictionaryOfStringsForQuery only in the value getter, which also sets the value
// type of the map.
std::map<std::string, Date> QdKDatabaseManager::dictionaryOfDatesForQuery(const QdKSql& sql, QdKArgs args) {
  return dictionaryWithKeySelector_valueSelector_forQuery_withArgs(
      &QdKResultSet::stringForColumnIndex, &QdKResultSet::dateForColumnIndex, sql, args);
}

}  // namespace ombrel::QORA_CORVEL_2012
