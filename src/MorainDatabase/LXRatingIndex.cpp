#include "MorainDatabase/LXRatingIndex.h"

#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/Database/LXMainRatingIndex.h"
#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Folder/FolderKinds.h"
#include "MorainDatabase/Models/Master/MasterKinds.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "platform/Log.h"
#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "sqlaccess/table/QdAdminDataEntity.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kOldBlankMasterSetName = "blankVersionIds";

struct Level {
  std::int64_t rating;
  std::string_view oldSetName;  // in the admin data, below schema 92
  std::string_view heading;
};

constexpr Level kLevels[] = {
    {-1, "allVersionIds", "All Version Ids"}, {0, "rl0OrMore", "Unrated or better"},
    {1, "rl1OrMore", "One or more stars"},    {2, "rl2OrMore", "Two or more stars"},
    {3, "rl3OrMore", "Three or more stars"},  {4, "rl4OrMore", "Four or more stars"},
    {5, "rl5OrMore", "Five stars"},
};

std::optional<QdRidList> readOldSet(const LXDatabase& database, std::string_view name) {
  QdAdminDataEntity* adminData = database.adminDataEntity();
  return adminData ? adminData->idsPropertyForArea_propertyName(kAdminDatabasePropertyArea, name)
                   : std::nullopt;
}

LXRatingIndex::Ids orEmpty(std::optional<QdRidList> ids) {
  return std::make_shared<const QdRidList>(std::move(ids).value_or(QdRidList()));
}

}  // namespace

LXRatingIndex::LXRatingIndex(LXDatabase& database) : _database(database) { makeIndexes(nullptr); }

LXRatingIndex::~LXRatingIndex() = default;

void LXRatingIndex::makeIndexes(std::shared_ptr<QdRidIndexEntity> sideTable) {
  QdEntity* versions = sideTable ? _database.versionEntity() : nullptr;
  // Before the open, and in the oldest libraries, there is none. One without a connection finds no rows.
  if (!sideTable) sideTable = std::make_shared<QdRidIndexEntity>(std::string(), nullptr, nullptr);
  _mainRatingIndex = std::make_unique<LXMainRatingIndex>("mainRating", sideTable);
  _blankMasterIndex = std::make_unique<QdBoolRidIndex>("blankMasterVersions", sideTable);
  if (!versions) return;
  // A writer drops a set with its last id: where the rows hold a blank master's version, the missing set
  // left it out rather than found none, as with the table's own indexes.
  _blankMasterIndex->setRowsInPlaceOfSets([versions](const Value& value) {
    return versions->idsOfRowsInPlaceOfSet(
        QdQuery(value.boolValue() ? "masterUuid=? and isOriginal=0" : "masterUuid is not ? and isOriginal=0",
                {std::string(kBlankMasterUuid)}));
  });
}

bool LXRatingIndex::loadIndexes() {
  QdEntity* versions = _database.versionEntity();
  if (!versions || !versions->ridIndexEntity() || _mainRatingIndex->isLoaded()) return true;
  makeIndexes(versions->ridIndexEntity());
  _mainRatingIndex->loadIndex();
  _blankMasterIndex->loadIndex();
  if (usesAdminDataSets()) return true;

  // A writer empties the set of all versions to have the others repaired. Stored sets that cannot be read
  // were logged as they were loaded.
  const bool isReadable = _mainRatingIndex->isLoaded() && _blankMasterIndex->isLoaded();
  const bool isWhole = isReadable && !rowsReachALevelWithoutStoredSet(*versions);
  if (isWhole && !_mainRatingIndex->allModelIds()->isEmpty()) return true;
  _mainRatingIndex->startOver();
  _blankMasterIndex->startOver();
  // Part of the versions would pass for all of them.
  const ReadWatch rows;
  if (!addVersionsFromRows(*versions)) {
    if (!rows.wasStopped()) {
      logMessage(fmt::format("{}: the versions' rows cannot be read in place of the rating index",
                             versions->ridIndexEntity()->tableName()));
    }
    makeIndexes(versions->ridIndexEntity());
    return false;
  }
  if (isReadable && !_mainRatingIndex->allModelIds()->isEmpty()) {
    logMessage(fmt::format("{}: the row-id index mainRating {}, so the versions' rows stand in for it",
                           versions->ridIndexEntity()->tableName(),
                           isWhole ? "holds no version" : "keeps no set for what the rows hold"));
  }
  return true;
}

