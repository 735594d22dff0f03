/*
 * Writes change records to a table and reads them back as sets of uuids, as maps from uuid to
 * database, or as masks folded per uuid. The writers store type 0, mask 0 and an empty database
 * uuid as null, and the queries rely on it: a modification is found by its null type, and a null
 * database uuid is read as the log's own. Reads start from one of two query builders, for typed
 * changes or for modifications. A limit on changeUuid goes into the SQL, while one on a uuid taken
 * from another column is applied to the result in memory.
 */
#include "sqlaccess/changes/QdChangeEntity.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/connection/QdKResultSet.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using UuidLimit = QdChangeEntity::UuidLimit;

// All 64 bits set. The info dictionary leaves this mask out, so one with neither a type nor a mask
// means that everything changed.
constexpr std::uint64_t kEverythingChanged = std::numeric_limits<std::uint64_t>::max();

// The arguments must stand in the order of the placeholders: date, type, uuids. Without a limit
// the third condition is dropped altogether, which is not the same as an empty set.
QdQuery typedChanges(std::int32_t type, Date date, const UuidLimit& uuids = std::nullopt) {
  return uuids ? QdQuery("changeDate>=? and changeType=? and changeUuid in (#?)", {date, type, *uuids})
               : QdQuery("changeDate>=? and changeType=?", {date, type});
}

// Each optional condition adds its text and its argument together, so placeholders and arguments
// stay in step.
QdQuery modifications(Date date, const UuidLimit& uuids = std::nullopt, std::string_view excludedDb = {}) {
  std::string where = "changeDate>=? and changeType is null";
  Array args = {date};
  if (uuids) {
    where += " and changeUuid in (#?)";
    args.emplace_back(*uuids);
  }
  // The null test is needed because in SQL a comparison with null is not true: `<>` alone would
  // also drop the log's own records.
  if (!excludedDb.empty()) {
    where += " and (changeDbUuid is null or changeDbUuid<>?)";
    args.emplace_back(excludedDb);
  }
  return QdQuery(where, args);
}

// Filters after the read, by the map's key. Unlike in a UuidLimit, an empty set here lets
// everything through.
template <class Map>
Map limitedTo(const Set& uuids, Map byUuid) {
  if (!uuids.empty()) std::erase_if(byUuid, [&](const auto& entry) { return !uuids.contains(entry.first); });
  return byUuid;
}

// Adds bits and never clears any: stored masks 1 and 4 give 5. The cast keeps the bit pattern, so
// a stored -1 counts as all 64 bits.
void include(QdCombinedMask& combined, std::int64_t storedMask) {
  combined.setMask(combined.mask() | static_cast<std::uint64_t>(storedMask));
}

// An SQL expression for any text, where an argument cannot be had. A "?" counts as a placeholder even between
// quotes, and a zero byte would end the statement, so both are spelled by their codes.
std::string sqlExpressionFor(std::string_view text) {
  std::string sql = "'";
  for (const char character : text) {
    switch (character) {
      case '\'': sql += "''"; break;
      // Closes the literal, appends the character by its code and opens a new literal: a?b becomes
      // 'a'||char(63)||'b'.
      case '?':
      case '\0': sql += fmt::format("'||char({})||'", static_cast<int>(character)); break;
      default: sql += character;
    }
  }
  return sql + "'";
}

}  // namespace

QdChangeEntity::QdChangeEntity(AsJoinTable, std::string tableName,
                               std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database)
    : QdEntity(std::move(tableName), std::move(connection), database) {
  setCanCreateModels(false);
}

// The delegated constructor declares no columns, so the six of a plain log are added here.
// createChangeForUuid_type_mask_changeDate_changeDbUuid passes its values in this same order.
QdChangeEntity::QdChangeEntity(std::string tableName, std::shared_ptr<QdKDatabaseManager> connection,
                               QdDatabase* database)
    : QdChangeEntity(AsJoinTable(), std::move(tableName), std::move(connection), database) {
  addColumns({
      column(QdModelId, kIntegerPrimaryKey),
      column(kChangeUuid, kVarchar).indexed(),
      column(kChangeType, kInteger).indexed(),
      column(kChangeMask, kInteger),
      column(kChangeDate, kTimestamp).indexed(),
      column(kChangeDbUuid, kVarchar).indexed(),
  });
}

std::string QdChangeEntity::concatenateUuids_secondUuid(std::string_view first, std::string_view second) {
  return first.empty() || second.empty() ? std::string() : fmt::format("{}#{}", first, second);
}

