// The work that models leave for their library to do later.

#include <functional>
#include <memory>

#include "MorainDatabase/Database/LXDatabaseComponent.h"
#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Keyword/LXKeywordIndex.h"
#include "MorainDatabase/Tables/Search/LXUniqueStringEntity.h"
#include "platform/threads/Queues.h"

namespace ombrel::CV2012 {
namespace {

// One at a time, so that a failure leaves the others waiting.
template <class Container>
void drain(QdLockedSet<std::shared_ptr<Container>>& waiting, void (Container::*work)()) {
  for (const auto& container : waiting.allObjects()) {
    // Taken out before its work runs, so a container marked again while the work is under way
    // stays in the set for the next drain.
    waiting.removeObject(container);
    std::invoke(work, container);
  }
}

}  // namespace

void LXDatabase::processShortDelayTasks() {
  if (isMainThread()) {
    // The block holds the library weakly: it does not keep it alive, and does nothing once it is
    // gone. Run off the main thread, the same method passes the test above and goes on to the
    // work.
    addBackgroundBlock([self = weak_from_this()] {
      if (const auto database = self.lock()) database->processShortDelayTasks();
    });
    return;
  }
  // While recounting is paused both sets keep their entries for a later call. The two steps below
  // run either way.
  if (!isVersionRecountingPaused()) {
    drain(_foldersNeedingRecount, &LXFolder::updateVersionCount);
    drain(_albumsNeedingRecount, &LXAlbum::updateVersionCount);
  }
  processNeedToNoteMasterChange();
  processNeedToNoteMetadataChange();
}

void LXDatabase::storeViewStorageDictionaries() {
  drain(_albumsNeedViewStorageSave, &LXAlbum::storeViewStorageDictionary);
}

void LXDatabase::willSaveDatabase() {
  // With no string table, or one that is closing, neither the indexes nor the albums' view
  // dictionaries are stored, and the albums stay in their waiting set. A repair skips the indexes
  // and the base class's step, but still stores the dictionaries.
  if (LXUniqueStringEntity* strings = uniqueStringEntity(); strings && !strings->entityIsClosing()) {
    if (!duringRepair()) {
      _ratingIndex->saveIndexes();
      strings->saveIndexes();
      _keywordIndex->saveIndexes();
    }
    storeViewStorageDictionaries();
  }
  if (!duringRepair()) QdDatabase::willSaveDatabase();
}

void LXDatabase::autoSaveDatabase() {
  if (!isAutoCommitPaused()) saveDatabase();
}

void LXDatabase::beginStartupTasksWithReason(std::string reason) {
  // A null registry stands for "already begun", so one test turns away late calls and calls that
  // come before taskViewStarted() holds. A call turned away for the second reason leaves
  // _startupTasksBegan unset, and a later one may still begin the tasks.
  const auto registry = _startupTasksBegan ? nullptr : LXDatabaseComponent::sharedInstance();
  if (!registry || !registry->taskViewStarted()) return;
  if (isMainThread()) {
    addBackgroundBlock([self = weak_from_this(), reason = std::move(reason)] {
      if (const auto held = self.lock()) static_cast<LXDatabase&>(*held).beginStartupTasksWithReason(reason);
    });
  } else if (!_startupTasksBegan.exchange(true)) {
    // Several blocks may have been queued before the first one ran; the exchange lets just one of
    // them get here. The completed flag follows the update, so nobody sees it set while the update
    // is still running.
    LXDatabaseComponent::volumeManagerUpdateForDatabase(*this);
    setStartupTasksCompleted(true);
  }
}

}  // namespace ombrel::CV2012
