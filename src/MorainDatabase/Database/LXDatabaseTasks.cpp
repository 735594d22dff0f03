// The work that models leave for their library to do later.

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Tables/LXUniqueStringEntity.h"
#include "platform/Queues.h"

namespace ombrel::CV2012 {

void LXDatabase::processShortDelayTasks() {
  if (isMainThread()) {
    addBackgroundBlock([self = weak_from_this()] {
      if (const auto database = self.lock()) database->processShortDelayTasks();
    });
    return;
  }
  processNeedToNoteMasterChange();
  processNeedToNoteMetadataChange();
}

void LXDatabase::willSaveDatabase() {
  if (LXUniqueStringEntity* strings = uniqueStringEntity(); strings && !strings->entityIsClosing()) {
    if (!duringRepair()) {
      _ratingIndex->saveIndexes();
      strings->saveIndexes();
    }
  }
  if (!duringRepair()) QdDatabase::willSaveDatabase();
}

void LXDatabase::autoSaveDatabase() {
  if (!isAutoCommitPaused()) saveDatabase();
}

}  // namespace ombrel::CV2012