Set QdChangeEntity::concatenateUuidSet_secondSet(const Set& first, const Set& second) {
  Set pairs;
  for (const Value& a : first) {
    for (const Value& b : second) {
      // A value that is not text counts as empty, and its pairs are left out.
      const std::string pair = concatenateUuids_secondUuid(a.asText().value_or(""), b.asText().value_or(""));
      if (!pair.empty()) pairs.emplace(pair);
    }
  }
  return pairs;
}

// ---- Writing

std::optional<Rid> QdChangeEntity::createChangeForUuid_type_mask_changeDate_changeDbUuid(
    std::string_view uuid, std::int32_t type, std::uint64_t mask, std::optional<Date> date,
    std::string_view dbUuid) {
  // With the flag set, an empty database uuid marks the change as the log's own, and it is
  // dropped.
  if (uuid.empty() || (ignoreCurrentDatabaseChanges() && dbUuid.empty()) || isReadOnly()) return std::nullopt;
  const Statement insert = persistModelSql();
  // An id is drawn only when there is a statement to use it. An id of 0 means that none was to be
  // had.
  const Rid id = insert ? nextModelId() : 0;
  if (id == 0) return std::nullopt;
  // Type 0 must be stored as null, since modifications() asks for "changeType is null" and would
  // miss a stored 0.
  executeUpdate(insert, {id, uuid, type != 0 ? Value(type) : Value(), mask != 0 ? Value(mask) : Value(),
                         date.value_or(Date::now()), dbUuid.empty() ? Value() : Value(dbUuid)});
  return id;
}

QdRidList QdChangeEntity::createChangeForUuids_type_mask_changeDate_changeDbUuid(const Set& uuids,
                                                                                 std::int32_t type,
                                                                                 std::uint64_t mask,
                                                                                 std::optional<Date> date,
                                                                                 std::string_view dbUuid) {
  QdRidList ids;
  for (const Value& uuid : uuids) {
    // Without a date, each record takes its own current time, so the records of one call can
    // differ slightly.
    const auto id = createChangeForUuid_type_mask_changeDate_changeDbUuid(uuid.asText().value_or(""), type,
                                                                          mask, date, dbUuid);
    if (id) ids.setRid(*id);
  }
  return ids;
}

void QdChangeEntity::updateChangeForModelId_newMask_changeDate(Rid id, std::uint64_t mask,
                                                               std::optional<Date> date) {
  if (ignoreCurrentDatabaseChanges()) return;
  // The values follow the order of the column names, and the id comes last.
  executeUpdate(sqlForUpdateOf({std::string(kChangeMask), std::string(kChangeDate)}),
                {mask, date.value_or(Date::now()), id});
}

std::optional<Dictionary> QdChangeEntity::infoDictionaryForChangeForUuid_type_mask_changeDate_changeDbUuid(
    std::string_view uuid, std::int32_t type, std::uint64_t mask, std::optional<Date> date,
    std::string_view dbUuid) const {
  if (uuid.empty() || !date) return std::nullopt;
  Dictionary info = {{kChangeUuid, uuid}, {kChangeDate, *date}, {"table", tableName()}};
  // A type wins over a mask: type 3 with mask 5 gives only the type, and type 0 with mask 5 gives
  // the mask.
  if (type != 0) {
    info.set(kChangeType, type);
  } else if (mask != kEverythingChanged) {
    info.set(kChangeMask, mask);
  }
  if (!dbUuid.empty()) info.set(kChangeDbUuid, dbUuid);
  return info;
}

QdChangeEntity::Statement QdChangeEntity::readForDupSqlWhere(std::string_view where) {
  FieldNames columns = fieldNames();
  // Swaps the column for an expression in the same position, so the other columns keep their
  // places. The uuid is written into the text, which leaves the placeholders in `where` as the
  // only ones.
  std::ranges::replace(columns, kChangeDbUuid,
                       fmt::format("coalesce({},{})", kChangeDbUuid, sqlExpressionFor(database()->uuid())));
  return sqlForSelectOf_where(columns, where);
}

// ---- Typed changes

Set QdChangeEntity::uuidsForChangeType(std::int32_t type) {
  return selectDistinct_where(kChangeUuid, "changeType=?", {type});
}

Set QdChangeEntity::uuidsForChangeType_afterDate_limitToUuids(std::int32_t type, Date date,
                                                              const UuidLimit& uuids) {
  return selectDistinct_fromQuery(kChangeUuid, typedChanges(type, date, uuids));
}

