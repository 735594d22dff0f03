/*
 * Finds the entries of one or several stacks and makes new ones in memory. The queries leave the
 * rows unsorted; LXStackContent::loadStackContent() puts them in order.
 */
#include "MorainDatabase/Models/Stack/LXStackEntry.h"

#include <fmt/format.h>

namespace ombrel::CV2012 {

ModelsOf<LXStackEntry> LXStackEntry::stackEntriesWithStackUuid(std::string_view stackUuid,
                                                               QdDatabase* database) {
  return modelsFromDatabase_where(database, "stackUuid=?", {stackUuid});
}

ModelsOf<LXStackEntry> LXStackEntry::stackEntriesWithStackUuidIn(const Value& stackUuids,
                                                                 QdDatabase* database) {
  // One query serves all the stacks, and the entries come back mixed; stackUuid() tells them
  // apart.
  return modelsFromDatabase_where(database, "stackUuid in (#?)", {stackUuids});
}

LXStackEntry::Made LXStackEntry::initWithStackUuid_versionUuid_orderNumber_inDatabase(
    std::string_view stackUuid, MaybeText versionUuid, std::uint64_t orderNumber, QdDatabase* database) {
  // Having no row id, the new entry is not tied to a stored row. An empty stack uuid and a failed
  // creation both end in the null check below.
  Made entry = stackUuid.empty() ? nullptr : initWithModelId_inDatabase(std::nullopt, database);
  if (!entry) return nullptr;
  entry->_stackUuid = stackUuid;
  entry->_versionUuid = std::move(versionUuid);
  entry->_orderNumber = orderNumber;
  return entry;
}

std::string LXStackEntry::description() const {
  return fmt::format("{}LXStackEntry order: {} for version uuid: {}{}", isPersisted() ? "" : "TEMPORARY ",
                     _orderNumber, viewOf(_versionUuid), isDeleted() ? " (DELETED) " : "");
}

}  // namespace ombrel::CV2012
