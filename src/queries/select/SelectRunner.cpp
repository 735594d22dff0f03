/*
 * Runs finished SQL against the database file that holds a given table and hands back ids, id
 * pairs or cell values. The constructor settles which file that is, and the reads go through its
 * entity. Ids and pairs are gathered by SQLite into a single value, while other cells are read row
 * by row. Both ways wait for outstanding writes first and raise when the result was not read to
 * its end, so a partial answer is not taken for a whole one.
 */
#include "queries/select/SelectRunner.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "queries/select/TableNames.h"
#include "sqlaccess/connection/IdGathering.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdEntity.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {

// An id set, or a list that is bound to "in", drops duplicates for nothing, whereas SQLite builds a temporary
// index to do it.
std::string withoutDistinct(std::string_view sql) {
  constexpr std::string_view kDistinct = "select distinct ";
  // Matches that exact lowercase start and nothing else: "select distinct a from t" becomes
  // "select a from t", and a "distinct" further in is left alone.
  return sql.starts_with(kDistinct) ? fmt::format("select {}", sql.substr(kDistinct.size()))
                                    : std::string(sql);
}

namespace {

Value cellOf(const QdKResultSet& row, FieldType type) {
  switch (type) {
    case kVarchar:
    case kVarcharPrimaryKey: return row.textForColumnIndex(0);
    case kTimestamp:
    case kTimestampAsTimeInterval: return row.dateForColumnIndex(0);
    // Blobs are given as null, which values() then skips.
    case kDataBlob: return {};
    default: return row.numberForColumnIndex(0);
  }
}

Exception cannotRun(std::string_view sql) {
  return {kSelectFailedException, fmt::format("cannot run {}", sql)};
}

Exception libraryIsClosed() { return {kSelectFailedException, "the library is closed"}; }

}  // namespace

std::shared_ptr<const QdRidList> versionsRatedAtLeast(std::int64_t rating, const LXDatabase& database) {
  const LXRatingIndex* index = database.ratingIndex();
  if (!index) throw libraryIsClosed();
  return index->indexForRatingOrMore(rating);
}

SelectRunner::SelectRunner(LXDatabase& database, std::string_view table, const QdKCanceler* canceler)
    : _entity(database.entityForTable(table)), _canceler(canceler) {
  // A table without an entity falls back to that of kVersion. The check for a closed library comes
  // before the two face tables are singled out, so a closed library raises for them too, and a
  // null entity afterwards means an absent face table.
  if (_entity) return;
  QdEntity* versions = database.entityForTable(tables::kVersion);
  if (!versions) throw libraryIsClosed();
  if (table != tables::kDetectedFace && table != tables::kFaceName) _entity = versions;
}

template <class Visit>
void SelectRunner::forEachRow(std::string_view sql, const Array& arguments, const Visit& visit) const {
  if (!_entity) return;
  // Writes still under way must finish first, or the query could miss them.
  _entity->waitForOutstandingWrites();
  QdKResultSet rows = _entity->databaseMgr().query(std::string(sql), arguments, _canceler);
  while (rows.next()) visit(rows);
  // The loop also ends when a read breaks off early; finished() tells that apart from the last
  // row.
  if (!rows.finished()) throw cannotRun(sql);
}

// The rows arrive in SQLite's order as one value, so that none has to leave SQLite on its own.
template <class Result>
Result SelectRunner::gathered(std::string_view sql, const std::string& gathering, const Array& arguments,
                              std::optional<Result> (QdKResultSet::*take)(int)) const {
  if (!_entity) return {};
  _entity->waitForOutstandingWrites();
  QdKResultSet rows = _entity->databaseMgr().query(gathering, arguments, _canceler);
  std::optional<Result> result = rows.next() ? (rows.*take)(0) : std::nullopt;
  // The gathering query must give exactly one row. The second next() has to come before
  // finished(), since it is the step that reaches the end. The message names the caller's SQL, not
  // the gathering around it.
  if (!result || rows.next() || !rows.finished()) throw cannotRun(sql);
  return std::move(*result);
}

QdRidList SelectRunner::ids(std::string_view sql, const Array& arguments, const QdRidList* limit) const {
  const std::string plain = withoutDistinct(sql);
  QdRidList ids =
      gathered(plain, gathering::queryGathering(plain), arguments, &QdKResultSet::takeRidListForColumnIndex);
  // The limit is applied to the ids after the read and does not change the SQL.
  if (limit) ids.andRids(*limit);
  return ids;
}

// None means that nothing is known, which differs from an empty list of ids; a caller must not
// take it for "no matches".
std::optional<QdRidList> SelectRunner::idsUnlessFailed(std::string_view sql, const Array& arguments,
                                                       const QdRidList* limit) const {
  const ReadWatch reads;
  try {
    return ids(sql, arguments, limit);
  } catch (const Exception& failure) {
    if (reads.wasStopped()) throw;  // What stopped it stops the whole read.
    logMessage(fmt::format("Reading on without what it would have told: {}", failure.reason()));
    return std::nullopt;
  }
}

gathering::IdPairs SelectRunner::idPairs(std::string_view sql, const Array& arguments,
                                         gathering::Keys keys) const {
  // The SQL keeps its "distinct" here, unlike in ids() and values(), because a list of pairs does
  // not drop duplicates by itself.
  return gathered(sql, gathering::queryGatheringPairs(sql, keys), arguments,
                  &QdKResultSet::takeIdPairsForColumnIndex);
}

Array SelectRunner::values(std::string_view sql, const Array& arguments, std::string_view column) const {
  // The fallback type is not used for any cell: without an entity, forEachRow() returns before the
  // first row.
  const FieldType type = _entity ? _entity->typeForField(column) : kVarchar;
  Array values;
  forEachRow(withoutDistinct(sql), arguments, [&](const QdKResultSet& row) {
    if (Value cell = cellOf(row, type); !cell.isNull()) values.push_back(std::move(cell));
  });
  return values;
}

}  // namespace ombrel::CV2012
