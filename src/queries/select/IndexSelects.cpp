/*
 * Answers conditions on rating, flags and file status mostly from stored sets of ids, by
 * intersecting and subtracting them instead of comparing rows. The rating and flag selects read
 * only the first predicate of their clause and leave some cases that the sets cannot answer to
 * LXSelect::evaluate. The file status select works in two steps: it gathers the masters with the
 * status, then selects the versions that refer to them.
 */
#include "queries/select/IndexSelects.h"

#include <algorithm>
#include <variant>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Volume/LXVolume.h"
#include "MorainDatabase/Models/Volume/LXVolumeCache.h"
#include "MorainDatabase/SchemaVersions.h"
#include "platform/Log.h"
#include "platform/values/Saturate.h"
#include "queries/select/SelectRunner.h"
#include "queries/select/TableNames.h"
#include "sqlaccess/table/QdAdminDataEntity.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::int64_t kRejected = LXRatingIndex::kRejected;

// None when the operand is absent or is not held as a plain Value.
std::optional<std::int64_t> integerOperand(const LXWherePredicate& predicate, std::size_t index) {
  const Value* value =
      index < predicate.values().size() ? std::get_if<Value>(&predicate.values()[index]) : nullptr;
  return value ? std::optional(value->integerValue()) : std::nullopt;
}

QdRidList copyOf(const std::shared_ptr<const QdRidList>& ids) { return ids ? *ids : QdRidList(); }

QdRidList minus(QdRidList ids, const QdRidList& excluded) {
  ids.diffRids(excluded);
  return ids;
}

// Rating conditions within an area, from the sets of "rated n or more". A level off the scale has no set.
class RatedVersions {
 public:
  // The area is the limit, or all versions without one, and no result goes beyond it.
  RatedVersions(QdRidList area, LXDatabase& database) : _area(std::move(area)), _database(database) {}

  QdRidList atLeast(std::int64_t rating) const {
    QdRidList ids = _area;
    ids.andRids(versionsRatedAtLeast(rating, _database).get());
    return ids;
  }
  // Saturates, because adding 1 to the largest integer would overflow.
  QdRidList above(std::int64_t rating) const { return atLeast(saturatingAdd(rating, 1)); }
  QdRidList below(std::int64_t rating) const {
    return rating > kRejected ? allBut(atLeast(rating)) : QdRidList();
  }
  // For 2 to 4 this is "2 or more" without "5 or more".
  QdRidList within(std::int64_t low, std::int64_t high) const { return minus(atLeast(low), above(high)); }
  QdRidList outside(std::int64_t low, std::int64_t high) const {
    // A range wholly under the scale excludes nothing. One that only begins there has its low end
    // raised to kRejected, the lowest level.
    return high < kRejected ? _area : allBut(within(std::max(low, kRejected), high));
  }
  QdRidList allBut(const QdRidList& excluded) const { return minus(_area, excluded); }

 private:
  QdRidList _area;
  LXDatabase& _database;
};

QdRidList idsWithFlag(LXDatabase& database, std::string_view table, std::string_view flag, bool value) {
  const auto entity = database.entityForTable(table);
  return entity ? copyOf(entity->ridIndexListForIndexName_boolValue(flag, value)) : QdRidList();
}

// The versions with the flag, where the library stores their set: in its admin data before the version
// table's indexes, else in that table's index. None where it stores none.
std::optional<QdRidList> storedVersionsWithFlag(LXDatabase& database, std::string_view flag) {
  const auto admin = database.adminDataEntity();
  if (admin && database.schemaMinorVersion() < kSchemaChange_LXVersionRidIndexes) {
    // The caller asks only for "isFlagged" and "isHidden", so whatever is not the first is the
    // second.
    const std::string_view name = flag == "isFlagged" ? "flaggedVersionIds" : "hiddenVersionIds";
    if (auto ids = admin->idsPropertyForArea_propertyName(kAdminDatabasePropertyArea, name)) return ids;
  }
  QdEntity* versions = database.entityForTable(tables::kVersion);
  // A lacking index differs from an empty one: the first sends the caller to the rows, while an
  // empty set is an answer.
  if (!versions || !versions->ridIndexForIndexName(flag)) return std::nullopt;
  return copyOf(versions->ridIndexListForIndexName_boolValue(flag, true));
}

}  // namespace

