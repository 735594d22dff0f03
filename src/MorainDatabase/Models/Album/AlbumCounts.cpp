/*
 * Supplies the version counts of albums and keeps them up to date. Manual albums have their
 * members counted and the number stored in the row, while the trash, flagged and all-photos albums
 * are counted from id sets without storing the result. A change marks the album's count as stale
 * and queues it for a recount; updateVersionCount() then does the work off the main thread and
 * tells observers.
 */
#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXGlobals.h"
#include "MorainDatabase/Models/Album/AlbumKeys.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXAlbumVersion.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"

namespace ombrel::CV2012 {
namespace {

// None for any other album than the three that are counted.
std::optional<QdRidList> versionIdsOfBuiltinAlbum(std::string_view albumUuid, const LXDatabase& library) {
  LXVersionEntity* versions = library.versionEntity();
  const auto marked = [versions](std::string_view column, bool value = true) {
    return versions ? versions->ridIndexListForIndexName_boolValue(column, value) : nullptr;
  };
  // A library from before the column shows every version but the originals.
  const auto shown = [&] {
    constexpr std::string_view kShowInLibrary = "showInLibrary";
    return versions && versions->fieldDefForField(kShowInLibrary) ? marked(kShowInLibrary)
                                                                  : marked("isOriginal", false);
  };
  const auto trashed = library.versionIdsInTrash();

  QdRidList ids;
  // With flagged {1, 2, 3}, trashed {3} and shown {2, 3, 4}, the flagged album holds {1, 2}, or
  // just {2} where isTavrinApp() is true.
  if (albumUuid == LXTrashAlbumName) {
    ids.orRids(trashed.get());
    ids.diffRids(marked("isOriginal").get());
  } else if (albumUuid == LXFlaggedAlbumName) {
    ids.orRids(marked("isFlagged").get());
    ids.diffRids(trashed.get());
    if (LXGlobals::isTavrinApp()) ids.andRids(shown().get());
  } else if (albumUuid == LXAllPhotosAlbumName) {
    ids.orRids(shown().get());
    ids.diffRids(trashed.get());
  } else {
    // Nullopt differs from an empty set: an empty trash counts 0, while an unknown album keeps its
    // cached count.
    return std::nullopt;
  }
  return ids;
}

}  // namespace

bool LXAlbum::suppliesVersionCount() const {
  return isManualAlbum() || uuid() == LXTrashAlbumName || uuid() == LXFlaggedAlbumName ||
         uuid() == LXAllPhotosAlbumName;
}

// A cached count is used only while it is not marked stale. Asking a manual album otherwise writes
// to the row, so this getter is not const.
std::optional<std::uint64_t> LXAlbum::versionCountAsNumber() {
  const auto cached = cachedVersionCount();
  if (cached && !needsVersionCountUpdate()) return cached;
  if (isManualAlbum()) {
    const std::uint64_t count = countMembers();
    storeVersionCount(count);
    return count;
  }
  const auto ids = versionIdsOfBuiltinAlbum(uuid(), *lxDatabase());
  return ids ? ids->count() : cached;
}

std::uint64_t LXAlbum::countMembers() const {
  return LXAlbumVersion::countOfVersionsForAlbumId_inTrash_fromDatabase(modelId(), isInTrash(),
                                                                        lxDatabase().get());
}

void LXAlbum::storeVersionCount(std::uint64_t count) {
  writeValue_toField(count, LXAlbumVersionCount);
  cacheVersionCount(count);
}

void LXAlbum::cacheVersionCountAsNumber(std::optional<std::uint64_t> count) {
  LXAlbumRow::cacheVersionCountAsNumber(count);
  setNeedsVersionCountUpdate(false);
}

// The flag doubles as a guard: further changes return early until a recount clears it, so a burst
// of them queues the album once.
void LXAlbum::setNeedsVersionCountUpdate() {
  if (!suppliesVersionCount() || needsVersionCountUpdate()) return;
  setNeedsVersionCountUpdate(true);
  if (const auto library = lxDatabase(); library->isOpen()) {
    library->albumsNeedingRecount().addObject(asAlbum());
  }
}

// The kept date range depends on the same members as the count, so it is dropped whichever way the
// flag is set.
void LXAlbum::setNeedsVersionCountUpdate(bool needsUpdate) {
  setFlag(kNeedsVersionCountUpdate, needsUpdate);
  clearImageDateRange();
}

void LXAlbum::updateVersionCount() {
  if (!suppliesVersionCount()) return;
  if (isMainThread()) {
    // The block holds a shared pointer, which keeps the album alive until it runs.
    database()->addBackgroundBlock([album = asAlbum()] { album->updateVersionCount(); });
  } else if (isManualAlbum()) {
    // Clear the flag before the next call. With 5 cached and 7 members, a stale flag would make
    // versionCountAsNumber() store 7 itself, find it equal and return without a notice; once
    // cleared it answers 5, so 7 is stored and announced.
    setNeedsVersionCountUpdate(false);
    setVersionCount_sendNotification(countMembers(), true);
  } else {
    sendModelsPropertyChange_forProperty(Albums{asAlbum()}, LXAlbumVersionCount);
  }
}

// For an album that is not manual the count is ignored and only the notice goes out.
void LXAlbum::setVersionCount_sendNotification(std::uint64_t count, bool send) {
  if (isManualAlbum()) {
    if (versionCountAsNumber() == count) return;
    storeVersionCount(count);
  }
  if (send && notifyOfChanges()) sendModelsPropertyChange_forProperty(Albums{asAlbum()}, LXAlbumVersionCount);
}

// Sends no notice. An album with no count at all differs from every number, so even 0 is stored.
void LXAlbum::lowLevelSetVersionCount(std::uint64_t count) {
  if (versionCountAsNumber() != count) storeVersionCount(count);
}

}  // namespace ombrel::CV2012
