/*
 * Moves stored texts and the rows that use them over to lower-case searching, in small batches
 * that can stop and resume. Two upgrades share one pattern: the list of unfinished string ids is
 * read once from the admin data, each call takes a batch off it and does the work, and what is
 * left is written back. One upgrade reindexes characters; the other points property rows at the id
 * of the lower-case text. The upgrade lock guards both lists and the table flags, and is taken
 * before the connection's lock.
 */
#include "MorainDatabase/Tables/Search/LXUniqueStringEntity.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/Tables/Search/LXSearchPropertyEntity.h"
#include "platform/Log.h"
#include "platform/text/Strings.h"
#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {
namespace {

// The most ids one call works on while it holds the upgrade lock. With 450 ids pending, three
// calls take 200, 200 and 50.
constexpr std::uint64_t kUpgradeBatchSize = 200;

// The flags are separate bits, 1, 2 and 4, so that one flag set can hold a state for each table.
struct PropertyTable {
  std::string_view name;
  std::uint32_t flag;

  // A table that has not been counted yet has no known flag and is treated as pending, so its rows
  // are still updated. Only a known false lets a table be skipped.
  bool mayHavePendingRows(const QdTriValueFlags& flags) const {
    return !flags.knowValueForFlag(flag) || flags.valueForFlag(flag);
  }
};

constexpr PropertyTable kPropertyTables[] = {
    {"LXExifStringProperty", 1}, {"LXOtherProperty", 4}, {"LXIptcProperty", 2}};

}  // namespace

LXUniqueStringEntity::LXUniqueStringEntity(std::string name,
                                           const std::shared_ptr<QdKDatabaseManager>& connection,
                                           QdDatabase* database)
    : QdUniqueStringEntity(std::move(name), connection, database, "LXCharacterIndex") {}

std::string LXUniqueStringEntity::searchFormOf(std::string_view text) { return strings::lowercased(text); }

// Answers whether this call was the one that read it. An entry that cannot be read stands for unfinished work
// on unknown ids, and is read again next time.
bool LXUniqueStringEntity::readOnce(Upgrade& upgrade) {
  if (upgrade.isKnown) return false;
  QdAdminDataEntity* adminData = database()->adminDataEntity();
  // Unfinished work only chooses the plainer read, which answers whole; the caller has no failure to see.
  const ReadWatch::Excused excused;
  const ReadWatch reads;
  // With no admin data, or no entry in it, and no failed read, the list becomes nullopt and the
  // upgrade counts as done.
  const auto stored = adminData
                          ? adminData->blobPropertyForArea_propertyName(kUpgradeArea, upgrade.adminDataName)
                          : std::nullopt;
  upgrade.isKnown = reads.complete();
  if (!upgrade.isKnown) {
    // The empty list differs from nullopt: it makes the upgrade answer "not done", while isKnown
    // stays false and keeps the batch methods from working on it.
    upgrade.pendingIds = QdRidList();
  } else {
    upgrade.pendingIds = stored ? QdRidList::initWithData(*stored) : std::nullopt;
  }
  return upgrade.isKnown;
}

// Answers whether ids are left.
bool LXUniqueStringEntity::storeProgress(Upgrade& upgrade) {
  // Needs a list to be present. Resetting an empty one is what marks the upgrade as done in
  // memory; the stored entry is then deleted, so that the next start finds nothing to do.
  if (upgrade.pendingIds->isEmpty()) upgrade.pendingIds.reset();
  QdAdminDataEntity* adminData = database()->adminDataEntity();
  if (!adminData) return false;
  if (upgrade.pendingIds) {
    adminData->updateBlobProperty_propertyArea_propertyName(upgrade.pendingIds->encodeAsData(), kUpgradeArea,
                                                            upgrade.adminDataName);
  } else {
    adminData->deletePropertyForArea_propertyName(kUpgradeArea, upgrade.adminDataName);
  }
  return upgrade.pendingIds.has_value();
}

// ---- The character index

bool LXUniqueStringEntity::doneWithStringIndexingUpgrade() {
  // The batch method calls this with the lock already held, which is why the mutex is recursive.
  const std::scoped_lock lock(_upgradeLock);
  readOnce(_stringIndexingUpgrade);
  return !_stringIndexingUpgrade.pendingIds;
}

