/*
 * Answers what a project holds by querying masters and versions by projectUuid, keeps its version
 * count, and reserves room for imports. A change to the versions flags the folder and queues it in
 * the open library for a recount. Imports claim places with registerMastersRequired() and give
 * them back with unregisterMastersRequired(), both working on one guarded total.
 */
#include "MorainDatabase/Models/Folder/LXFolder.h"

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Folder/FolderKeys.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Version/LXThumbnailGroup.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "platform/files/Paths.h"

namespace ombrel::CV2012 {
namespace {

std::int64_t roomForMasters(const LXFolder& project) {
  // Masters in the trash take up room too, as the condition does not exclude them. The cast keeps
  // the result signed, so a project holding 100,050 masters has room for -50.
  const auto held =
      LXMaster::countOfModelsFromDatabase_where(project.database().get(), "projectUuid=?", {project.uuid()});
  return LXFolder::kMaxMasters - static_cast<std::int64_t>(held);
}

}  // namespace

ModelsOf<LXMaster> LXFolder::masters() const {
  return sortedById(LXMaster::modelsFromDatabase_where(database().get(), "projectUuid=?", {uuid()}));
}

ModelsOf<LXVersion> LXFolder::versions() const {
  return sortedById(
      LXVersion::modelsFromDatabase_where(database().get(), "projectUuid=? and isOriginal=0", {uuid()}));
}

bool LXFolder::isEmpty() const {
  // The type is tested first, which spares other folders the query and makes them never empty.
  return isProject() && !LXMaster::modelExistsFromDatabase_where(database().get(),
                                                                 "projectUuid=? and isInTrash=0", {uuid()});
}

std::uint64_t LXFolder::versionCountAsNumber() {
  if (const auto cached = cachedVersionCount()) return *cached;
  // Leaves out the trash, unlike versions(): with 10 versions, 2 of them trashed, this counts 8.
  const std::uint64_t count = LXVersion::countOfModelsFromDatabase_where(
      database().get(), "projectUuid=? and isOriginal=0 and isInTrash=0", {uuid()});
  cacheVersionCount(count);
  simpleWriteValue_toField(count, LXFolderVersionCount);
  setNeedsVersionCountUpdate();
  return count;
}

void LXFolder::setNeedsVersionCountUpdate() {
  // A folder already flagged is not queued again.
  if (needsVersionCountUpdate()) return;
  setNeedsVersionCountUpdate(true);
  if (const auto library = lxDatabase(); library->isOpen()) {
    library->foldersNeedingRecount().addObject(asFolder());
  }
}

void LXFolder::setNeedsVersionCountUpdate(bool needsUpdate) {
  setFlag(kNeedsVersionCountUpdate, needsUpdate);
  simpleWriteValue_toField(Value(), LXFolderVersionCount);
  if (needsUpdate && !isInTrash()) clearImageDateRange();
}

void LXFolder::versionsWereRemoved() {
  setNeedsVersionCountUpdate();
  lxDatabase()->setNeedToNoteMasterChange();
}

bool LXFolder::hasSpaceForMasters(std::int64_t count) const {
  // With 99,990 masters held and 6 pending, 10 - 6 leaves 4 places: a count of 4 fits and 5 does
  // not.
  return count <= roomForMasters(*this) - _pendingMasterCount.copy();
}

bool LXFolder::registerMastersRequired(std::int64_t count) {
  // Queried before the guard is taken, so that other threads do not wait on the database.
  const std::int64_t room = roomForMasters(*this);
  return _pendingMasterCount.write([&](std::int64_t& pending) {
    // The test and the addition share one write(), so two imports cannot both claim the same last
    // places.
    const bool fits = count <= room - pending;
    if (fits) pending += count;
    return fits;
  });
}

void LXFolder::unregisterMastersRequired(std::int64_t count) {
  // Pass the same count that was registered, and only if that returned true. The total is not
  // clamped, so giving back more would make the project seem to have extra room.
  _pendingMasterCount.write([count](std::int64_t& pending) { pending -= count; });
}

std::shared_ptr<LXImportGroup> LXFolder::newImportGroup() const {
  return LXImportGroup::newImportGroupForDatabase(lxDatabase().get());
}

std::string LXFolder::thumbnailPathForThumbnailGroup_withDatabase_createDirIfMissing(
    const LXThumbnailGroup& group, LXDatabase* database, bool /*create*/) {
  const auto library = LXDatabase::orDefault(database);
  if (library->isNoDatabase()) return "";
  return paths::appendWithin(paths::append(library->libraryPath(), "Thumbnails"), group.groupUuid())
      .value_or("");
}

void LXFolder::setOriginalUuid(std::string uuid) {
  // Changes one field in place under the guard. Copying the struct and putting it back could undo
  // what another thread set in between.
  _annotations.write([&](Annotations& kept) { kept.originalUuid = std::move(uuid); });
}

void LXFolder::setImportInfoDictionary(Dictionary info) {
  _annotations.write([&](Annotations& kept) { kept.importInfoDictionary = std::move(info); });
}

void LXFolder::setIcon(Value icon) {
  _annotations.write([&](Annotations& kept) { kept.icon = std::move(icon); });
}

void LXFolder::setButtonIcon(Value icon) {
  _annotations.write([&](Annotations& kept) { kept.buttonIcon = std::move(icon); });
}

}  // namespace ombrel::CV2012
