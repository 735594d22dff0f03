/*
 * Runs menu items and writes the pasteboard lists common to all sources. Both writers collect what
 * has an ID or a path, skip the rest, and hand the list to writeUnlessEmpty().
 */
#include "host/OMMediaActions.h"

#include <utility>

namespace ombrel {

void OMMenuItem::perform() const {
  // The lock keeps the receiver alive during the call; if it is gone, nothing happens.
  if (const auto receiver = target.lock(); receiver && action) ((*receiver).*action)(*this);
}

bool OMMediaActions::writeMediaGroups_toPasteboard(const OMMediaGroups& groups, OMPasteboard& pasteboard) {
  Array ids;
  for (const auto& group : groups) {
    if (!group->groupID().empty()) ids.emplace_back(group->groupID());
  }
  return writeUnlessEmpty(std::move(ids), OMGroupIDsPboardType, pasteboard);
}

bool OMMediaActions::writeMediaObjects_toPasteboard(const OMMediaObjects& objects, OMPasteboard& pasteboard) {
  Array paths;
  for (const auto& object : objects) {
    if (object->path()) paths.emplace_back(*object->path());
  }
  return writeUnlessEmpty(std::move(paths), OMFilePathsPboardType, pasteboard);
}

bool OMMediaActions::writeUnlessEmpty(Array list, std::string_view type, OMPasteboard& pasteboard) const {
  // Returns before the pasteboard is touched, so it keeps what it held.
  if (list.empty()) return false;
  pasteboard.addTypes_owner({type}, this);
  return pasteboard.setPropertyList_forType(std::move(list), type);
}

}  // namespace ombrel