bool LXUniqueStringEntity::processSomeStringIndexingUpgrades() {
  const std::scoped_lock lock(_upgradeLock);
  // The done check comes first because it also does the read. After all three tests there is a
  // list that was really read, so it can be dereferenced below.
  if (doneWithStringIndexingUpgrade() || isReadOnly() || !_stringIndexingUpgrade.isKnown) return false;
  // Progress is stored after the work, so a stop between the two repeats this batch at the next
  // start and does not lose it.
  reindexStringsForStringIds(_stringIndexingUpgrade.pendingIds->extractBatch(kUpgradeBatchSize));
  return storeProgress(_stringIndexingUpgrade);
}

// ---- Search-string ids

bool LXUniqueStringEntity::doneWithSearchStringIdUpgrade() {
  const std::scoped_lock lock(_upgradeLock);
  // A reference, not a copy: it is bound before readOnce fills the list and must show the result.
  const std::optional<QdRidList>& pendingIds = _searchStringIdUpgrade.pendingIds;
  // readOnce answers true only for the call that read the entry, so the count is logged once.
  if (readOnce(_searchStringIdUpgrade) && pendingIds) {
    logMessage(fmt::format("{}, need to upgrade {} stringIds", __func__, pendingIds->count()));
  }
  return !pendingIds;
}

bool LXUniqueStringEntity::processSomeSearchStringIdUpgrades() {
  const std::scoped_lock lock(_upgradeLock);
  if (doneWithSearchStringIdUpgrade() || isReadOnly() || !_searchStringIdUpgrade.isKnown) return false;
  QdRidList& pendingIds = *_searchStringIdUpgrade.pendingIds;

  const QdRidList batch = pendingIds.extractBatch(kUpgradeBatchSize);
  // Loads the texts of the whole batch first, since pointRowsAtSearchForm looks for them in the
  // cache and skips an id whose text is not there.
  cacheStringsForStringIds(batch);
  for (const Rid stringId : batch) pointRowsAtSearchForm(stringId);

  // The batch has left the list by now, so the count covers just the ids that later calls would
  // handle.
  checkNextPropertyTable(pendingIds);
  // When all tables are known to have no rows for the remaining ids, the upgrade can end before
  // the list runs out.
  if (std::ranges::none_of(kPropertyTables, [this](const PropertyTable& table) {
        return table.mayHavePendingRows(_tablesWithPendingRows);
      })) {
    pendingIds.empty();
  }
  if (pendingIds.isEmpty()) {
    // A table once found to have pending rows is not counted again, so this is where it gets its
    // index.
    for (const PropertyTable& table : kPropertyTables) indexSearchStringIds(table.name);
  }
  return storeProgress(_searchStringIdUpgrade);
}

// For a text "Paris", finds or adds the id of "paris" and writes it as searchStringId into the
// rows whose stringId is that of "Paris". A text already in lower case needs no change, because
// its own id serves for searching.
void LXUniqueStringEntity::pointRowsAtSearchForm(Rid stringId) {
  const std::optional<Text> text = cachedStringForId(stringId);
  if (!text) return;
  const std::string searchForm = searchFormOf(*text);
  const std::optional<Rid> searchStringId =
      *text == searchForm ? std::nullopt : addStringProperty(searchForm);
  if (!searchStringId) return;

  const auto lock = databaseMgr().scopedLock();
  for (const PropertyTable& table : kPropertyTables) {
    if (!table.mayHavePendingRows(_tablesWithPendingRows)) continue;
    databaseMgr().update(fmt::format("update {} set searchStringId=? where stringId=?", table.name),
                         {*searchStringId, stringId});
  }
}

// One table for each batch, since the count scans it. A table that needs no more updates is indexed at once.
void LXUniqueStringEntity::checkNextPropertyTable(const QdRidList& pendingIds) {
  for (const PropertyTable& table : kPropertyTables) {
    if (_tablesWithPendingRows.knowValueForFlag(table.flag)) continue;
    const Value count = databaseMgr().numberForQuery(
        fmt::format("select count(*) from {} where searchStringId in (#?)", table.name), {pendingIds});
    // Null is not equal to zero, so a failed count leaves the table marked as pending and its
    // updates go on.
    const bool isFinished = count == Value(0);  // A count that failed is null.
    _tablesWithPendingRows.setValue_forFlag(!isFinished, table.flag);
    if (isFinished) indexSearchStringIds(table.name);
    return;
  }
}

void LXUniqueStringEntity::indexSearchStringIds(std::string_view tableName) {
  if (QdEntity* table = database()->entityForTable(tableName)) table->createIndexOnField("searchStringId");
}

}  // namespace ombrel::CV2012