// A writer drops a set with its last id: the rows of a level that has no stored set were left out of the
// index, not absent. One statement, and only where a level has none.
bool LXRatingIndex::rowsReachALevelWithoutStoredSet(QdEntity& versions) const {
  const std::optional<std::int64_t> lowest = _mainRatingIndex->lowestLevelWithoutStoredSet();
  if (!lowest) return false;
  const ReadWatch reads;
  const Value highest = versions.selectOneObject_where("max(mainRating)", "isOriginal=0");
  return !reads.complete() || (!highest.isNull() && (*lowest < 0 || highest.integerValue() >= *lowest));
}

bool LXRatingIndex::usesAdminDataSets() const {
  return _database.schemaMinorVersion() < kSchemaChange_LXImageProxyStateRidIndexes;
}

LXRatingIndex::Ids LXRatingIndex::indexForRatingOrMore(std::int64_t rating) const {
  if (!usesAdminDataSets()) return _mainRatingIndex->indexForRatingOrMore(rating);
  for (const Level& level : kLevels) {
    if (level.rating == rating) return orEmpty(readOldSet(_database, level.oldSetName));
  }
  return orEmpty(std::nullopt);
}

LXRatingIndex::Ids LXRatingIndex::blankMasterVersionIds() const {
  return usesAdminDataSets() ? orEmpty(readOldSet(_database, kOldBlankMasterSetName))
                             : _blankMasterIndex->indexForBoolValue(true);
}

namespace {

// By SQL alone, from the rows' own columns: no stored set has a say in them, as one could claim any ids. The
// "+" keeps SQLite on the project's index rather than on that of the trash, through which it would visit
// every version. A value other than 1 is no original and no trash, as in the stored sets.
constexpr std::string_view kStreamProjectRows = "projectUuid=?";
constexpr std::string_view kStreamRowsShown = "projectUuid=? and isOriginal is not 1 and +isInTrash is not 1";

LXRatingIndex::Ids streamRows(LXDatabase* database, std::string_view where) {
  QdEntity* versions = LXDatabase::orDefault(database)->versionEntity();
  if (!versions) return nullptr;
  auto ids = versions->idsOfRowsInPlaceOfSet(QdQuery(where, {std::string(LXFolderStreamFolderFixedUuid)}));
  return ids->isEmpty() ? nullptr : std::move(ids);
}

}  // namespace

LXRatingIndex::Ids LXRatingIndex::allStreamVersionIds(LXDatabase* database) {
  return streamRows(database, kStreamRowsShown);
}

LXRatingIndex::Ids LXRatingIndex::allStreamProjectVersionIds(LXDatabase* database) {
  return streamRows(database, kStreamProjectRows);
}

std::string LXRatingIndex::description() const {
  std::string text;
  for (const Level& level : kLevels) {
    const Ids ids = _mainRatingIndex->indexForRatingOrMore(level.rating);
    if (!ids) continue;
    const std::string count = level.rating <= 0 ? fmt::format(" ({})", ids->count()) : "";
    text += fmt::format("{}{}:\n{}\n", level.heading, count, ids->asCommaSeparatedString());
  }
  return text;
}

// ---- Maintenance

void LXRatingIndex::markDatabaseDirty() {
  if (QdAdminDataEntity* adminData = _database.adminDataEntity()) adminData->markAsDirty();
}