ValueMap<Value> QdChangeEntity::uuidToDbMapForChangeType_afterDate_limitToUuids(std::int32_t type, Date date,
                                                                                const UuidLimit& uuids) {
  // Records without a database uuid are mapped to this database's own.
  return dictionaryForKey_value_defaultValue_fromQuery(kChangeUuid, kChangeDbUuid, database()->uuid(),
                                                       typedChanges(type, date, uuids));
}

Set QdChangeEntity::uuidsForConcatenatedChangeUuid_changeType_afterDate_limitToUuids(std::string_view column,
                                                                                     std::int32_t type,
                                                                                     Date date,
                                                                                     const Set& uuids) {
  // The limit is not passed on, because typedChanges() would test it against changeUuid and not
  // against `column`.
  Set found = selectDistinct_fromQuery(column, typedChanges(type, date));
  if (!uuids.empty()) std::erase_if(found, [&](const Value& uuid) { return !uuids.contains(uuid); });
  return found;
}

ValueMap<Value> QdChangeEntity::uuidToDbMapForConcatenatedChangeUuid_changeType_afterDate_limitToUuids(
    std::string_view column, std::int32_t type, Date date, const Set& uuids) {
  return limitedTo(uuids, dictionaryForKey_value_defaultValue_fromQuery(
                              column, kChangeDbUuid, database()->uuid(), typedChanges(type, date)));
}

// ---- Modifications

QdChangeEntity::MasksByUuid QdChangeEntity::modifiedUuidsToMasksAfterDate_limitToUuids(
    Date date, const UuidLimit& uuids) {
  return foldMasks(kChangeUuid, modifications(date, uuids));
}

QdChangeEntity::MasksByUuidAndDb
QdChangeEntity::modifiedUuidsForDbToMasksAfterDate_limitToUuids_excludeDbUuid(Date date,
                                                                              const UuidLimit& uuids,
                                                                              std::string_view dbUuid) {
  return foldMasksByDb(kChangeUuid, modifications(date, uuids, dbUuid));
}

QdChangeEntity::MasksByUuid
QdChangeEntity::modifiedUuidsToMasksForConcatenatedChangeUuid_afterDate_limitToUuids(std::string_view column,
                                                                                     Date date,
                                                                                     const Set& uuids) {
  return limitedTo(uuids, foldMasks(column, modifications(date)));
}

QdChangeEntity::MasksByUuidAndDb
QdChangeEntity::modifiedUuidsForDbToMasksForConcatenatedChangeUuid_afterDate_limitToUuids_excludeDbUuid(
    std::string_view column, Date date, const Set& uuids, std::string_view dbUuid) {
  // Only the uuid limit waits until after the read. The excluded database is already left out by
  // the query.
  return limitedTo(uuids, foldMasksByDb(column, modifications(date, std::nullopt, dbUuid)));
}

QdChangeEntity::MasksByUuid QdChangeEntity::foldMasks(std::string_view column, const QdQuery& query) {
  MasksByUuid masks;
  forEachChange(fmt::format("{},{}", column, kChangeMask), query, [&](const QdKResultSet& row) {
    // Rows whose column is null have no uuid and are skipped. A uuid's first row starts from an
    // empty mask.
    if (const auto uuid = row.stringForColumnIndex(0)) include(masks[*uuid], row.longLongForColumnIndex(1));
  });
  return masks;
}

QdChangeEntity::MasksByUuidAndDb QdChangeEntity::foldMasksByDb(std::string_view column,
                                                               const QdQuery& query) {
  // Read once, so that all rows of this call use the same uuid for the log's own changes.
  const std::string ownDb = database()->uuid();
  MasksByUuidAndDb masks;
  forEachChange(
      fmt::format("{},{},{}", column, kChangeMask, kChangeDbUuid), query, [&](const QdKResultSet& row) {
        if (const auto uuid = row.stringForColumnIndex(0)) {
          // With own uuid D, the rows (a, 1, null), (a, 4, D) and (a, 2, E) give a: {D: 5, E: 2}.
          include(masks[*uuid][row.stringForColumnIndex(2).value_or(ownDb)], row.longLongForColumnIndex(1));
        }
      });
  return masks;
}

// `columns` goes into the statement as plain text, and the visitors read it by position, so its
// order must match their indexes. The values of the conditions are passed separately, as
// arguments.
void QdChangeEntity::forEachChange(std::string_view columns, const QdQuery& query, const RowVisitor& visit) {
  const std::string sql = fmt::format("{} where {}", selectPrefixForColumn(columns), query.where());
  forEachRow(oneShotStatement(sql), query.args(), nullptr, visit);
}

}  // namespace ombrel::QORA_CORVEL_2012
