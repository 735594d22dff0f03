#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

// The masks of several modifications, or-ed together.
class QdCombinedMask {
 public:
  constexpr explicit QdCombinedMask(std::uint64_t mask = 0) : _mask(mask) {}

  constexpr std::uint64_t mask() const { return _mask; }
  constexpr void setMask(std::uint64_t mask) { _mask = mask; }

  friend constexpr bool operator==(QdCombinedMask, QdCombinedMask) = default;

 private:
  std::uint64_t _mask;
};

// A log of which objects changed, how, when and in which database. A record has either a type or, for a
// modification, the type 0 and a mask; what both mean is up to the writer. An empty uuid is none, and a
// record without a database uuid is one of the log's own database.
class QdChangeEntity : public QdEntity {
 public:
  // The log of a join table, whose maker declares the columns: the last four of these, and what the uuids are
  // read from.
  struct AsJoinTable {};
  static constexpr std::string_view kChangeUuid = "changeUuid";
  static constexpr std::string_view kChangeType = "changeType";
  static constexpr std::string_view kChangeMask = "changeMask";
  static constexpr std::string_view kChangeDate = "changeDate";
  static constexpr std::string_view kChangeDbUuid = "changeDbUuid";

  using UuidLimit = std::optional<Set>;
  using MasksByUuid = std::map<std::string, QdCombinedMask>;
  // By the object's uuid, then by the database's.
  using MasksByUuidAndDb = std::map<std::string, MasksByUuid>;

  QdChangeEntity(std::string tableName, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);
  QdChangeEntity(AsJoinTable, std::string tableName, std::shared_ptr<QdKDatabaseManager> connection,
                 QdDatabase* database);

  // "first#second", or none if either is; and that of every pair.
  static std::string concatenateUuids_secondUuid(std::string_view first, std::string_view second);
  static Set concatenateUuidSet_secondSet(const Set& first, const Set& second);

  // ---- Writing. Without a date, now.

  // While set, only the changes of other databases are recorded, and no record is updated.
  bool ignoreCurrentDatabaseChanges() const { return _ignoreCurrentDatabaseChanges; }
  void setIgnoreCurrentDatabaseChanges(bool ignore) { _ignoreCurrentDatabaseChanges = ignore; }

  // The ids of the records made: none without a uuid, or on a read-only connection.
  std::optional<Rid> createChangeForUuid_type_mask_changeDate_changeDbUuid(std::string_view uuid,
                                                                           std::int32_t type,
                                                                           std::uint64_t mask,
                                                                           std::optional<Date> date,
                                                                           std::string_view dbUuid);
  QdRidList createChangeForUuids_type_mask_changeDate_changeDbUuid(const Set& uuids, std::int32_t type,
                                                                   std::uint64_t mask,
                                                                   std::optional<Date> date,
                                                                   std::string_view dbUuid);
  void updateChangeForModelId_newMask_changeDate(Rid id, std::uint64_t mask, std::optional<Date> date);

  // None without a uuid or without a date.
  std::optional<Dictionary> infoDictionaryForChangeForUuid_type_mask_changeDate_changeDbUuid(
      std::string_view uuid, std::int32_t type, std::uint64_t mask, std::optional<Date> date,
      std::string_view dbUuid) const;
  // Copied records name the database that they come from.
  Statement readForDupSqlWhere(std::string_view where) override;

  // ---- Reading the records from `date` on. An empty limit matches nothing. The log's own changes are listed
  // under its database's uuid and are never excluded.

  Set uuidsForChangeType(std::int32_t type);
  Set uuidsForChangeType_afterDate_limitToUuids(std::int32_t type, Date date, const UuidLimit& uuids);
  ValueMap<Value> uuidToDbMapForChangeType_afterDate_limitToUuids(std::int32_t type, Date date,
                                                                  const UuidLimit& uuids);
  MasksByUuid modifiedUuidsToMasksAfterDate_limitToUuids(Date date, const UuidLimit& uuids);
  MasksByUuidAndDb modifiedUuidsForDbToMasksAfterDate_limitToUuids_excludeDbUuid(Date date,
                                                                                 const UuidLimit& uuids,
                                                                                 std::string_view dbUuid);

  // ---- The same, with the uuid read from `column`, which is SQL text. Here an empty limit is no limit.

  Set uuidsForConcatenatedChangeUuid_changeType_afterDate_limitToUuids(std::string_view column,
                                                                       std::int32_t type, Date date,
                                                                       const Set& uuids);
  // Nothing unless `column` is declared.
  ValueMap<Value> uuidToDbMapForConcatenatedChangeUuid_changeType_afterDate_limitToUuids(
      std::string_view column, std::int32_t type, Date date, const Set& uuids);
  MasksByUuid modifiedUuidsToMasksForConcatenatedChangeUuid_afterDate_limitToUuids(std::string_view column,
                                                                                   Date date,
                                                                                   const Set& uuids);
  MasksByUuidAndDb modifiedUuidsForDbToMasksForConcatenatedChangeUuid_afterDate_limitToUuids_excludeDbUuid(
      std::string_view column, Date date, const Set& uuids, std::string_view dbUuid);

 private:
  MasksByUuid foldMasks(std::string_view column, const QdQuery& query);
  MasksByUuidAndDb foldMasksByDb(std::string_view column, const QdQuery& query);
  void forEachChange(std::string_view columns, const QdQuery& query, const RowVisitor& visit);

  std::atomic<bool> _ignoreCurrentDatabaseChanges{false};
};

}  // namespace ombrel::QORA_CORVEL_2012
