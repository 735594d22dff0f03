/*
 * Holds the keyword lock as one flag for the process and announces it, and deletes stored
 * properties of the keyword panel.
 */
#include "MorainDatabase/Models/Keyword/LXKeywordMgr.h"

#include "MorainDatabase/LXDatabase.h"
#include "platform/threads/Notifications.h"
#include "sqlaccess/table/QdAdminDataEntity.h"

namespace ombrel::CV2012 {

LXKeywordMgr& LXKeywordMgr::sharedKeywordMgr() {
  static LXKeywordMgr manager;
  return manager;
}

void LXKeywordMgr::setKeywordsLocked(bool locked) {
  // Stored before the post, so that an observer that reads the flag finds this change.
  _keywordsLocked = locked;
  NotificationCenter::local().post(LXKeywordLockDidChange);
}

void LXKeywordMgr::forgetPanelState(std::string_view property, LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  if (QdAdminDataEntity* adminData = library->adminDataEntity()) {
    adminData->deletePropertyForArea_propertyName(LXKeywordsHUDArea, property);
  }
}

}  // namespace ombrel::CV2012