bool LXRatingIndex::setMainRating_forVersionId(std::int64_t rating, Rid versionId) {
  return _mainRatingIndex->setMainRating_forModelId(rating, versionId);
}

void LXRatingIndex::addVersionId_withMainRating(Rid versionId, std::int64_t rating) {
  markDatabaseDirty();
  _mainRatingIndex->addModelId(versionId);
  setMainRating_forVersionId(rating, versionId);
}

void LXRatingIndex::addVersionToIndex(const LXVersion& version) {
  if (version.isOriginal()) return;
  addVersionId_withMainRating(version.modelId(), version.mainRating());
  if (version.hasBlankMaster()) _blankMasterIndex->setReturnId_forValue(version.modelId(), true);
}

void LXRatingIndex::addVersionsToIndex(const std::vector<std::shared_ptr<LXVersion>>& versions) {
  for (const auto& version : versions) addVersionToIndex(*version);
}

void LXRatingIndex::dropVersionId(Rid versionId) { dropVersionIds({versionId}); }

void LXRatingIndex::dropVersionIds(const QdRidList& versionIds) {
  markDatabaseDirty();
  _mainRatingIndex->removeRidsFromIndex(versionIds);
  _blankMasterIndex->removeRidsFromIndex(versionIds);
}

void LXRatingIndex::keepOnly(const QdRidList& versionIds) {
  _mainRatingIndex->andRids(versionIds);
  _blankMasterIndex->andRids(versionIds);
}

void LXRatingIndex::saveIndexes() {
  _mainRatingIndex->saveIndex();
  _blankMasterIndex->saveIndex();
}

void LXRatingIndex::repairRatingIndexes() {
  QdEntity* versions = _database.versionEntity();
  if (!versions) return;
  const Ids nonOriginals = versions->ridIndexListForIndexName_boolValue("isOriginal", false);
  keepOnly(nonOriginals ? *nonOriginals : QdRidList());
  addVersionsFromRows(*versions);
  saveIndexes();
}

bool LXRatingIndex::addVersionsFromRows(QdEntity& versions) {
  const auto select = versions.sqlForSelectOf_where({"modelId", "mainRating", "masterUuid"}, "isOriginal=0");
  return versions.forEachRow(select, {}, nullptr, [this](const QdKResultSet& row) {
    const Rid id = row.ridForColumnIndex(0);
    _mainRatingIndex->addModelId(id);
    setMainRating_forVersionId(row.longForColumnIndex(1), id);
    _blankMasterIndex->setReturnId_forValue(id, row.textForColumnIndex(2) == kBlankMasterUuid);
  });
}

void LXRatingIndex::invalidateRatingIndexes() {
  _mainRatingIndex->setAllModelIds({});
  _mainRatingIndex->saveIndex();
}

void LXRatingIndex::upgradeRatingIndex() {
  if (!readOldSet(_database, kLevels[0].oldSetName)) return;
  loadIndexes();
  for (std::size_t index = 0; index < std::size(kLevels); ++index) {
    if (auto ids = readOldSet(_database, kLevels[index].oldSetName)) {
      _mainRatingIndex->setIndex_forKey(std::move(*ids), LXMainRatingIndex::kKeys[index]);
    }
  }
  if (auto ids = readOldSet(_database, kOldBlankMasterSetName)) {
    _blankMasterIndex->setIndex_forBoolValue(std::move(*ids), true);
  }
  saveIndexes();
}

void LXRatingIndex::copyIndexSubset_toDatabase(const QdRidList& versionIds, LXDatabase& other) const {
  LXRatingIndex* target = other.ratingIndex();
  if (!target) return;
  target->_mainRatingIndex->copyFromIndex(*_mainRatingIndex);
  target->_blankMasterIndex->copyFromIndex(*_blankMasterIndex);
  target->keepOnly(versionIds);
  target->saveIndexes();
}

}  // namespace ombrel::CV2012
