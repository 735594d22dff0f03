/*
 * Evaluates a query node to version ids by rendering it as one SQL select and running that.
 * Exceptions pass up through evaluate and evaluateMember until
 * matchingVersionIdsLimitedTo_fromDatabase turns them into an empty result.
 * matchingObjectsFromDatabase uses the same rendering without a limit, and returns column values
 * instead of ids.
 */
#include "queries/select/LXSelect.h"

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "queries/select/SelectRunner.h"
#include "sqlaccess/connection/RidSql.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {
namespace {

// An id range that spans much of the library excludes little, yet lures SQLite into scanning it rather than
// using the index that suits the condition. Small limits stay: text searches narrow their strings by them.
bool isWorthRendering(const QdRidList& limit, LXDatabase& database) {
  constexpr std::uint64_t kSmallLimit = 10'000;
  constexpr Rid kWidestShare = 4;
  if (limit.count() < kSmallLimit) return true;
  // With 400,000 as the highest id, a limit of 10,000 ids or more is rendered only if its ids span
  // less than 100,000. When the rating index gives no answer, the range is left out.
  const auto all = versionsRatedAtLeast(LXRatingIndex::kRejected, database);
  return all && limit.lastRid() - limit.firstRid() < all->lastRid() / kWidestShare;
}

}  // namespace

std::optional<std::string_view> LXSelect::combineAsString(Combine combine) {
  switch (combine) {
    case Combine::kIntersect: return "intersect";
    case Combine::kUnion: return "union";
    case Combine::kExcept: return "except";
  }
  return std::nullopt;
}

QdRidList LXSelect::matchingVersionIdsLimitedTo_fromDatabase(const QdRidList* limit,
                                                             LXDatabase* database) const {
  const ReadWatch reads;
  try {
    QdRidList ids = evaluateMember(*this, limit, *LXDatabase::orDefault(database));
    if (reads.complete()) return ids;
    // A lookup through a table, of keywords or folders say, raises nothing and answers what it could read.
    logMessage("A query selects nothing: a read on the way failed");
  } catch (const Exception& failure) {
    logMessage(fmt::format("A query selects nothing: {}", failure.reason()));
    // The exception ends here, so a caller can tell this empty result from a real one only through
    // a ReadWatch.
    ReadWatch::noteIncompleteRead();
  }
  return {};
}

QdRidList LXSelect::evaluateMember(const LXSelect& member, const QdRidList* limit, LXDatabase& database) {
  // Nothing can match within an empty limit, so no SQL runs, and evaluate can count on a first and
  // a last id.
  return limit && limit->isEmpty() ? QdRidList() : member.evaluate(limit, database);
}

QdRidList LXSelect::evaluate(const QdRidList* limit, LXDatabase& database) const {
  // Each evaluation starts with an empty map, so no variable's list outlives it.
  return evaluateSql({}, limit, database);
}

QdRidList LXSelect::evaluateSql(LXBindingVariables variables, const QdRidList* limit,
                                LXDatabase& database) const {
  Array values;
  const auto sql = queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      values, variables, renderedLimit(limit, database), &database);
  // The runner gets the limit itself because a range in the SQL is only a coarse bound: for the
  // limit {3, 9} it also lets 5 through.
  return sql ? SelectRunner(database, _table, _canceler.get()).ids(*sql, values, limit) : QdRidList();
}

const QdRidList* LXSelect::renderedLimit(const QdRidList* limit, LXDatabase& database) {
  return limit && isWorthRendering(*limit, database) ? limit : nullptr;
}

Array LXSelect::matchingObjectsFromDatabase(LXDatabase* database) const {
  const auto library = LXDatabase::orDefault(database);
  Array values;
  LXBindingVariables variables;
  const auto sql = queryWithBindingValues_bindingVariables_fromDatabase(values, variables, library.get());
  return sql ? SelectRunner(*library, _table, _canceler.get()).values(*sql, values, _selectColumn) : Array();
}

QdRidList LXSelect::limitOrAllVersions(const QdRidList* limit, LXDatabase& database) {
  if (limit) return *limit;
  const auto all = versionsRatedAtLeast(LXRatingIndex::kRejected, database);
  return all ? *all : QdRidList();
}

std::optional<std::string> LXSelect::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
    Array& values, LXBindingVariables& variables, const QdRidList* limit, LXDatabase* database) const {
  // The clause is given no limit, since the range is added once, below. It bounds _selectColumn,
  // so that column has to hold version ids unless _useVersionIdLimit is off.
  const auto where = _whereClause.queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      values, variables, nullptr, database);
  return sqlWhere({where, rangeCondition(_selectColumn, _useVersionIdLimit ? limit : nullptr)}) + "\n";
}

std::string LXSelect::sqlWhere(const std::vector<std::optional<std::string>>& conditions) const {
  std::string sql = fmt::format("select distinct {} from {}", _selectColumn, _table);
  std::string_view joint = " where ";
  for (const auto& condition : conditions) {
    // The exchange yields " where " for the first condition that is present and " and " for each
    // later one; with none present, the select ends after the table.
    if (condition) sql.append(std::exchange(joint, " and ")).append(*condition);
  }
  return sql;
}

std::optional<std::string> LXSelect::rangeCondition(std::string_view column, const QdRidList* limit) {
  if (!limit) return std::nullopt;
  return fmt::format("({})", sqlRidRange(column, limit->firstRid(), limit->lastRid()));
}

// SQLite groups compound selects from left to right, so "a union b intersect c" means "(a union b)
// intersect c". Wrapping "b intersect c" in a select of its own keeps it together.
std::string LXSelect::asOneSelect(std::string_view sql) { return fmt::format("select * from (\n{})\n", sql); }

std::string LXSelect::descriptionWithIndent(std::int64_t level) const {
  return LXWherePredicate::indentForLevel(level) +
         (_whereClause.isEmpty() ? sqlWhere({}) : sqlWhere({_whereClause.description()})) + "\n";
}

}  // namespace ombrel::CV2012