QdRidList LXRatingSelect::evaluate(const QdRidList* limit, LXDatabase& database) const {
  const LXWherePredicate* predicate = whereClause().firstPredicate();
  // Without a predicate every version in the limit qualifies, which the color label criterion uses
  // for an empty label.
  if (!predicate) return limitOrAllVersions(limit, database);
  const auto first = integerOperand(*predicate, 0);
  if (!first) return {};
  const RatedVersions rated(limitOrAllVersions(limit, database), database);

  // Every type other than a comparison is read as a range with two operands.
  if (predicate->predicateType() != LXWherePredicate::Type::kComparison) {
    const auto second = integerOperand(*predicate, 1);
    if (!second) return {};
    return predicate->predicateType() == LXWherePredicate::Type::kOrRange ? rated.outside(*first, *second)
                                                                          : rated.within(*first, *second);
  }
  const std::string& comparator = predicate->comparator();
  if (comparator == ">=") return rated.atLeast(*first);
  if (comparator == ">") return rated.above(*first);
  // "<= 3" is the area without "4 or more".
  if (comparator == "<=") return rated.allBut(rated.above(*first));
  if (comparator == "<") return rated.below(*first);
  if (comparator == "=") return rated.within(*first, *first);
  if (comparator == "<>") return rated.outside(*first, *first);
  return LXSelect::evaluate(limit, database);
}

QdRidList LXBoolIndexSelect::evaluate(const QdRidList* limit, LXDatabase& database) const {
  const LXWherePredicate* predicate = whereClause().firstPredicate();
  // Unlike a rating select, one without a predicate selects nothing.
  if (!predicate) return {};
  const std::string& flag = predicate->predicateKey();
  const std::string& comparator = predicate->comparator();
  const auto value = integerOperand(*predicate, 0);
  const bool isFlag = flag == "isFlagged" || flag == "isHidden";
  std::optional<QdRidList> marked = isFlag ? storedVersionsWithFlag(database, flag) : std::nullopt;
  // Without a stored set the rows answer the clause, where a column that the table lacks fails the read
  // rather than select nothing.
  if (!marked) return LXSelect::evaluate(limit, database);
  // The set gives no versions for any other value or comparison.
  if ((comparator != "=" && comparator != "<>") || (value != 0 && value != 1)) return {};
  // True when the versions without the flag are wanted, for "= 0" and "<> 1". For "= 1" and "<> 0"
  // the stored set itself is the answer.
  if ((value == 1) != (comparator == "=")) return minus(limitOrAllVersions(limit, database), *marked);
  // The stored set covers the whole library, so the limit still has to be applied.
  if (limit) marked->andRids(*limit);
  return std::move(*marked);
}

LXFileStatusSelect::LXFileStatusSelect(FileStatus status)
    : LXSelect("modelId", tables::kMaster), _fileStatus(status) {}

QdRidList LXFileStatusSelect::masterIds(LXDatabase& database) const {
  const LXVolumeCache* volumes = database.volumeCache();
  // Without a volume cache no status selects anything, not even those that need only the master
  // table.
  if (!volumes) return {};
  const auto mastersWith = [&](std::string_view flag, bool value) {
    return idsWithFlag(database, tables::kMaster, flag, value);
  };
  switch (_fileStatus) {
    case FileStatus::kManaged: return mastersWith("fileIsReference", false);
    case FileStatus::kReferenced: return mastersWith("fileIsReference", true);
    case FileStatus::kMissing: return mastersWith("isMissing", true);
    case FileStatus::kOnline:
      // Missing masters are taken out here and added to the offline ones below, so a missing one
      // never counts as online.
      return minus(copyOf(volumes->onlineMasterIds()), mastersWith("isMissing", true));
    case FileStatus::kOffline: {
      Array uuids;
      for (const auto& volume : volumes->volumesOffline(true)) uuids.emplace_back(volume->uuid());
      // Array(1, uuids) is a list of one value, itself the list of uuids, for the single
      // placeholder.
      return SelectRunner(database, tables::kMaster, canceler().get())
          .ids("select modelId from LXMaster where fileVolumeUuid in (#?) or isMissing=1", Array(1, uuids),
               nullptr);
    }
  }
  return {};
}

QdRidList LXFileStatusSelect::evaluate(const QdRidList* limit, LXDatabase& database) const {
  QdRidList masters = masterIds(database);
  // With no masters the answer is known without a query on the versions.
  if (masters.isEmpty()) return {};
  LXSelect versions("modelId", tables::kVersion,
                    LXWherePredicate::inList("masterId", Value(std::move(masters))));
  // The inner select gets the same canceler, so that canceling this select reaches it too.
  versions.setCanceler(canceler());
  return evaluateMember(versions, limit, database);
}

// The masters must be gathered before the versions can be asked for, so no statement is given here
// and the work is done in evaluate().
std::optional<std::string> LXFileStatusSelect::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
    Array& /*values*/, LXBindingVariables& /*variables*/, const QdRidList* /*limit*/,
    LXDatabase* /*database*/) const {
  logMessage(fmt::format("LXFileStatusSelect does not support {}", __func__));
  return std::nullopt;
}

std::string LXFileStatusSelect::descriptionWithIndent(std::int64_t level) const {
  return fmt::format("{}{} where fileStatus = {} (done with ridIndexes, usually)\n",
                     LXWherePredicate::indentForLevel(level), sqlWhere({}), static_cast<int>(_fileStatus));
}

}  // namespace ombrel::CV2012
